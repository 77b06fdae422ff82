// The Windows file layer under real faults: kernel32's file calls, patched
// in this program's import table (faultshim/WindowsFaults.h), fail, report
// success for what never happened, or hang, as antivirus programs, network
// shares and failing disks make them do; and names Windows would read
// otherwise.

#include "Application.h"
#include "ChecksumFile.h"
#include "Digest.h"
#include "Errors.h"
#include "FileSystem.h"
#include "TemporaryFiles.h"
#include "TestFiles.h"
#include "faultshim/WindowsFaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace sumvera;
using WindowsFaults::Call;
using WindowsFaults::How;

namespace {

const QByteArray kOld("SHA1:0123456789012345678901234567890123456789\r\n");
const QString kNewLine = QStringLiteral("SHA256:") + QString(64, QLatin1Char('c'));
const QByteArray kNewBytes = kNewLine.toLatin1() + "\r\n";
const QString kSessionWindow = QStringLiteral("Sumvera: the end of a session");

QString saveError(const QString &target)
{
    return errorOf([&] { writeChecksumFile(target, kNewLine); });
}

QString failed(const QString &target, const QString &reason)
{
    return QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(target, reason);
}

// The child processes: a save of FOLDER\f.checksum whose flush hangs, and
// then the end of the program by exit(), or by the end of the user's session
// (WM_ENDSESSION, then the process is ended from outside, as Windows does).
int saveAndGetStuck(int argc, char **argv, const QString &folder, bool session)
{
    WindowsFaults::install();
    if (session)
        qputenv("QT_QPA_PLATFORM", "windows");
    QApplication app(argc, argv);
    setUpApplication();
    QWidget window;
    window.setWindowTitle(kSessionWindow);
    if (session)
        window.show();
    WindowsFaults::arm(Call::FlushFileBuffers, How::Stall, QStringLiteral(".f.checksum."));
    std::thread([folder] { errorOf([&] { writeChecksumFile(folder + QStringLiteral("\\f.checksum"), kNewLine); }); })
        .detach();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (WindowsFaults::stalled() == 0)
            return;
        poll.stop();
        std::puts("stuck");
        std::fflush(stdout);
        if (!session)
            std::exit(0);
    });
    poll.start(10);
    const int exitCode = app.exec();
    if (session) {
        // After the end of the session Windows ends the process from
        // outside; no exit handler of the program runs.
        for (;;)
            Sleep(INFINITE);
    }
    return exitCode;
}

// Reads a file by its exact name ("\\?\"), trailing dots and spaces kept.
QByteArray readExactly(const QString &path)
{
    const HANDLE file = CreateFileW(exactWideName(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return QByteArray("<missing>");
    char buffer[4096];
    DWORD got = 0;
    const BOOL read = ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    return read ? QByteArray(buffer, int(got)) : QByteArray("<unreadable>");
}

} // namespace

class TestWindowsFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(WindowsFaults::install(), "kernel32's file calls are not in the import table"); }
    void cleanup()
    {
        WindowsFaults::disarm();
        temporaries::startAgainAfterTheEnd(); // where a test ran the program's end
    }

    // ReplaceFileW fails. The save gives it a backup name, so that by its
    // contract 1176 leaves both files under their own names and 1177 leaves
    // the old one under the backup name; what follows goes by the names that
    // exist. Where the name is free the new file takes it, or else the old
    // one goes back; what cannot be put right stays under names the message
    // gives, and quitting does not take them.
    void replaceFails_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("replaceError"); // for Fail and DoThenFail
        QTest::addColumn<int>("replaceTimes");
        QTest::addColumn<int>("moveFailures"); // renames to the name failing with an I/O error; -1: all
        QTest::addColumn<QString>("error");    // empty: saved; %1 the backup, %2 the temporary file
        QTest::addColumn<QByteArray>("atTarget");
        QTest::addColumn<int>("unknownAfter"); // GetFileAttributesExW on the two new names fails after so many; -1: never
        const QString io = QStringLiteral("ошибка ввода-вывода");
        const QString both = io + QStringLiteral(". Прежняя строка осталась в файле «%1», а новая сохранена в файле "
                                                 "«%2»: переименуйте нужный из них в «f.checksum»");
        const QString newOnly = io + QStringLiteral(". Прежнего файла больше нет, а новая строка сохранена в файле "
                                                    "«%2»: переименуйте его в «f.checksum»");
        const QByteArray none("<missing>");
        QTest::newRow("1176 once: tried again") << int(How::KeepBoth) << 0 << 1 << 0 << QString() << kNewBytes << -1;
        QTest::newRow("1176 to the end: the old file stays")
            << int(How::KeepBoth) << 0 << -1 << 0 << QStringLiteral("Windows не смогла поставить новый файл на место прежнего")
            << kOld << -1;
        QTest::newRow("1177: the new file takes the name") << int(How::HideTarget) << 0 << 1 << 0 << QString() << kNewBytes << -1;
        QTest::newRow("1177, that rename fails: the old file goes back")
            << int(How::HideTarget) << 0 << 1 << 1 << io << kOld << -1;
        QTest::newRow("1177, both renames fail") << int(How::HideTarget) << 0 << 1 << -1 << both << none << -1;
        QTest::newRow("1176 with the old file deleted: the new file takes the name")
            << int(How::LoseTarget) << 0 << 1 << 0 << QString() << kNewBytes << -1;
        QTest::newRow("1176 with the old file deleted, the rename fails")
            << int(How::LoseTarget) << 0 << 1 << -1 << newOnly << none << -1;
        QTest::newRow("done, but the reply was lost")
            << int(How::DoThenFail) << int(ERROR_NETNAME_DELETED) << 1 << 0 << QString() << kNewBytes << -1;
        QTest::newRow("not done, and the reply was lost")
            << int(How::Fail) << int(ERROR_NETNAME_DELETED) << 1 << 0
            << QStringLiteral("сетевой ресурс или диск стал недоступен") << kOld << -1;
        // Which of the two files is left cannot be checked (a share that
        // stops answering): the message says so and names both, rather than
        // «Прежнего файла больше нет» for a file that is there.
        QTest::newRow("1177, both renames fail, the names not to be checked")
            << int(How::HideTarget) << 0 << 1 << -1
            << io + QStringLiteral(". Какие файлы остались, проверить не удалось (сетевой ресурс или диск стал "
                                   "недоступен). Прежняя строка может быть в файле «%1», новая — в файле «%2»: "
                                   "переименуйте нужный из них в «f.checksum»")
            << none << 4;
    }
    void replaceFails()
    {
        QFETCH(int, how);
        QFETCH(int, replaceTimes);
        QFETCH(int, moveFailures);
        QFETCH(QString, error);
        QFETCH(QByteArray, atTarget);
        QFETCH(int, replaceError);
        QFETCH(int, unknownAfter);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        WindowsFaults::arm(Call::ReplaceFile, How(how), QStringLiteral("f.checksum"), DWORD(replaceError), replaceTimes);
        if (unknownAfter >= 0)
            WindowsFaults::arm(Call::GetFileAttributes, How::Fail, QStringLiteral(".f.checksum."), ERROR_NETNAME_DELETED,
                               -1, unknownAfter);
        if (moveFailures)
            WindowsFaults::arm(Call::MoveFile, How::Fail, QStringLiteral("\\f.checksum"), ERROR_IO_DEVICE, moveFailures);
        const QString said = saveError(target);
        WindowsFaults::disarm();
        QCOMPARE(TestFolder::read(target), atTarget);
        QString backup, temporary; // what the program left, told apart by content
        for (const QString &entry : dir.entries()) {
            if (entry == QLatin1String("f.checksum"))
                continue;
            QVERIFY2(entry.startsWith(QStringLiteral(".f.checksum.")), qPrintable(entry));
            const QByteArray content = TestFolder::read(dir.path(entry));
            QVERIFY2(content == kOld || content == kNewBytes, content.constData());
            (content == kOld ? backup : temporary) = QDir::toNativeSeparators(dir.path(entry));
        }
        if (error.isEmpty()) {
            QCOMPARE(said, QStringLiteral("<no error>"));
            QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
            return;
        }
        QCOMPARE(said, failed(target, QString(error).replace(QLatin1String("%1"), backup).replace(QLatin1String("%2"), temporary)));
        QCOMPARE(backup.isEmpty(), !error.contains(QStringLiteral("%1")));
        QCOMPARE(temporary.isEmpty(), !error.contains(QStringLiteral("%2")));
        // What is left is the user's now: quitting does not take it.
        const QStringList left = dir.entries();
        removeTemporaryFiles();
        QCOMPARE(dir.entries(), left);
    }

    // 1177, and the renames that follow wait for a held file; or 1176 that
    // lost the old file, and the wait for a retry of the replace: the program
    // ending meanwhile (its clean-up run from another thread) must take
    // neither the temporary file nor the backup, each the only copy of its
    // line.
    void endWhileAHalfDoneReplaceIsPutRight_data()
    {
        QTest::addColumn<int>("replace");
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("saved");
        QTest::newRow("1177, held four times: saved") << int(How::HideTarget) << 4 << true;
        QTest::newRow("1177, held to the end: both lines kept") << int(How::HideTarget) << -1 << false;
        QTest::newRow("1176 without the old file, retried: saved") << int(How::LoseTarget) << 0 << true;
    }
    void endWhileAHalfDoneReplaceIsPutRight()
    {
        QFETCH(int, replace);
        QFETCH(int, held);
        QFETCH(bool, saved);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        WindowsFaults::arm(Call::ReplaceFile, How(replace), QStringLiteral("f.checksum"), 0, 1);
        if (held)
            WindowsFaults::arm(Call::MoveFile, How::Fail, QStringLiteral("\\f.checksum"), ERROR_SHARING_VIOLATION, held);
        std::thread ending([held] {
            while (WindowsFaults::hits() < (held ? 2 : 1)) // the replace, and the first rename
                Sleep(1);
            removeTemporaryFiles();
        });
        const QString error = saveError(target);
        ending.join();
        if (saved) {
            QCOMPARE(error, QStringLiteral("<no error>"));
            QCOMPARE(TestFolder::read(target), kNewBytes);
            QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
            return;
        }
        QVERIFY2(error.contains(QStringLiteral("Прежняя строка осталась в файле")), qPrintable(error));
        QByteArrayList contents;
        for (const QString &entry : dir.entries())
            contents << TestFolder::read(dir.path(entry));
        std::sort(contents.begin(), contents.end());
        QCOMPARE(contents, (QByteArrayList{kOld, kNewBytes}));
    }

    // Another program holds a file for a moment (an antivirus or the indexer
    // looking at a file just closed): the call is tried again for a second or
    // so. A hold that clears in time costs nothing; one that does not is
    // reported as what it is, and the old file stays.
    void heldForAMoment_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("times");
        QTest::addColumn<bool>("newFile");
        QTest::addColumn<QString>("reason"); // empty: saved
        const QString held = reason::kBusy;
        const QString denied = QStringLiteral("нет прав доступа");
        QTest::newRow("creating the temporary file, sharing violation thrice")
            << int(Call::CreateFile) << QStringLiteral(".f.checksum.") << int(ERROR_SHARING_VIOLATION) << 3 << false << QString();
        QTest::newRow("opening the old file, access denied twice")
            << int(Call::CreateFile) << QStringLiteral("\\f.checksum") << int(ERROR_ACCESS_DENIED) << 2 << false << QString();
        QTest::newRow("reading back, lock violation once")
            << int(Call::CreateFile) << QStringLiteral(".f.checksum.") << int(ERROR_LOCK_VIOLATION) << 1 << false << QString();
        QTest::newRow("ReplaceFileW, sharing violation thrice")
            << int(Call::ReplaceFile) << QStringLiteral("f.checksum") << int(ERROR_SHARING_VIOLATION) << 3 << false << QString();
        QTest::newRow("ReplaceFileW, 1175 thrice")
            << int(Call::ReplaceFile) << QStringLiteral("f.checksum") << int(ERROR_UNABLE_TO_REMOVE_REPLACED) << 3 << false << QString();
        QTest::newRow("MoveFileExW (new file), access denied thrice")
            << int(Call::MoveFile) << QStringLiteral("f.checksum") << int(ERROR_ACCESS_DENIED) << 3 << true << QString();
        QTest::newRow("ReplaceFileW, held for good")
            << int(Call::ReplaceFile) << QStringLiteral("f.checksum") << int(ERROR_SHARING_VIOLATION) << -1 << false << held;
        QTest::newRow("ReplaceFileW, 1175 for good")
            << int(Call::ReplaceFile) << QStringLiteral("f.checksum") << int(ERROR_UNABLE_TO_REMOVE_REPLACED) << -1 << false << held;
        QTest::newRow("temporary file, denied for good")
            << int(Call::CreateFile) << QStringLiteral(".f.checksum.") << int(ERROR_ACCESS_DENIED) << -1 << false << denied;
    }
    void heldForAMoment()
    {
        QFETCH(int, call);
        QFETCH(QString, name);
        QFETCH(int, error);
        QFETCH(int, times);
        QFETCH(bool, newFile);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString target = newFile ? dir.path(QStringLiteral("f.checksum")) : dir.write(QStringLiteral("f.checksum"), kOld);
        if (name == QLatin1String(".f.checksum.") && times == 1) {
            // The temporary file is made once; the next open of it is the
            // reading back.
            WindowsFaults::arm(Call::CreateFile, How::Count, name, 0, 1);
        }
        WindowsFaults::arm(Call(call), How::Fail, name, DWORD(error), times);
        QElapsedTimer clock;
        clock.start();
        const QString got = saveError(target);
        const qint64 tookMs = clock.elapsed();
        qInfo("%lld ms", static_cast<long long>(tookMs));
        if (reason.isEmpty()) {
            QCOMPARE(got, QStringLiteral("<no error>"));
            QCOMPARE(TestFolder::read(target), kNewBytes);
        } else {
            QCOMPARE(got, failed(target, reason));
            QCOMPARE(TestFolder::read(target), kOld);
            QVERIFY2(WindowsFaults::hits() >= 11, qPrintable(QString::number(WindowsFaults::hits())));
            QVERIFY2(tookMs >= 1000, qPrintable(QString::number(tookMs))); // tried for a while
        }
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // Cancel while the program waits for a held file: the wait ends, nothing
    // is saved, and nothing is left behind. Also while it waits to put the new
    // file in place: a replace or a move refused by a held file changed
    // nothing, so the cancel is still taken.
    void cancelWhileWaitingForAHeldFile_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("newFile");
        QTest::newRow("creating the temporary file") << int(Call::CreateFile) << QStringLiteral(".f.checksum.") << false;
        QTest::newRow("ReplaceFileW") << int(Call::ReplaceFile) << QStringLiteral("f.checksum") << false;
        QTest::newRow("MoveFileExW (new file)") << int(Call::MoveFile) << QStringLiteral("f.checksum") << true;
    }
    void cancelWhileWaitingForAHeldFile()
    {
        QFETCH(int, call);
        QFETCH(QString, name);
        QFETCH(bool, newFile);
        TestFolder dir;
        const QString target = newFile ? dir.path(QStringLiteral("f.checksum")) : dir.write(QStringLiteral("f.checksum"), kOld);
        WindowsFaults::arm(Call(call), How::Fail, name, ERROR_SHARING_VIOLATION);
        TaskProgress progress;
        bool cancelled = false;
        bool taken = false;
        QString error;
        std::thread canceller([&] {
            while (WindowsFaults::hits() < 2)
                Sleep(5);
            taken = progress.cancel.request();
        });
        QElapsedTimer clock;
        clock.start();
        try {
            writeChecksumFile(target, kNewLine, &progress);
        } catch (const Cancelled &) {
            cancelled = true;
        } catch (const FileError &e) { // a refused cancel lets the save end with its error
            error = e.message();
        }
        canceller.join();
        QVERIFY2(taken, qPrintable(error));
        QVERIFY(cancelled);
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        if (newFile) {
            QCOMPARE(dir.entries(), QStringList());
        } else {
            QCOMPARE(TestFolder::read(target), kOld);
            QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
        }
    }

    // A replace that was done, its reply lost and reported as a held file:
    // the names show it was done, so a cancel during the wait for a retry is
    // refused and the save ends as saved (before, the error code alone let
    // the cancel through, and the old line was left behind in the backup).
    void cancelAfterAReplaceThatWasDone()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        WindowsFaults::arm(Call::ReplaceFile, How::DoThenFail, QStringLiteral("f.checksum"), ERROR_SHARING_VIOLATION, 1);
        TaskProgress progress;
        std::atomic<bool> taken{false}, finished{false};
        // Asked again and again from the replace on, the wait for the retry
        // included, until the save has ended.
        std::thread canceller([&] {
            while (WindowsFaults::hits() < 1)
                Sleep(1);
            while (!finished && !taken) {
                taken = progress.cancel.request();
                Sleep(1);
            }
        });
        QString error;
        try {
            writeChecksumFile(target, kNewLine, &progress);
            error = QStringLiteral("<no error>");
        } catch (const Cancelled &) {
            error = QStringLiteral("<cancelled>");
        } catch (const FileError &e) {
            error = e.message();
        }
        finished = true;
        canceller.join();
        QCOMPARE(error, QStringLiteral("<no error>"));
        QVERIFY(!taken);
        QCOMPARE(readExactly(target), kNewBytes);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // Cancelled while its temporary file waited for a folder that refused it
    // (held by another program), more times than the list has places: each
    // save gives its place back, and the next one saves.
    void cancelledCreationsGiveTheirPlacesBack()
    {
        TestFolder dir;
        const QString target = dir.path(QStringLiteral("f.checksum"));
        for (int save = 0; save < 40; ++save) {
            WindowsFaults::arm(Call::CreateFile, How::Fail, QStringLiteral(".f.checksum."), ERROR_SHARING_VIOLATION);
            TaskProgress progress;
            progress.cancel.request();
            QVERIFY_THROWS_EXCEPTION(Cancelled, writeChecksumFile(target, kNewLine, &progress));
            WindowsFaults::disarm();
        }
        QCOMPARE(saveError(target), QStringLiteral("<no error>"));
        QCOMPARE(readExactly(target), kNewBytes);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // A step of writing the new file fails (a full disk, a failing disk, a
    // network share that reports its failure at the close), or a write
    // that never arrived is reported as done: the old file stays as it was,
    // and no temporary file is left.
    void writingFails_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("write: disk full") << int(Call::WriteFile) << int(How::Fail) << int(ERROR_DISK_FULL)
                                          << QStringLiteral("на диске нет свободного места");
        QTest::newRow("write: I/O error") << int(Call::WriteFile) << int(How::Fail) << int(ERROR_IO_DEVICE)
                                          << QStringLiteral("ошибка ввода-вывода");
        QTest::newRow("flush: I/O error") << int(Call::FlushFileBuffers) << int(How::Fail) << int(ERROR_IO_DEVICE)
                                          << QStringLiteral("ошибка ввода-вывода");
        QTest::newRow("close: network error") << int(Call::CloseHandle) << int(How::Fail) << int(ERROR_NETNAME_DELETED)
                                              << reason::kConnectionLost;
        // A layer that reports the write done and drops it: what the read
        // back (through the cache) can see.
        QTest::newRow("write lost, close says nothing") << int(Call::WriteFile) << int(How::LoseWrite) << 0
                                                        << QStringLiteral("записанное на диск не совпало с сохраняемой "
                                                                          "строкой (диск или сетевая папка её не сохранили)");
    }
    void writingFails()
    {
        QFETCH(int, call);
        QFETCH(int, how);
        QFETCH(int, error);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        WindowsFaults::arm(Call(call), How(how), QStringLiteral(".f.checksum."), DWORD(error));
        QCOMPARE(saveError(target), failed(target, reason));
        QVERIFY(WindowsFaults::hits() > 0);
        QCOMPARE(TestFolder::read(target), kOld);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // The temporary name is taken (by a file of someone else's): the next
    // name is tried, and the other file stays.
    void temporaryNameTaken()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        WindowsFaults::arm(Call::CreateFile, How::Fail, QStringLiteral(".f.checksum."), ERROR_FILE_EXISTS, 2);
        QCOMPARE(saveError(target), QStringLiteral("<no error>"));
        QCOMPARE(WindowsFaults::hits(), 2);
        QCOMPARE(TestFolder::read(target), kNewBytes);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // An existing checksum file is replaced by ReplaceFileW, which keeps
    // what the old file carried (security, creation time, streams), and
    // its attributes are there even where that call drops them.
    void replaceKeepsWhatTheOldFileCarried()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const std::wstring name = exactWideName(target);
        QVERIFY(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
        WindowsFaults::arm(Call::ReplaceFile, How::Count, QStringLiteral("f.checksum"));
        writeChecksumFile(target, kNewLine);
        QCOMPARE(WindowsFaults::hits(), 1);
        QCOMPARE(TestFolder::read(target), kNewBytes);
        QCOMPARE(GetFileAttributesW(name.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
                 DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // A checksum file with a second name is rewritten in place; a write that
    // fails there puts the old bytes back.
    void linkedFileRewriteFails()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        if (!hardLink(target, dir.path(QStringLiteral("copy.checksum"))))
            QSKIP("no hard link can be made here");
        WindowsFaults::arm(Call::WriteFile, How::Fail, QStringLiteral("\\f.checksum"), ERROR_DISK_FULL, 1);
        QCOMPARE(saveError(target), failed(target, QStringLiteral("на диске нет свободного места")));
        QCOMPARE(TestFolder::read(target), kOld);
        QCOMPARE(TestFolder::read(dir.path(QStringLiteral("copy.checksum"))), kOld);
        QCOMPARE(dir.entries(), (QStringList{QStringLiteral("copy.checksum"), QStringLiteral("f.checksum")}));
    }

    // Names that Windows would read otherwise are refused before any call,
    // and no file is made; "." and ".." are resolved by the name alone, so
    // that trailing dots and spaces stay.
    void namesWindowsReadsOtherwise_data()
    {
        QTest::addColumn<QString>("name"); // in the test folder, or a device path as it stands
        QTest::addColumn<QString>("reason");
        QTest::newRow("data stream") << QStringLiteral("f.txt:s")
                                     << QStringLiteral("в имени есть двоеточие, а Windows прочла бы его как поток данных "
                                                       "внутри файла");
        QTest::newRow("stream in a folder's name") << QStringLiteral("d:x\\f.txt")
                                                   << QStringLiteral("в имени есть двоеточие, а Windows прочла бы его "
                                                                     "как поток данных внутри файла");
        QTest::newRow("device") << QStringLiteral("\\\\.\\PhysicalDrive0") << reason::kNotRegular;
        QTest::newRow("a volume without its backslash")
            << QStringLiteral("\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}") << reason::kNotRegular;
    }
    void namesWindowsReadsOtherwise()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString file = name.startsWith(QLatin1String("\\\\"))
                               ? name
                               : QDir::toNativeSeparators(dir.path(QString())) + QLatin1Char('\\') + name;
        WindowsFaults::arm(Call::CreateFile, How::Count, QStringLiteral(":"));
        WindowsFaults::arm(Call::CreateFile, How::Count, QStringLiteral("PhysicalDrive"));
        WindowsFaults::arm(Call::CreateFile, How::Count, QStringLiteral("Volume{"));
        QCOMPARE(errorOf([&] { writeChecksumFile(file + QStringLiteral(".checksum"), kNewLine); }),
                 failed(file + QStringLiteral(".checksum"), reason));
        QCOMPARE(errorOf([&] { fileDigest(file, Algorithm::Md5); }),
                 QStringLiteral("Не удалось открыть файл «%1»: %2").arg(file, reason));
        QCOMPARE(WindowsFaults::hits(), 0);
        QCOMPARE(dir.entries(), QStringList());
    }
    void dotsAndSpacesStayWithDotDot()
    {
        TestFolder dir;
        QVERIFY(QDir().mkdir(dir.path(QStringLiteral("sub"))));
        const QString exact = dir.path(QStringLiteral("data. "));
        const HANDLE file = CreateFileW(exactWideName(exact).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(file != INVALID_HANDLE_VALUE);
        {
            const auto closeFile = qScopeGuard([file] { CloseHandle(file); }); // also when the check fails
            DWORD written = 0;
            QVERIFY(WriteFile(file, "abc", 3, &written, nullptr));
        }
        const QString viaDotDot = QDir::toNativeSeparators(dir.path(QStringLiteral("sub\\..\\data. ")));
        QCOMPARE(fileDigest(viaDotDot, Algorithm::Md5).toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
        writeChecksumFile(viaDotDot + QStringLiteral(".checksum"), kNewLine);
        const QByteArray saved = readExactly(exact + QStringLiteral(".checksum"));
        // Names Qt cannot remove by itself.
        DeleteFileW(exactWideName(exact + QStringLiteral(".checksum")).c_str());
        DeleteFileW(exactWideName(exact).c_str());
        QCOMPARE(saved, kNewBytes);
    }

    // Common Windows errors have words of their own, never a bare code.
    void windowsErrorsHaveReasons_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("225") << 225 << QStringLiteral("антивирус нашёл в файле угрозу и не даёт его открыть");
        QTest::newRow("226") << 226 << QStringLiteral("антивирус удалил файл как опасный");
        QTest::newRow("53") << 53 << QStringLiteral("сетевой путь не найден");
        QTest::newRow("64") << 64 << reason::kConnectionLost;
        QTest::newRow("65") << 65 << QStringLiteral("сетевая папка отказала в доступе");
        QTest::newRow("67") << 67 << QStringLiteral("сетевая папка не найдена");
        QTest::newRow("121") << 121 << QStringLiteral("устройство или сетевой диск не ответили вовремя");
        QTest::newRow("1231") << 1231 << QStringLiteral("сеть недоступна");
        QTest::newRow("1326") << 1326 << QStringLiteral("сетевая папка не приняла имя пользователя или пароль");
        QTest::newRow("1006") << 1006 << QStringLiteral("диск, на котором лежит файл, отключён");
        QTest::newRow("1167") << 1167 << QStringLiteral("диск, на котором лежит файл, отключён");
        const QString cloud = QStringLiteral("файл хранится в облаке, и получить его сейчас нельзя "
                                             "(программа синхронизации не запущена или нет сети)");
        QTest::newRow("362") << 362 << cloud;
        QTest::newRow("388") << 388 << cloud;
        QTest::newRow("384 (SMB1, no cloud file's)") << 384 << QStringLiteral("системная ошибка Windows с кодом 384");
        QTest::newRow("1920") << 1920 << QStringLiteral("Windows не может открыть этот файл (ссылка или облачный "
                                                        "файл, который недоступен)");
        QTest::newRow("1177") << 1177 << QStringLiteral("Windows не смогла поставить новый файл на место прежнего");
        QTest::newRow("998 (Wine's EIO)") << 998 << QStringLiteral("ошибка ввода-вывода");
        QTest::newRow("87") << 87 << QStringLiteral("система отвергла запрос (файловая система или устройство его не принимает)");
        QTest::newRow("50") << 50 << QStringLiteral("файловая система не поддерживает это действие");
        QTest::newRow("17") << 17 << QStringLiteral("файлы находятся на разных дисках");
        QTest::newRow("995") << 995 << QStringLiteral("действие прервано");
        QTest::newRow("1392") << 1392 << QStringLiteral("файловая система на диске повреждена");
        QTest::newRow("unknown") << 4321 << QStringLiteral("системная ошибка Windows с кодом 4321");
    }
    void windowsErrorsHaveReasons()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("d.bin"), QByteArray("abc"));
        WindowsFaults::arm(Call::CreateFile, How::Fail, QStringLiteral("d.bin"), DWORD(error));
        QCOMPARE(errorOf([&] { fileDigest(data, Algorithm::Md5); }),
                 QStringLiteral("Не удалось открыть файл «%1»: %2").arg(data, reason));
    }

    // The program ends while a save hangs (a dead network share): by exit(),
    // or by the end of the user's session, after which Windows ends the
    // process without running exit handlers. Either way the temporary file
    // goes, and the old checksum file stays.
    void endingWhileASaveHangs_data()
    {
        QTest::addColumn<bool>("session");
        QTest::newRow("exit()") << false;
        QTest::newRow("end of session") << true;
    }
    void endingWhileASaveHangs()
    {
        QFETCH(bool, session);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        QProcess child;
        child.setReadChannel(QProcess::StandardOutput);
        child.start(QCoreApplication::applicationFilePath(),
                    {session ? QStringLiteral("--save-and-end-session") : QStringLiteral("--save-and-exit"),
                     QDir::toNativeSeparators(dir.path(QString()))});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(60000), child.readAllStandardError().constData());
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("stuck"));
        if (session) {
            QCOMPARE(dir.entries().size(), 2); // the temporary file, with the save stuck
            HWND window = nullptr;
            QVERIFY(QTest::qWaitFor([&] {
                window = FindWindowW(nullptr, reinterpret_cast<const wchar_t *>(kSessionWindow.utf16()));
                return window != nullptr;
            }, 30000));
            DWORD_PTR answer = 0;
            QVERIFY(SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000, &answer));
            QVERIFY(SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 10000, &answer));
            const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(child.processId()));
            QVERIFY(process);
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 10000);
            CloseHandle(process);
        }
        QVERIFY(child.waitForFinished(30000));
        QVERIFY(QTest::qWaitFor([&] { return dir.entries().size() == 1; }, 5000));
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
        QCOMPARE(TestFolder::read(target), kOld);
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--save-and-exit") == 0)
        return saveAndGetStuck(argc, argv, QString::fromLocal8Bit(argv[2]), false);
    if (argc == 3 && qstrcmp(argv[1], "--save-and-end-session") == 0)
        return saveAndGetStuck(argc, argv, QString::fromLocal8Bit(argv[2]), true);
    QCoreApplication app(argc, argv);
    TestWindowsFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsfiles.moc"
