/*
 * Tests the commands that compute, choose, open and save checksums by running them on a Workspace
 * with faked dialogs and a task runner that works inline. The typical pattern is to build the
 * workspace, copy it, run one command, and compare the whole value with the copy, so a change to a
 * field the test did not expect also fails. Files live in a temporary folder created by the test,
 * and the runner's record shows whether a command got as far as starting work. Failures are
 * expected as exceptions that leave the workspace as it was.
 */
#include "ChecksumFile.h"
#include "Commands.h"
#include "Errors.h"
#include "FileSystem.h"
#include "FakeDialogs.h"
#include "TestFiles.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace sumvera;

namespace {

// Runs jobs inline and notes what the window would show for each.
class RecordingRunner : public TaskRunner
{
public:
    // Filled before the job starts, so a cancelled or failing job is counted as well.
    QList<TaskInfo> seen;
    bool cancelAll = false; // as if the user pressed «Отмена» at once
    // Called on the same thread just before the job, so whatever it changes is already in place
    // when the job returns to the command.
    std::function<void()> during; // runs while the job runs, as input that got through would

    void run(const TaskInfo &info, Job job) override
    {
        // Must come before the throw: cancelledTaskChangesNothing counts three entries although
        // none of its jobs ran.
        seen << info;
        if (cancelAll)
            throw Cancelled();
        // Lives only for this call. An exception from the job passes straight through to the
        // command, and from there to the test.
        TaskProgress progress;
        if (during)
            during();
        job(progress);
    }
};

// The digests of the three bytes "abc", in the lower-case hex form computeHash writes. Tests that
// hash a file compare against these, so their files must hold exactly "abc" with no line end.
const QString kAbcSha256 = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
const QString kAbcMd5 = QStringLiteral("900150983cd24fb0d6963f7d28e17f72");

// Fills slot One only and leaves its hash at the default. Passing std::nullopt gives a workspace
// with no algorithm chosen, which is different from leaving the argument out: that means SHA-256.
Workspace withFile(const QString &path, std::optional<Algorithm> algorithm = Algorithm::Sha256)
{
    Workspace ws;
    ws.slot(SlotId::One).path = path;
    ws.algorithm = algorithm;
    return ws;
}

} // namespace

// Qt Test calls each private slot by itself; one whose name has a "_data" twin runs once per row
// of that table. The tests share no members, so their order does not matter.
class TestCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void computeFillsOnlyTheHash()
    {
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("abc.txt"), QByteArray("abc"));
        Workspace ws = withFile(file);
        // Old text in the slot must be replaced, not kept or appended to.
        ws.slot(SlotId::One).hash = QStringLiteral("OLD UPPER");
        // The braces give path, hash and loaded flag in that order. The flag is set here to show
        // that a loaded checksum in slot Two does not block computing in slot One.
        ws.slot(SlotId::Two) = {QStringLiteral("x"), QStringLiteral("y"), true, {}};
        ws.result = kIdentical; // a verdict stays until the next comparison
        // Copied before the command; only the two fields set below may differ afterwards.
        Workspace expected = ws;
        FakeDialogs ui;
        RecordingRunner tasks;
        computeHash(ws, SlotId::One, ui, tasks);
        expected.slot(SlotId::One).hash = kAbcSha256;
        expected.slot(SlotId::One).computedWith = Algorithm::Sha256; // what the advice to compute again needs
        QVERIFY(ws == expected);
        QVERIFY(ui.asked.isEmpty());
        QCOMPARE(tasks.seen.size(), 1);
        QCOMPARE(tasks.seen[0].what, QStringLiteral("Вычисляется hash-сумма SHA256 файла"));
        QCOMPARE(tasks.seen[0].path, file);

        // Another algorithm afterwards changes nothing until computed again.
        ws.algorithm = Algorithm::Md5;
        QCOMPARE(ws.slot(SlotId::One).hash, kAbcSha256);
        // The same runner and workspace serve again, and the digest now follows the algorithm
        // chosen at the time of the call.
        computeHash(ws, SlotId::One, ui, tasks);
        QCOMPARE(ws.slot(SlotId::One).hash, kAbcMd5);
    }

    void computeWithoutAlgorithmOnlyWarns_data()
    {
        QTest::addColumn<bool>("closedWithOk");
        QTest::newRow("OK") << true;
        QTest::newRow("closed otherwise") << false;
    }
    // The warning must come before any work: the path names no real file, yet no FileError appears
    // and the runner is never asked.
    void computeWithoutAlgorithmOnlyWarns()
    {
        QFETCH(bool, closedWithOk);
        Workspace ws = withFile(QStringLiteral("/does/not/matter"), std::nullopt);
        const Workspace before = ws;
        FakeDialogs ui;
        ui.warningClosedWithOk = closedWithOk;
        // A missing algorithm does not make the command unavailable. It stays enabled so that the
        // user gets the warning as an explanation.
        QVERIFY(canCompute(ws, SlotId::One));
        RecordingRunner tasks;
        computeHash(ws, SlotId::One, ui, tasks);
        QVERIFY(tasks.seen.isEmpty());
        QCOMPARE(ui.asked, QStringList{QStringLiteral("Не указан алгоритм")});
        // Focus moves only when the warning was confirmed with OK; closing it in another way
        // leaves focus alone.
        QCOMPARE(ui.focusMoves, closedWithOk ? 1 : 0);
        QVERIFY(ws == before);
    }

    // The file was never written, so opening it fails. The error leaves computeHash before the
    // slot is touched, and "previous" survives.
    void computeErrorKeepsTheHash()
    {
        TestFolder dir;
        Workspace ws = withFile(dir.path(QStringLiteral("missing")));
        ws.slot(SlotId::One).hash = QStringLiteral("previous");
        const Workspace before = ws;
        FakeDialogs ui;
        InlineTaskRunner tasks;
        QVERIFY_THROWS_EXCEPTION(FileError, computeHash(ws, SlotId::One, ui, tasks));
        QVERIFY(ws == before);
    }

    // A new digest after a comparison: the verdict stays (the rules say so),
    // but the explanation spoke of the text that is gone, and goes with it.
    // The same digest again changes nothing.
    void newDigestTakesTheStaleExplanation_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("explanationStays");
        QTest::newRow("another text") << QStringLiteral("0123") << false;
        QTest::newRow("the same digest") << QStringLiteral("900150983cd24fb0d6963f7d28e17f72") << true;
    }
    // Explanation and verdict have different lifetimes: computeHash drops the explanation when the
    // slot's text changes, but leaves the verdict to the next comparison.
    void newDigestTakesTheStaleExplanation()
    {
        QFETCH(QString, before);
        QFETCH(bool, explanationStays);
        TestFolder dir;
        Workspace ws = withFile(dir.write(QStringLiteral("f"), QByteArray("abc")), Algorithm::Md5);
        ws.slot(SlotId::One).hash = before;
        // Differs from the MD5 of "abc" in its last digit only, 73 against 72. Both rows therefore
        // start from unequal hashes, and the comparison has something to explain.
        ws.slot(SlotId::Two).hash = QStringLiteral("900150983cd24fb0d6963f7d28e17f73");
        compareHashes(ws);
        // Read after compareHashes and before computeHash, so these are the texts the new digest
        // could disturb.
        const QString verdict = ws.result;
        const QString explanation = ws.explanation;
        QVERIFY(!explanation.isEmpty());
        FakeDialogs ui;
        InlineTaskRunner tasks;
        computeHash(ws, SlotId::One, ui, tasks);
        QCOMPARE(ws.slot(SlotId::One).hash, QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QCOMPARE(ws.result, verdict);
        QCOMPARE(ws.explanation, explanationStays ? explanation : QString());
    }

    // Two separate reasons to do nothing: the slot holds a loaded checksum, or its path is only
    // spaces. In both cases computeHash returns quietly instead of throwing.
    void computeRespectsItsRule()
    {
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("f"), QByteArray("abc"));
        FakeDialogs ui;
        Workspace loaded = withFile(file);
        loaded.slot(SlotId::One).bSaveFileLoaded = true;
        // No algorithm either, which proves the order of the checks: the blank path ends the
        // command before the missing algorithm could raise a warning.
        Workspace blank = withFile(QStringLiteral("  "), std::nullopt);
        RecordingRunner tasks;
        for (Workspace *ws : {&loaded, &blank}) {
            const Workspace before = *ws;
            computeHash(*ws, SlotId::One, ui, tasks);
            QVERIFY(*ws == before);
        }
        QVERIFY(ui.asked.isEmpty()); // not even the warning
        QVERIFY(tasks.seen.isEmpty());
    }

    // Should anything change the slot while its file is hashed, the digest is
    // not put beside a path or algorithm it was not computed for.
    void computeKeepsItsResultToWhereItStarted_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another path") << QStringLiteral("path");
        QTest::newRow("another algorithm") << QStringLiteral("algorithm");
        QTest::newRow("a checksum file loaded") << QStringLiteral("loaded");
    }
    void computeKeepsItsResultToWhereItStarted()
    {
        QFETCH(QString, change);
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("big.bin"), QByteArray("abc"));
        const QString other = dir.write(QStringLiteral("other.bin"), QByteArray("other"));
        Workspace ws = withFile(file);
        ws.slot(SlotId::One).hash = QStringLiteral("before");
        // Takes the workspace as a parameter so that the identical change can be made to the
        // expected copy and, during the job, to the live one.
        const auto changeIt = [&](Workspace &w) {
            if (change == QLatin1String("path"))
                w.slot(SlotId::One).path = other;
            else if (change == QLatin1String("algorithm"))
                w.algorithm = Algorithm::Md5;
            else
                w.slot(SlotId::One).bSaveFileLoaded = true;
        };
        // The expected outcome is the starting state plus the user's change, with no trace of the
        // digest.
        Workspace changed = ws;
        changeIt(changed);
        FakeDialogs ui;
        RecordingRunner tasks;
        // The change lands after computeHash has handed over its job and before it can store the
        // result, which is the gap the command has to check for.
        tasks.during = [&] { changeIt(ws); };
        // The message names the file that was being hashed, even in the row where the slot's path
        // has since become other.bin.
        QCOMPARE(errorOf([&] { computeHash(ws, SlotId::One, ui, tasks); }),
                 QStringLiteral("Пока вычислялась hash-сумма файла «%1», изменился путь или алгоритм: результат не записан")
                     .arg(file));
        QVERIFY(ws == changed); // the change stands, the digest went nowhere
        QCOMPARE(ws.slot(SlotId::One).hash, QStringLiteral("before"));
    }

    // "d.bin" + U+0000 + "x": the system would cut the name at the NUL and
    // act on d.bin itself, and a save would replace the data file with a
    // checksum line. Every command refuses such a path before any call.
    void pathsHoldingNulAreRefused()
    {
        TestFolder dir;
        const QByteArray precious("the data file the user wants to protect");
        const QString data = dir.write(QStringLiteral("d.bin"), precious);
        const QString withNul = data + QChar(0) + QStringLiteral("x");
        // Messages show U+2400, the visible symbol for NUL, in place of the character itself, so
        // the text is not cut short where it is displayed.
        const QString shown = data + QChar(0x2400) + QStringLiteral("x");
        Workspace ws = withFile(withNul);
        ws.slot(SlotId::One).hash = kAbcMd5;
        const Workspace before = ws;
        FakeDialogs ui;
        // The dialog returns the same bad path, so chooseFile is tested with it as well as the
        // commands that read the slot.
        ui.file = withNul;
        InlineTaskRunner tasks;
        const QString opening = QStringLiteral("Не удалось открыть файл «%1»: ").arg(shown) + reason::kNulInName;
        QCOMPARE(errorOf([&] { computeHash(ws, SlotId::One, ui, tasks); }), opening);
        // Qualified because this class has a test slot called chooseFile, which would hide the
        // free function inside the class.
        QCOMPARE(errorOf([&] { sumvera::chooseFile(ws, SlotId::Two, ui, tasks); }), opening);
        // Dropped as a file URL with %00 in it.
        QCOMPARE(errorOf([&] {
                     // The explicit length 2 is needed: the literal begins with NUL, and without a
                     // length QByteArray would take it as an empty string.
                     openFile(ws, SlotId::Two, pathFromNameBytes(QFile::encodeName(data) + QByteArray("\0x", 2)), ui,
                              tasks);
                 }),
                 opening);
        // Saving fails under the name of the checksum file, so the suffix follows the complete
        // path, after the "x" that a cut name would have lost.
        QCOMPARE(errorOf([&] { saveHash(ws, SlotId::One, tasks); }),
                 QStringLiteral("Не удалось сохранить файл «%1.checksum»: ").arg(shown) + reason::kNulInName);
        QVERIFY(ws == before);
        QVERIFY(ui.asked.isEmpty());
        // No d.bin.checksum either, so the refusal came before a file was created under the
        // shortened name.
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("d.bin")});
        QCOMPARE(TestFolder::read(data), precious);
    }

    // Spaces can be a real part of a file name but never of a hash, so only the hash is trimmed.
    // "data.bin " gives "data.bin .checksum", with the space kept before the suffix.
    void saveWritesTrimmedHashBesideTheUntrimmedPath()
    {
        TestFolder dir;
        const QString path = dir.path(QStringLiteral("data.bin "));
        Workspace ws;
        ws.slot(SlotId::Two) = {path, QStringLiteral("\t") + kAbcMd5 + QStringLiteral("  "), false, {}};
        ws.algorithm = Algorithm::Md5;
        const Workspace before = ws;
        RecordingRunner tasks;
        saveHash(ws, SlotId::Two, tasks);
        // The line is the algorithm name, a colon, the hash and CR LF. The leading tab and the two
        // trailing spaces of the slot's text are gone.
        QCOMPARE(TestFolder::read(dir.path(QStringLiteral("data.bin .checksum"))),
                 QByteArray("MD5:") + kAbcMd5.toLatin1() + "\r\n");
        // Trimming applies to what is written; the slot keeps its text as typed.
        QVERIFY(ws == before);
        QCOMPARE(tasks.seen.size(), 1);
        // The runner is told the file being written, not the data file.
        QCOMPARE(tasks.seen[0].path, dir.path(QStringLiteral("data.bin .checksum")));

        // Unavailable: nothing is written.
        ws.slot(SlotId::Two).bSaveFileLoaded = true;
        ws.slot(SlotId::Two).path = dir.path(QStringLiteral("other"));
        saveHash(ws, SlotId::Two, tasks);
        QVERIFY(!QFile::exists(dir.path(QStringLiteral("other.checksum"))));
        // Still the one task from the first save: the loaded flag stops the command before it
        // reaches the runner.
        QCOMPARE(tasks.seen.size(), 1);
    }

    // A path that names a folder, by itself or through "..", saves nothing:
    // its checksum file's name would be another file's ("sub/...checksum").
    void saveForAFolderIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("sub/..") << QStringLiteral("sub/..");
        QTest::newRow("the folder itself") << QStringLiteral("sub");
        QTest::newRow("sub/.") << QStringLiteral("sub/.");
    }
    void saveForAFolderIsRefused()
    {
        QFETCH(QString, name);
        TestFolder dir;
        QVERIFY(QDir().mkdir(dir.path(QStringLiteral("sub"))));
        // The error quotes the path as the slot holds it, so the expected text must use the same
        // separators.
        const QString path = QDir::toNativeSeparators(dir.path(name));
        Workspace ws = withFile(path);
        ws.slot(SlotId::One).hash = kAbcMd5;
        const Workspace before = ws;
        InlineTaskRunner tasks;
        // Both %1 marks are filled by the single arg call, because QString::arg replaces every
        // occurrence of the lowest-numbered mark.
        QCOMPARE(errorOf([&] { saveHash(ws, SlotId::One, tasks); }),
                 QStringLiteral("Не удалось сохранить файл «%1.checksum»: путь «%1» ведёт к папке, а не к файлу").arg(path));
        QVERIFY(ws == before);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("sub")});
        // Looks inside the folder too. "sub/." plus the suffix would be "sub/..checksum", a name
        // that starts with a dot, so it is listed only with QDir::Hidden on Unix.
        QCOMPARE(QDir(dir.path(QStringLiteral("sub"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Missing parent folders are not created on the way; the save fails with a FileError instead.
    void saveErrorReachesTheCaller()
    {
        TestFolder dir;
        Workspace ws = withFile(dir.path(QStringLiteral("no/such/folder/f")));
        ws.slot(SlotId::One).hash = QStringLiteral("ab");
        InlineTaskRunner tasks;
        QVERIFY_THROWS_EXCEPTION(FileError, saveHash(ws, SlotId::One, tasks));
    }

    // The fake dialog is given no file, which stands for a cancelled choice. The command must stop
    // there, before it looks for a checksum file.
    void chooseFileCancelled()
    {
        Workspace ws = withFile(QStringLiteral("keep"));
        ws.slot(SlotId::One).hash = QStringLiteral("h");
        const Workspace before = ws;
        FakeDialogs ui;
        RecordingRunner tasks;
        sumvera::chooseFile(ws, SlotId::One, ui, tasks);
        QCOMPARE(ui.fileDialogs, 1);
        QVERIFY(ws == before);
        QVERIFY(tasks.seen.isEmpty());
    }

    // slot, checksum file content (empty: none), answer -> the workspace after.
    void chooseFile_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QByteArray>("checksum"); // null: no checksum file
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("loaded");
        // The enum's value as a number. The rows use 0 for SHA256, 1 for SHA1 and 2 for MD5, which
        // is where the workspace starts, so 2 also means "not changed".
        QTest::addColumn<int>("algorithm"); // after; -1 none
        QTest::addColumn<QString>("otherHash");
        QTest::addColumn<bool>("otherFlagBefore"); // the opposite slot's loaded flag

        QTest::newRow("no checksum file") << 1 << QByteArray() << true << false << false << 2 << QStringLiteral("other hash") << false;
        QTest::newRow("declined") << 1 << QByteArray("SHA1:abc\r\n") << false << true << false << 2 << QStringLiteral("other hash") << false;
        // The opposite slot was already holding a loaded checksum. Declining must not clear that
        // flag, even though nothing was loaded this time.
        QTest::newRow("declined keeps a flag") << 1 << QByteArray("SHA1:abc\r\n") << false << true << false << 2 << QStringLiteral("other hash") << true;
        // "SHA1:abc" with its line end becomes algorithm SHA1 and hash "abc" in the opposite slot;
        // the CR LF is not part of the hash.
        QTest::newRow("accepted") << 1 << QByteArray("SHA1:abc\r\n") << true << true << true << 1 << QStringLiteral("abc") << false;
        // The algorithm name is matched without regard to case, while the hash keeps both its
        // capitals and its trailing space. The file was chosen for slot 2, so the load goes into
        // slot 1.
        QTest::newRow("accepted into slot 1") << 2 << QByteArray("sha256:ABC ") << true << true << true << 0 << QStringLiteral("ABC ") << false;
        // An unknown name clears the algorithm instead of leaving MD5 standing beside a hash it
        // did not produce. The text after the colon is still loaded.
        QTest::newRow("unknown algorithm") << 1 << QByteArray("CRC32:1234") << true << true << true << -1 << QStringLiteral("1234") << false;
        // Without a colon the whole line is the hash, and nothing says which algorithm made it.
        QTest::newRow("no colon") << 1 << QByteArray("1234abcd\n") << true << true << true << -1 << QStringLiteral("1234abcd") << false;
        // Empty but not null, so the file is created and offered. Loading it empties the opposite
        // hash and clears the algorithm.
        QTest::newRow("empty checksum file") << 1 << QByteArray("") << true << true << true << -1 << QString() << false;
    }
    void chooseFile()
    {
        QFETCH(int, slot);
        QFETCH(QByteArray, checksum);
        QFETCH(bool, yes);
        QFETCH(bool, otherFlagBefore);
        const SlotId n = slot == 1 ? SlotId::One : SlotId::Two;
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("data.iso"), QByteArray("abc"));
        // isNull, not isEmpty: the row with an empty checksum file has to get one on disk.
        if (!checksum.isNull())
            dir.write(QStringLiteral("data.iso.checksum"), checksum);

        Workspace ws;
        // Starts with old text and the flag set, so the checks below can tell a slot that was
        // reset from one that was never touched.
        ws.slot(n) = {QStringLiteral("old path"), QStringLiteral("old hash"), true, {}};
        ws.slot(opposite(n)) = {QStringLiteral("other path"), QStringLiteral("other hash"), otherFlagBefore, {}};
        ws.algorithm = Algorithm::Md5;
        ws.caseSensitive = true;
        FakeDialogs ui;
        ui.file = data;
        ui.answerYes = yes;
        InlineTaskRunner tasks;
        sumvera::chooseFile(ws, n, ui, tasks);

        // Compares with the column of that name in the current row, so "offered" needs no QFETCH.
        QTEST(!ui.asked.isEmpty(), "offered");
        if (!ui.asked.isEmpty())
            QCOMPARE(ui.asked, QStringList{QStringLiteral("Обнаружен файл с сохраненным hash значением. Загрузить для сравнения?")});
        // The chosen slot always ends up with the file and an empty hash.
        QCOMPARE(ws.slot(n).path, data);
        QCOMPARE(ws.slot(n).hash, QString());
        QVERIFY(!ws.slot(n).bSaveFileLoaded);
        QCOMPARE(ws.result, QStringLiteral("Результат сравнения:"));
        QVERIFY(ws.caseSensitive);
        QFETCH(bool, loaded);
        const Slot &other = ws.slot(opposite(n));
        QCOMPARE(other.path, loaded ? data + QStringLiteral(".checksum") : QStringLiteral("other path"));
        QTEST(other.hash, "otherHash");
        QCOMPARE(other.bSaveFileLoaded, loaded || otherFlagBefore); // set by the load, or kept from before
        QTEST(ws.algorithm ? static_cast<int>(*ws.algorithm) : -1, "algorithm");
        if (loaded) {
            // A loaded checksum is there to be compared with: its slot can neither compute nor
            // save, while the chosen slot can compute, even in rows that end without an algorithm.
            QVERIFY(!canCompute(ws, opposite(n)));
            QVERIFY(!canSave(ws, opposite(n)));
            QVERIFY(canCompute(ws, n));
        }
    }

    // Existence of the name is not enough for an offer; a folder called "d.checksum" is passed
    // over and the choice of "d" goes through normally.
    void folderNamedLikeAChecksumFileIsNoOffer()
    {
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("d"), QByteArray("abc"));
        QVERIFY(QDir().mkdir(data + QStringLiteral(".checksum")));
        Workspace ws;
        FakeDialogs ui;
        ui.file = data;
        InlineTaskRunner tasks;
        sumvera::chooseFile(ws, SlotId::One, ui, tasks);
        QVERIFY(ui.asked.isEmpty());
        QCOMPARE(ws.slot(SlotId::One).path, data);
    }

    // The checksum file disappears (or cannot be read) after the offer was
    // made: the error reaches the caller and the workspace is untouched.
    void unreadableChecksumFileChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("vanished") << QStringLiteral("vanish");
        QTest::newRow("not a checksum line") << QStringLiteral("huge");
#ifdef Q_OS_UNIX
        // A pipe would block a reader that waits for a writer: it is refused at once.
        QTest::newRow("replaced by a FIFO") << QStringLiteral("fifo");
#endif
    }
    // The saved line has to be read before any field is assigned. Otherwise the chosen slot would
    // already hold the new path when the error arrives.
    void unreadableChecksumFileChangesNothing()
    {
        QFETCH(QString, how);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("d.bin"), QByteArray("abc"));
        const QString checksum = dir.write(QStringLiteral("d.bin.checksum"), QByteArray("MD5:x\r\n"));
        Workspace ws;
        ws.slot(SlotId::One) = {QStringLiteral("p1"), QStringLiteral("h1"), false, {}};
        ws.slot(SlotId::Two) = {QStringLiteral("p2"), QStringLiteral("h2"), true, {}};
        ws.algorithm = Algorithm::Sha1;
        ws.result = kDifferent;
        const Workspace before = ws;
        FakeDialogs ui;
        ui.file = data;
        // Runs between the offer and the user's answer. The file was in order when it was found
        // and is spoiled by the time it is read.
        ui.beforeAnswer = [&] {
            if (how == QLatin1String("vanish")) {
                QFile::remove(checksum);
            } else if (how == QLatin1String("huge")) {
                // One byte over the limit, the smallest size that must be refused.
                dir.write(QStringLiteral("d.bin.checksum"), QByteArray(kMaxChecksumLineBytes + 1, 'z'));
            } else {
#ifdef Q_OS_UNIX
                // mkfifo fails if the name exists, so the regular file has to go first.
                QFile::remove(checksum);
                ::mkfifo(QFile::encodeName(checksum).constData(), 0600);
#endif
            }
        };
        InlineTaskRunner tasks;
        try {
            sumvera::chooseFile(ws, SlotId::One, ui, tasks);
            QFAIL("no error");
        } catch (const FileError &e) {
            // The error must name the checksum file, since that is the one that failed, not the
            // data file the user picked.
            QVERIFY2(e.message().contains(checksum), qPrintable(e.message()));
        }
        QVERIFY(ws == before);
    }

    // Every command that touches a file does it through the runner: when the
    // user stops waiting, nothing in the workspace changes.
    void cancelledTaskChangesNothing()
    {
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("d.bin"), QByteArray("abc"));
        dir.write(QStringLiteral("d.bin.checksum"), QByteArray("MD5:x\r\n"));
        Workspace ws;
        // Has a path and a hash, so both computing and saving are available and each gets as far
        // as the runner.
        ws.slot(SlotId::One) = {data, QStringLiteral("h1"), false, {}};
        ws.slot(SlotId::Two) = {QStringLiteral("p2"), QStringLiteral("h2"), false, {}};
        ws.algorithm = Algorithm::Sha1;
        const Workspace before = ws;
        FakeDialogs ui;
        ui.file = data;
        RecordingRunner tasks;
        tasks.cancelAll = true;
        QVERIFY_THROWS_EXCEPTION(Cancelled, computeHash(ws, SlotId::One, ui, tasks));
        QVERIFY_THROWS_EXCEPTION(Cancelled, sumvera::chooseFile(ws, SlotId::Two, ui, tasks));
        QVERIFY_THROWS_EXCEPTION(Cancelled, saveHash(ws, SlotId::One, tasks));
        QVERIFY(ws == before);
        // One entry per command. Without this count, a command that returned early or worked
        // outside the runner could go unnoticed.
        QCOMPARE(tasks.seen.size(), 3);
        // The checksum file existed before the cancelled save and must keep its old line instead
        // of receiving "h1".
        QCOMPARE(TestFolder::read(data + QStringLiteral(".checksum")), QByteArray("MD5:x\r\n"));
    }

#ifdef Q_OS_UNIX
    // A name that is not UTF-8 reads as U+FFFD, and the text then names
    // another file: the commands refuse rather than act on that one.
    void namesThatAreNotUtf8_data()
    {
        QTest::addColumn<bool>("lookalike"); // a file whose name really is U+FFFD exists too
        QTest::newRow("only the file that is not UTF-8") << false;
        QTest::newRow("and one named with U+FFFD") << true;
    }
    void namesThatAreNotUtf8()
    {
        QFETCH(bool, lookalike);
        TestFolder dir;
        const QByteArray folder = QFile::encodeName(dir.path(QString()));
        {
            // QFile cannot name it; the bytes can.
            const int fd = ::open((folder + "/a\xff.bin").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            // The cast gives both sides the same type, which QCOMPARE requires.
            QCOMPARE(::write(fd, "other", 5), ssize_t(5));
            ::close(fd);
        }
        // How the file's name looks once read as text: the byte FF has become U+FFFD, and encoding
        // that again gives different bytes.
        const QString shown = dir.path(QStringLiteral("a\ufffd.bin"));
        // In this row the text does name a real file exactly, and opening it would succeed. The
        // commands must still refuse, because the user may have meant the neighbour that looks the
        // same.
        if (lookalike)
            dir.write(QStringLiteral("a\ufffd.bin"), QByteArray("abc"));
        Workspace ws;
        ws.slot(SlotId::One) = {shown, QString(), false, {}};
        ws.algorithm = Algorithm::Sha256;
        const Workspace before = ws;
        FakeDialogs ui;
        ui.file = shown;
        InlineTaskRunner tasks;
        const QString refused = QStringLiteral("Не удалось открыть файл «%1»: ").arg(shown) + reason::kInexactName;
        // std::function gives the two lambdas a common type, so one loop can hold both commands to
        // the same message.
        for (const auto &command : std::initializer_list<std::function<void()>>{
                 [&] { computeHash(ws, SlotId::One, ui, tasks); },
                 [&] { sumvera::chooseFile(ws, SlotId::Two, ui, tasks); }}) {
            try {
                command();
                QFAIL("a name that is not exact was used");
            } catch (const FileError &e) {
                QCOMPARE(e.message(), refused);
            }
        }
        QVERIFY(ws == before);

        // Dropped, the bytes themselves are refused.
        QVERIFY_THROWS_EXCEPTION(FileError, pathFromNameBytes(folder + "/a\xff.bin"));
        // The character alone is no reason to refuse: bytes that really encode U+FFFD convert to
        // text and back without loss.
        QCOMPARE(pathFromNameBytes(QFile::encodeName(shown)), shown);
    }

    // The counterpart of the test above: with no neighbour that reads the same, a file truly named
    // with U+FFFD is hashed like any other.
    void nameWithTheReplacementCharacterItself()
    {
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("a\ufffd.bin"), QByteArray("abc"));
        Workspace ws = withFile(file);
        FakeDialogs ui;
        InlineTaskRunner tasks;
        computeHash(ws, SlotId::One, ui, tasks);
        QCOMPARE(ws.slot(SlotId::One).hash, kAbcSha256);
    }
#else
    // Without a "_data" twin here, the test runs once and is reported as skipped.
    void namesThatAreNotUtf8() { QSKIP("names on Windows are UTF-16: none can be other than Unicode"); }
    void nameWithTheReplacementCharacterItself() { QSKIP("names on Windows are UTF-16: none can be other than Unicode"); }
#endif
};

// Creates a QCoreApplication, so the tests need no display; the dialogs are fakes and open no
// windows.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
