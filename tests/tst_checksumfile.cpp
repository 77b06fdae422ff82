/*
 * Checks how one-line checksum files are read and saved, against real files in folders made for
 * each test. The reading half feeds byte contents to readChecksumFile and compares the name and
 * hash it splits out; the saving half aims writeChecksumFile at ordinary, linked, protected or
 * unusual targets, then compares the error text, the bytes left and the folder's listing. That
 * listing is how a forgotten temporary file shows. Tests share constants but no changing state, so
 * they can run alone. Where one changes permissions, limits or flags, it puts them back before a
 * comparison that could leave the function early.
 */
#include "ChecksumFile.h"
#include "Errors.h"
#include "FileSystem.h"
#include "TestFiles.h"

#include <QRegularExpression>
#include <QtTest>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>

#include <sys/wait.h>
#include <thread>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#endif

using namespace sumvera;

namespace {

// The content that stands at the name before a save, 47 bytes with its line break. It differs in
// length and text from kNewBytes, so a comparison tells whether a save left the old file alone,
// replaced it, or mixed the two.
const QByteArray kOld("SHA1:0123456789012345678901234567890123456789\r\n");
// The line given to writeChecksumFile, without a line break: 7 characters of "SHA256:" and 64 of
// hash. The writer adds CR LF itself, so the bytes expected on disk, kNewBytes, are 71 + 2 = 73.
const QString kNewLine = QStringLiteral("SHA256:") + QString(64, QLatin1Char('c'));
const QByteArray kNewBytes = kNewLine.toLatin1() + "\r\n";

#ifdef Q_OS_UNIX
// Opens a folder to every user, for a test that saves as "nobody"; closed
// again however the test ends.
struct OpenToAll
{
    // The mode is set by number because it may carry the sticky bit, as in 01777. The path is kept
    // in its encoded form, so the destructor can give the same bytes to chmod.
    explicit OpenToAll(const QString &folder, mode_t mode = 0777)
        : m_folder(QFile::encodeName(folder))
    {
        ::chmod(m_folder.constData(), mode);
    }
    // Sets a fixed 0700, not the mode the folder had before. The owner gets back full access and
    // everyone else loses it, also when a QCOMPARE or QSKIP returns from the middle of a test.
    ~OpenToAll() { ::chmod(m_folder.constData(), 0700); }
    // A copy would close the folder when it goes out of scope, while the first object's test still
    // counts on it being open.
    OpenToAll(const OpenToAll &) = delete;
    OpenToAll &operator=(const OpenToAll &) = delete;

private:
    QByteArray m_folder;
};
#endif

#ifdef Q_OS_LINUX
// chattr +i / -i; false where the file system has no such flag.
bool setImmutable(const QByteArray &file, bool on)
{
    // O_NONBLOCK keeps the open from waiting if the name is a FIFO without a writer. Read access
    // is enough here, since the flags are changed by ioctl and not by writing to the file.
    const int fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The flags are read first and written back whole, so that flags other than the immutable one
    // stay as they were. If the read failed, the value worked out here goes nowhere, because the
    // next line tests done before its ioctl.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

QByteArray attribute(const QByteArray &file, const char *name)
{
    QByteArray value(4096, Qt::Uninitialized);
    const ssize_t size = ::getxattr(file.constData(), name, value.data(), static_cast<size_t>(value.size()));
    return size < 0 ? QByteArray("<none>") : value.left(size);
}
#endif

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills a table, and the slot of the same name without the ending runs once for each row,
// fetching the columns by name. A new column therefore has to be added in both.
class TestChecksumFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The suffix goes after the existing extension instead of replacing it, and a space at the end
    // of the name survives, since "f" and "f " are different files on many systems.
    void nameAppendsToTheWholePath()
    {
        QCOMPARE(checksumFileName(QStringLiteral("/d/f.iso")), QStringLiteral("/d/f.iso.checksum"));
        QCOMPARE(checksumFileName(QStringLiteral("/d/f ")), QStringLiteral("/d/f .checksum"));
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hash");
        // Together with the 4 bytes of "MD5:" this makes a line of exactly kMaxChecksumLineBytes,
        // the longest one the reader accepts.
        const QString megabyte(kMaxChecksumLineBytes - 4, QLatin1Char('a'));
        QTest::newRow("CRLF") << QByteArray("SHA256:ab12\r\n") << QStringLiteral("SHA256") << QStringLiteral("ab12");
        QTest::newRow("LF") << QByteArray("MD5:ab12\n") << QStringLiteral("MD5") << QStringLiteral("ab12");
        QTest::newRow("no line break") << QByteArray("SHA1:ab12") << QStringLiteral("SHA1") << QStringLiteral("ab12");
        QTest::newRow("second line ignored") << QByteArray("MD5:1\r\nSHA1:2\r\n") << QStringLiteral("MD5") << QStringLiteral("1");
        // The first colon is the one that splits: "a:b:c:" gives the name "a" and keeps the later
        // colons in the hash. A line without a colon, as in the next row, is all hash and has an
        // empty name.
        QTest::newRow("several colons") << QByteArray("a:b:c:") << QStringLiteral("a") << QStringLiteral("b:c:");
        QTest::newRow("no colon") << QByteArray("just a hash\r\n") << QString() << QStringLiteral("just a hash");
        QTest::newRow("name only") << QByteArray("SHA256:\r\n") << QStringLiteral("SHA256") << QString();
        QTest::newRow("empty file") << QByteArray() << QString() << QString();
        // An empty first line is a result, not something to skip: the "MD5:x" below it must not be
        // picked up.
        QTest::newRow("only a line break") << QByteArray("\r\nMD5:x") << QString() << QString();
        // A carriage return is dropped wherever it stands and never ends a line, so "a\rb\r"
        // becomes "ab".
        QTest::newRow("CR alone is dropped") << QByteArray("MD5:a\rb\r") << QStringLiteral("MD5") << QStringLiteral("ab");
        QTest::newRow("not trimmed") << QByteArray(" MD5 : ab \r\n") << QStringLiteral(" MD5 ") << QStringLiteral(" ab ");
        QTest::newRow("BOM stays in the name") << QByteArray("\xef\xbb\xbfSHA1:ab\r\n") << QStringLiteral("\ufeffSHA1") << QStringLiteral("ab");
        QTest::newRow("UTF-8") << QByteArray("MD5:хеш\r\n") << QStringLiteral("MD5") << QStringLiteral("хеш");
        // Each undecodable byte turns into one U+FFFD, so damage stays visible and cannot pass for
        // a shorter valid hash. The literal is split before "b" because b is a hex digit and would
        // otherwise be read as part of the \xfe escape.
        QTest::newRow("invalid UTF-8") << QByteArray("MD5:a\xff\xfe" "b") << QStringLiteral("MD5") << QStringLiteral("a\ufffd\ufffdb");
        // The first two bytes of a three-byte character, with the file ending there. A decoder
        // that holds back an unfinished sequence has to give it out at the end of the line, here
        // as two U+FFFD, or the damage would vanish.
        QTest::newRow("unfinished sequence at the end") << QByteArray("MD5:ab\xe2\x82") << QStringLiteral("MD5") << QStringLiteral("ab\ufffd\ufffd");
        QTest::newRow("Latin-1 at the end") << QByteArray("MD5:caf\xe9\r\n") << QStringLiteral("MD5") << QStringLiteral("caf\ufffd");
        // The length 7 is given because the constructor would otherwise stop at the NUL and the
        // row would test plain "MD5:a".
        QTest::newRow("NUL bytes") << QByteArray("MD5:a\0b", 7) << QStringLiteral("MD5") << QStringLiteral("a\ufffdb");
        // Notepad's «Юникод»: UTF-16 with its byte-order mark, which stays a
        // character as in UTF-8.
        const QString notepad = QStringLiteral("\ufeffSHA256:ab12\r\nMD5:x\r\n");
        enum Order { LE, BE };
        // Writes each 16-bit unit as two bytes in the order asked for: "M" (U+004D) gives 4D 00
        // for LE and 00 4D for BE. The mark U+FEFF goes through the same way and comes out as FF
        // FE or FE FF, which is what tells the reader the encoding.
        const auto utf16 = [](const QString &text, Order order) {
            QByteArray bytes;
            for (const QChar c : text) {
                const char low = char(c.unicode() & 0xff), high = char(c.unicode() >> 8);
                bytes += order == LE ? low : high;
                bytes += order == LE ? high : low;
            }
            return bytes;
        };
        QTest::newRow("UTF-16 LE") << utf16(notepad, LE) << QStringLiteral("\ufeffSHA256")
                                   << QStringLiteral("ab12");
        QTest::newRow("UTF-16 BE") << utf16(notepad, BE) << QStringLiteral("\ufeffSHA256")
                                   << QStringLiteral("ab12");
        // Ċ is 0A 01 in UTF-16 LE: a byte 0A, but no line feed.
        QTest::newRow("UTF-16 LE, a unit with byte 0A") << utf16(QStringLiteral("\ufeffMD5:Ċ\u0100я"), LE)
                                                         << QStringLiteral("\ufeffMD5") << QStringLiteral("Ċ\u0100я");
        // A NUL unit is replaced just as a NUL byte is in the UTF-8 row. The zero bytes that
        // belong to ordinary UTF-16 letters must not be, so the replacement has to happen on
        // decoded characters.
        QTest::newRow("UTF-16 BE, NUL and no line break") << utf16(QStringLiteral("\ufeffMD5:a") + QChar(0) + QStringLiteral("b"), BE)
                                                           << QStringLiteral("\ufeffMD5") << QStringLiteral("a\ufffdb");
        // The lone byte after the last whole unit cannot be decoded and becomes a single U+FFFD
        // instead of being dropped.
        QTest::newRow("UTF-16 LE, half a unit at the end") << utf16(QStringLiteral("\ufeffMD5:ab"), LE) + 'c'
                                                            << QStringLiteral("\ufeffMD5") << QStringLiteral("ab\ufffd");
        // FF begins the UTF-16 LE mark, but the file ends before a second byte can confirm it. The
        // content then counts as UTF-8, where FF is invalid, and with no colon the result is all
        // hash.
        QTest::newRow("one byte") << QByteArray("\xff") << QString() << QStringLiteral("\ufffd");
        // Here the second byte is 0A and not FE, so there is no mark. The byte held back while
        // waiting for it must still be searched for a line break, or "MD5:1" would join the first
        // line.
        QTest::newRow("only a BOM's first byte, then a line") << QByteArray("\xff\nMD5:1") << QString() << QStringLiteral("\ufffd");
        // The name alone is 100000 bytes, so the colon and the line feed are found far from the
        // start of the file, and the name has to be put together from whatever reads came before.
        QTest::newRow("line across read chunks") << QByteArray(100000, 'x') + ":y\nz" << QString(100000, QLatin1Char('x')) << QStringLiteral("y");
        // The limit counts the line's own bytes, not its line break.
        QTest::newRow("1 MiB line, LF") << "MD5:" + megabyte.toLatin1() + "\n" << QStringLiteral("MD5") << megabyte;
        QTest::newRow("1 MiB line, CR LF") << "MD5:" + megabyte.toLatin1() + "\r\n" << QStringLiteral("MD5") << megabyte;
    }
    // Reads each content with the default read size first and checks it against the table, then
    // repeats with tiny reads and checks against that first result.
    void reading()
    {
        QFETCH(QByteArray, content);
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("f.checksum"), content);
        const ChecksumLine line = readChecksumFile(file);
        QTEST(line.name, "name");
        QTEST(line.hash, "hash");
        // The same in reads of a byte or three: a line break, a byte-order
        // mark or a UTF-16 unit split between reads.
        if (content.size() > 200000)
            return;
        // The third argument is the size of one read. At 1 byte each pair is split: CR from LF, FF
        // from FE, the two halves of a unit. At 3 bytes the UTF-16 units fall alternately whole
        // and split. The two rows of a mebibyte are left out above, as a read for each byte would
        // take too long.
        for (const qint64 chunk : {1, 3}) {
            const ChecksumLine piecewise = readChecksumFile(file, nullptr, chunk);
            QCOMPARE(piecewise.name, line.name);
            QCOMPARE(piecewise.hash, line.hash);
        }
    }

    void readingErrors_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message"); // %1: the file
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("Не удалось открыть файл «%1»: нет такого файла или папки");
        QTest::newRow("line over 1 MiB") << QStringLiteral("huge")
                                         << QStringLiteral("Не удалось прочитать файл «%1»: первая строка длиннее 1\u00a0048\u00a0576 байт: это не файл с hash-суммой");
#ifdef Q_OS_UNIX
        // Opened without waiting for a writer, and refused.
        QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("Не удалось открыть файл «%1»: ") + reason::kNotRegular;
#endif
    }
    void readingErrors()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        TestFolder dir;
        const QString file = dir.path(QStringLiteral("f.checksum"));
        // 4 + (limit - 3) is one byte over the limit, the smallest line that must be refused. With
        // the accepted row of exactly the limit in reading_data, this pins the boundary from both
        // sides.
        if (what == QLatin1String("huge"))
            dir.write(QStringLiteral("f.checksum"), "MD5:" + QByteArray(kMaxChecksumLineBytes - 3, 'a') + "\r\n");
#ifdef Q_OS_UNIX
        // Nobody opens the other end of this FIFO. A reader that opened it in the ordinary
        // blocking way would hang here and the test would never return.
        if (what == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
        // The whole message is compared, path included, so a change of wording in the program has
        // to be made in the table too.
        QCOMPARE(errorOf([&] { readChecksumFile(file); }), message.arg(file));
    }

    void readingStopsWhenCancelled()
    {
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("f.checksum"), QByteArray(300000, 'a'));
        TaskProgress progress;
        // Asks for the stop from inside the read, as soon as the first block is reported. That
        // makes the moment of cancelling the same on each run, with no second thread or timing
        // involved.
        progress.onBlock = [&](qint64) { progress.cancel.request(); };
        QVERIFY_THROWS_EXCEPTION(Cancelled, readChecksumFile(file, &progress));
        // Throwing alone would not show that the read stopped early, as it could throw after the
        // last byte. The file's 300000 bytes are below the line limit, so the refusal of long
        // lines cannot be what ended it.
        QVERIFY(progress.done.load() < 300000);
    }

    void writing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("bytes");
        const QString sha256 = QStringLiteral("SHA256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        // The sizes in these row names are the algorithm's name and colon, the hex digits, and CR
        // LF: 7 + 64 + 2 = 73, 5 + 40 + 2 = 47, 4 + 32 + 2 = 38.
        QTest::newRow("sha256 is 73 bytes") << sha256 << sha256.toLatin1() + "\r\n";
        QTest::newRow("sha1 is 47 bytes") << QStringLiteral("SHA1:da39a3ee5e6b4b0d3255bfef95601890afd80709")
                                          << QByteArray("SHA1:da39a3ee5e6b4b0d3255bfef95601890afd80709\r\n");
        QTest::newRow("md5 is 38 bytes") << QStringLiteral("MD5:d41d8cd98f00b204e9800998ecf8427e")
                                         << QByteArray("MD5:d41d8cd98f00b204e9800998ecf8427e\r\n");
        QTest::newRow("typed text as UTF-8") << QStringLiteral("MD5:хеш €") << QByteArray("MD5:\xd1\x85\xd0\xb5\xd1\x88 \xe2\x82\xac\r\n");
        // Exactly the reader's limit again, this time from the writing side: the writer must not
        // refuse a line that the reader would take.
        const QString longest = QStringLiteral("MD5:") + QString(kMaxChecksumLineBytes - 4, QLatin1Char('a'));
        QTest::newRow("the longest line the reader takes") << longest << longest.toLatin1() + "\r\n";
    }
    void writing()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, bytes);
        TestFolder dir;
        const QString file = dir.path(QStringLiteral("f.checksum"));
        // The old file is longer than most of the new lines, so a save that wrote over it without
        // cutting it would leave a tail of "o" and fail the comparison.
        dir.write(QStringLiteral("f.checksum"), QByteArray(500, 'o')); // replaced without asking
        writeChecksumFile(file, line);
        QCOMPARE(TestFolder::read(file), bytes);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
        const ChecksumLine back = readChecksumFile(file);
        // Reading back has to give the same line. Joining with a colon restores it because each
        // row has one, and the reader removes just the first.
        QCOMPARE(back.name + QLatin1Char(':') + back.hash, line);
    }

    // The program never writes a checksum file that it could not read back
    // as the same line.
    void linesThatWouldNotReadBackAreRefused_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");
        const QString unreadable = QStringLiteral("в hash-сумме есть перевод строки, нулевой знак (U+0000) или знаки, которых нет в Юникоде: "
                                                  "из файла она прочиталась бы иначе");
        QTest::newRow("one byte over the reader's limit")
            << QStringLiteral("MD5:") + QString(kMaxChecksumLineBytes - 3, QLatin1Char('a'))
            << QStringLiteral("строка длиннее 1\u00a0048\u00a0576 байт: такой файл с hash-суммой нельзя будет прочитать");
        // The reader would end the line at this line feed and return "ab", losing "cd". A carriage
        // return would be dropped, giving "abcd", and a NUL would come back as U+FFFD. None of
        // them equals the line that was to be saved.
        QTest::newRow("line feed inside") << QStringLiteral("MD5:ab\ncd") << unreadable;
        QTest::newRow("carriage return inside") << QStringLiteral("MD5:ab\rcd") << unreadable;
        // U+D83D is the first half of a pair and has no UTF-8 form of its own, so it could only be
        // stored as some other character.
        QTest::newRow("half a surrogate pair") << QStringLiteral("MD5:ab") + QChar(0xd83d) << unreadable;
        QTest::newRow("NUL inside") << QStringLiteral("MD5:ab") + QChar(0) + QStringLiteral("cd") << unreadable;
    }
    void linesThatWouldNotReadBackAreRefused()
    {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        // Both values are given in one call to arg, which fills %1 and %2 in a single pass. With
        // two calls in a row, a "%2" inside the folder's path would be filled in by mistake.
        QCOMPARE(errorOf([&] { writeChecksumFile(target, line); }),
                 QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(target, reason));
        // The refusal has to come before the old file is touched: its bytes are unchanged, and the
        // folder holds no half-made second file.
        QCOMPARE(TestFolder::read(target), kOld);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // Three bytes a character: "NAME.checksum" fits the file system's 255
    // bytes a name, but ".NAME.checksum.XXXXXX" would not.
    void longNamesSaveThroughAShortTemporaryName()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows counts a name's length in UTF-16 code units: a name this long needs a path over the 259 the "
              "program takes");
#endif
        TestFolder dir;
        // 80 characters of three bytes and the 9 of ".checksum" make 249 bytes, which fits in 255.
        // A temporary name built around it, with a dot in front and seven characters behind, would
        // need 257 and could not be created.
        const QString name = QString(80, QChar(0x20ac)) + QStringLiteral(".checksum");
        QCOMPARE(QFile::encodeName(name).size(), 249);
        const QString target = dir.path(name);
        // The program's own limit counts the characters of the whole path, not bytes. Checking it
        // first shows that a failure below would come from the temporary name and not from that
        // limit.
        QVERIFY(target.size() <= kMaxFileNameLength);
        dir.write(name, kOld);
        writeChecksumFile(target, kNewLine);
        QCOMPARE(TestFolder::read(target), kNewBytes);
        QCOMPARE(dir.entries(), QStringList{name});
    }

    void nameLengthLimit()
    {
        TestFolder dir;
        const QString base = dir.path(QString()) + QLatin1Char('/');
        // Fills the path up to exactly the limit, whatever the length of the test folder's own
        // path: with a base of 20 characters the name gets 239. One more "a" then makes the
        // shortest path that is refused.
        const QString ok = base + QString(kMaxFileNameLength - base.size(), QLatin1Char('a'));
        const QString tooLong = ok + QLatin1Char('a');
        QCOMPARE(ok.size(), 259);
        // With a very short base the name itself would pass 255 characters, and the file system
        // would refuse it before the program's limit mattered. The saving part is then left out,
        // and the refusal below is still checked.
        if (ok.size() - base.size() <= 255) { // the file system's own limit on one name
            writeChecksumFile(ok, QStringLiteral("MD5:x"));
            QCOMPARE(readChecksumFile(ok).hash, QStringLiteral("x"));
        }
        QCOMPARE(errorOf([&] { writeChecksumFile(tooLong, QStringLiteral("MD5:x")); }),
                 QStringLiteral("Не удалось сохранить файл «%1»: путь к файлу длиннее 259 знаков").arg(tooLong));
        // The refusal must come before anything is created. Reading such a path fails as well, so
        // the two directions agree on which paths exist for the program.
        QVERIFY(!QFile::exists(tooLong));
        QVERIFY_THROWS_EXCEPTION(FileError, readChecksumFile(tooLong));
    }

#ifdef Q_OS_WIN
    // A checksum file the user protected (the read-only attribute) refuses
    // to be opened for writing, as one that another program holds without
    // sharing it: the save is refused before anything is written.
    void windowsProtectedOrHeldFileIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only attribute") << QStringLiteral("read-only") << QStringLiteral("нет прав доступа");
        QTest::newRow("held by another program") << QStringLiteral("held") << QStringLiteral("файл занят другой программой");
    }
    void windowsProtectedOrHeldFileIsRefused()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const std::wstring name = exactWideName(target);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (how == QLatin1String("read-only")) {
            QVERIFY(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
        } else {
            // Sharing is granted for reading alone, so while this handle is open, another open
            // that asks to write fails with a sharing violation. That stands in for a second
            // program using the file.
            held = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            QVERIFY(held != INVALID_HANDLE_VALUE);
        }
        // The error is kept and compared later. QCOMPARE returns from the function when it fails,
        // and the open handle or the read-only attribute would then stay and get in the way of
        // removing the folder.
        const QString error = errorOf([&] { writeChecksumFile(target, kNewLine); });
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        QCOMPARE(error, QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(target, reason));
        QCOMPARE(TestFolder::read(target), kOld);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // The save replaces the name in the data file's folder and never follows
    // a link there: a link to a file elsewhere gives way to the new file, and
    // a link to a folder (which Windows cannot put a file in the place of) is
    // refused as a folder.
    void windowsLinksAtTheNameAreNotFollowed_data()
    {
        QTest::addColumn<bool>("toFolder");
        QTest::newRow("link to a file elsewhere") << false;
        QTest::newRow("link to a folder elsewhere") << true;
    }
    void windowsLinksAtTheNameAreNotFollowed()
    {
        QFETCH(bool, toFolder);
        TestFolder outside;
        const QString victim = outside.write(QStringLiteral("victim"), kOld);
        // Stays empty throughout. If a save went through the folder link, its file would turn up
        // here, which the last check of the test looks for.
        QVERIFY(QDir().mkdir(outside.path(QStringLiteral("folder"))));
        TestFolder dir;
        const QString target = dir.path(QStringLiteral("f.checksum"));
        const QString linked = toFolder ? outside.path(QStringLiteral("folder")) : victim;
        // Wine's CreateSymbolicLinkW says it made the link and makes none.
        if (!CreateSymbolicLinkW(exactWideName(target).c_str(), exactWideName(linked).c_str(),
                                 (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | 0x2 /* unprivileged */)
            || GetFileAttributesW(exactWideName(target).c_str()) == INVALID_FILE_ATTRIBUTES)
            QSKIP("no symbolic link can be made here (it takes developer mode or the right to, and Wine makes none)");

        const QString error = errorOf([&] { writeChecksumFile(target, kNewLine); });
        // The two kinds of link end differently, but the checks after this branch hold for both:
        // one entry at the name, and nothing changed outside.
        if (toFolder) {
            QCOMPARE(error, QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(target, reason::kIsFolder));
        } else {
            QCOMPARE(error, QStringLiteral("<no error>"));
            QVERIFY(!QFileInfo(target).isSymLink());
            QCOMPARE(TestFolder::read(target), kNewBytes);
        }
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
        QCOMPARE(TestFolder::read(victim), kOld);
        // Hidden and system entries are not in this listing, but a followed link would have left
        // an ordinary f.checksum here.
        QCOMPARE(QDir(outside.path(QStringLiteral("folder"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }

    // ReplaceFileW gives the new file the old one's attributes.
    void windowsSaveKeepsTheAttributes()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const std::wstring name = exactWideName(target);
        // Hidden is the attribute the test watches. A newly created file does not have it, so
        // finding it after the save means it was carried over from the old file.
        QVERIFY(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
        writeChecksumFile(target, kNewLine);
        QCOMPARE(TestFolder::read(target), kNewBytes);
        // The mask leaves the archive bit out of the comparison, and has read-only in it to show
        // that the save did not add that one: the result must be hidden alone.
        QCOMPARE(GetFileAttributesW(name.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
                 DWORD(FILE_ATTRIBUTE_HIDDEN));
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }
#endif

    // A save that fails never costs the user the checksum file they had, and
    // leaves nothing behind.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("target is a folder") << QStringLiteral("folder") << reason::kIsFolder;
        // The folder's real path is not known while the table is filled, since each row gets its
        // own folder later. "GONE" marks the place and the test puts the path in.
        QTest::newRow("folder is missing") << QStringLiteral("no-folder") << QStringLiteral("папки «GONE» нет");
#ifdef Q_OS_UNIX
        QTest::newRow("write fails part-way") << QStringLiteral("fsize") << QStringLiteral("файл слишком большой");
        QTest::newRow("read-only folder and file") << QStringLiteral("read-only") << QStringLiteral("нет прав доступа");
        QTest::newRow("read-only folder, checksum is a link") << QStringLiteral("read-only link") << QStringLiteral("нет прав доступа");
#endif
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        TestFolder dir;
        // The file the save is aimed at, with the content it must keep.
        const QString target = dir.path(QStringLiteral("f.checksum"));
        // The path whose content must survive the failed save. It is the target itself in the
        // simple cases, a file inside it when the target is a folder, and the link's destination
        // when the target is a link.
        QString kept = target;
        if (how == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(target));
            kept = dir.write(QStringLiteral("f.checksum/inside"), kOld);
        } else if (how == QLatin1String("no-folder")) {
            kept.clear(); // nothing there to keep; nothing may be created
        } else if (how == QLatin1String("read-only link")) {
            kept = dir.write(QStringLiteral("elsewhere"), kOld);
            // The link is relative, so it leads to "elsewhere" in the same folder. Reading that
            // file afterwards shows whether the save wrote through the link.
            QVERIFY(QFile::link(QStringLiteral("elsewhere"), target));
        } else {
            dir.write(QStringLiteral("f.checksum"), kOld);
        }
        const QString aimedAt = how == QLatin1String("no-folder") ? dir.path(QStringLiteral("gone/f.checksum")) : target;
        // Taken after the case is set up and compared at the end, so the test needs no list of its
        // own for each case, and a folder created by the save would be noticed too.
        const QStringList before = dir.entries();
        const QString expected = QStringLiteral("Не удалось сохранить файл «%1»: %2")
                                     .arg(aimedAt, QString(reason).replace(QLatin1String("GONE"), dir.path(QStringLiteral("gone"))));

        if (how == QLatin1String("folder") || how == QLatin1String("no-folder")) {
            QCOMPARE(errorOf([&] { writeChecksumFile(aimedAt, kNewLine); }), expected);
        }
#ifdef Q_OS_UNIX
        else if (how == QLatin1String("fsize")) {
            // Files may grow to 16 bytes: the new content cannot be written.
            struct rlimit saved {};
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it
            // lets the write fail with EFBIG, the error whose reason this row expects.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = saved;
            // Just the soft limit is lowered. The hard one stays, so the process may raise the
            // soft limit again without being root. Of the 73 new bytes at most 16 fit, so the
            // failure comes after part has been written.
            small.rlim_cur = 16;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            // Limit and handler are put back before the comparison: a failing QCOMPARE writes to
            // the test log and returns, and with the limit in force the log and later tests would
            // suffer.
            const QString error = errorOf([&] { writeChecksumFile(target, kNewLine); });
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
            QCOMPARE(error, expected);
        } else {
            // No new file can be made in the folder, so the file would be
            // rewritten in place; a file the user cannot write is refused,
            // and a symbolic link is never written through.
            const QString folder = dir.path(QString());
            // Leaves reading and entering the folder but no writing, for the owner and for others.
            // Others are included because the save may run as a different user when the tests are
            // started by root.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
            // Root passes over permission bits, so the save has to run without root. The
            // comparison is inside the callback because a yes or no is all that comes back: 1 for
            // the expected error, 0 for something else, below 0 if it could not be run.
            const int refused =
                withoutRoot([&] { return errorOf([&] { writeChecksumFile(target, kNewLine); }) == expected; });
            // Write permission returns before the checks that may leave the function, otherwise
            // the files in the folder could not be removed.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            if (refused < 0)
                QSKIP("running as root, and no process without root could be started");
            QCOMPARE(refused, 1);
        }
#endif
        if (!kept.isEmpty())
            QCOMPARE(TestFolder::read(kept), kOld);
        QCOMPARE(dir.entries(), before); // no temporary file left behind
    }

#ifdef Q_OS_UNIX
    // The save replaces the name in the data file's folder, whatever stood
    // there: a link is replaced, never followed.
    void saveReplacesWhatStandsAtTheName_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("link to a file elsewhere") << QStringLiteral("link");
        QTest::newRow("dangling link") << QStringLiteral("dangling");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
    }
    void saveReplacesWhatStandsAtTheName()
    {
        QFETCH(QString, what);
        TestFolder outside;
        const QString victim = outside.write(QStringLiteral("authorized_keys"), kOld);
        // Where the dangling link points. Opening the link to create a file would make this one,
        // in a folder the save was never aimed at.
        const QString missing = outside.path(QStringLiteral("created"));
        TestFolder dir;
        const QString target = dir.path(QStringLiteral("f.checksum"));
        if (what == QLatin1String("link"))
            QVERIFY(QFile::link(victim, target));
        else if (what == QLatin1String("dangling"))
            QVERIFY(QFile::link(missing, target));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);

        writeChecksumFile(target, kNewLine);
        // isFile looks through a link and would be true for one that leads to a file, so the link
        // itself has to be ruled out separately.
        QVERIFY(QFileInfo(target).isFile() && !QFileInfo(target).isSymLink());
        QCOMPARE(TestFolder::read(target), kNewBytes);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
        QCOMPARE(TestFolder::read(victim), kOld);
        // Covers the dangling case, where the victim would be untouched even if the link had been
        // followed: "created" would then appear in this listing.
        QCOMPARE(outside.entries(), QStringList{QStringLiteral("authorized_keys")});
    }

    // The new file takes the old one's place with what the old one carried:
    // permission bits (never set-group-ID), owner and group (root may keep
    // them), extended attributes and the ACL.
    void saveKeepsWhatTheOldFileCarried()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const QByteArray name = QFile::encodeName(target);
        const bool root = ::geteuid() == 0;
        if (root)
            QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        // Set after the change of owner, because chown can clear the set-group-ID bit. That bit is
        // there to show that the save does not carry it over.
        QCOMPARE(::chmod(name.constData(), 02640), 0);
#ifdef Q_OS_LINUX
        // The result is kept instead of checked: some file systems have no such attributes, and
        // the checks of mode and owner are still worth making there.
        const bool attributes = ::setxattr(name.constData(), "user.sumvera.origin", "kept", 4, 0) == 0;
        const bool acl = attributes && QProcess::execute(QStringLiteral("setfacl"), {QStringLiteral("-m"),
                                                                                      QStringLiteral("u:65534:rw"), target}) == 0;
        const QByteArray aclBefore = attribute(name, "system.posix_acl_access");
#endif
        // Read after setfacl, which can change the group bits: with an ACL they show its mask.
        // Granting "rw" to a user on a 0640 file makes the mask rw, and the mode then reads 0660.
        // Comparing with a fixed 0640 would fail.
        const mode_t modeBefore = [&] {
            struct stat st {};
            ::stat(name.constData(), &st);
            return st.st_mode;
        }();

        writeChecksumFile(target, kNewLine);
        QCOMPARE(TestFolder::read(target), kNewBytes);
        struct stat st {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        // The left side keeps the set-ID and sticky bits and the right side drops them, so the
        // comparison fails if the new file has any. A file that was 02640 must end as 0640.
        QCOMPARE(st.st_mode & 07777, modeBefore & 0777);
        if (root) {
            QCOMPARE(st.st_uid, uid_t(65534));
            QCOMPARE(st.st_gid, gid_t(65534));
        }
#ifdef Q_OS_LINUX
        // The skip stands after the checks that need no attributes, so those have already run and
        // can fail on each system.
        if (!attributes)
            QSKIP("this file system keeps no extended attributes");
        QCOMPARE(attribute(name, "user.sumvera.origin"), QByteArray("kept"));
        if (!acl)
            QSKIP("setfacl is missing (package acl), or this file system has no ACLs");
        QCOMPARE(attribute(name, "system.posix_acl_access"), aclBefore);
#endif
    }

    // A checksum file the user protected (read-only, another user's,
    // immutable) is refused, as opening it for writing would be, and stays
    // as it was.
    void protectedChecksumFileIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only") << QStringLiteral("read-only");
        QTest::newRow("another user's") << QStringLiteral("other user");
        QTest::newRow("immutable") << QStringLiteral("immutable");
    }
    void protectedChecksumFileIsRefused()
    {
        QFETCH(QString, how);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const QByteArray name = QFile::encodeName(target);
        const QString expected = QStringLiteral("Не удалось сохранить файл «%1»: нет прав доступа").arg(target);
        const auto refused = [&] { return errorOf([&] { writeChecksumFile(target, kNewLine); }) == expected; };
        const bool root = ::geteuid() == 0;
        // With the folder open to everyone, a new file could be made and put in the old one's
        // place without asking the old one. The refusal must therefore come from the checksum
        // file's own protection.
        const OpenToAll folder(dir.path(QString()));
        // Follows the result of withoutRoot: below 0 for not run, 1 for refused with the expected
        // text, 0 for any other outcome.
        int outcome = -1;
        if (how == QLatin1String("read-only")) {
            QCOMPARE(::chmod(name.constData(), 0444), 0);
            outcome = withoutRoot(refused);
        } else if (how == QLatin1String("other user")) {
            if (!root)
                QSKIP("a file of another user takes root to make");
            // Others may read the file but not write it, so to the process without root it is
            // another user's file.
            QCOMPARE(::chmod(name.constData(), 0644), 0); // root's own
            outcome = withoutRoot(refused);
        } else {
#ifdef Q_OS_LINUX
            if (!root)
                QSKIP("the immutable flag takes root to set");
            if (!setImmutable(name, true))
                QSKIP("this file system has no immutable flag");
            // Called directly and not through withoutRoot: the flag holds for root too, which is
            // what sets this case apart from the two based on permission bits.
            outcome = refused() ? 1 : 0;
            // Cleared before the outcome is checked, as a file with the flag set cannot be
            // deleted, not even by root.
            QVERIFY(setImmutable(name, false));
#else
            QSKIP("the immutable flag is Linux's");
#endif
        }
        if (outcome < 0)
            QSKIP("running as root, and no process without root could be started");
        QCOMPARE(outcome, 1);
        QCOMPARE(TestFolder::read(target), kOld);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // A sticky folder (as /tmp) lets a user create files but not replace
    // another user's, even one the user may write: the file is rewritten in
    // place, and stays its owner's.
    void stickyFolderRewritesInPlace()
    {
        if (::geteuid() != 0)
            QSKIP("a file of another user takes root to make");
        TestFolder dir;
        // 200 bytes, against 73 for the new content: a rewrite in place that forgot to cut the
        // file would leave 127 old bytes at the end.
        const QString target = dir.write(QStringLiteral("f.checksum"), QByteArray(200, 'o'));
        const QByteArray name = QFile::encodeName(target);
        QCOMPARE(::chmod(name.constData(), 0666), 0);
        // The leading 1 is the sticky bit: anyone may create files here, but renaming or deleting
        // one is left to its owner, the folder's owner and root. Putting a new file over the old
        // one thus fails for the saving user.
        const OpenToAll folder(dir.path(QString()), 01777);
        const int saved = withoutRoot([&] { return errorOf([&] { writeChecksumFile(target, kNewLine); }) == QStringLiteral("<no error>"); });
        if (saved < 0)
            QSKIP("no process without root could be started");
        QCOMPARE(saved, 1);
        QCOMPARE(TestFolder::read(target), kNewBytes);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
        // The owner tells the two ways of saving apart: a replaced file would belong to the user
        // who saved it, while one rewritten in place is still root's.
        QCOMPARE(QFileInfo(target).ownerId(), 0u);
    }

    // A folder the user cannot write to, holding a checksum file the user
    // can: the file is rewritten in place.
    void readOnlyFolderWritableFile()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), QByteArray(200, 'o'));
        // Others get read and write permission because the save may run as a user who does not own
        // the file.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther
                                                  | QFileDevice::WriteOther));
        const QString folder = dir.path(QString());
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther));
        // The exception is turned into false inside the callback, so that it does not have to
        // cross withoutRoot, which hands back a number.
        const int saved = withoutRoot([&] {
            try {
                writeChecksumFile(target, kNewLine);
                return true;
            } catch (const FileError &) {
                return false;
            }
        });
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (saved < 0)
            QSKIP("running as root, and no process without root could be started");
        QCOMPARE(saved, 1);
        QCOMPARE(TestFolder::read(target), kNewBytes);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // A file system without permission bits, owners or extended attributes,
    // through its FUSE driver: every save works, not just the first.
    void savesOnFileSystemsWithoutPermissions_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FAT (fusefat)") << QStringLiteral("fat");
        QTest::newRow("NTFS (ntfs-3g)") << QStringLiteral("ntfs");
    }
    void savesOnFileSystemsWithoutPermissions()
    {
        QFETCH(QString, kind);
        // The access check covers containers, where a process can be root and still have no usable
        // /dev/fuse.
        if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0)
            QSKIP("mounting through FUSE takes root and /dev/fuse here");
        const bool fat = kind == QLatin1String("fat");
        const QString make = fat ? QStringLiteral("mkfs.vfat") : QStringLiteral("mkntfs");
        const QString driver = fat ? QStringLiteral("fusefat") : QStringLiteral("ntfs-3g");
        if (QStandardPaths::findExecutable(make, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}).isEmpty()
            || QStandardPaths::findExecutable(driver).isEmpty())
            QSKIP("the file system's tools are missing (packages dosfstools and fusefat, ntfs-3g)");
        TestFolder dir;
        const QString image = dir.path(QStringLiteral("disk.img"));
        const QString mounted = dir.path(QStringLiteral("mounted"));
        QVERIFY(QDir().mkdir(mounted));
        QFile disk(image);
        // A plain file of 32 MiB serves as the disk. It is closed before the tool runs, so that
        // the tool finds it at its full size.
        QVERIFY(disk.open(QIODevice::WriteOnly) && disk.resize(32 << 20));
        disk.close();
        // mkntfs refuses a target that is not a block device unless -F is given, and -q leaves out
        // the slow pass that zeroes the disk.
        const QStringList makeArgs = fat ? QStringList{image} : QStringList{QStringLiteral("-F"), QStringLiteral("-q"), image};
        QProcess tool;
        tool.start(QStandardPaths::findExecutable(make, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")}), makeArgs);
        QVERIFY(tool.waitForFinished() && tool.exitCode() == 0);
        const QStringList mountArgs = fat ? QStringList{QStringLiteral("-o"), QStringLiteral("rw+"), image, mounted}
                                          : QStringList{image, mounted};
        tool.start(driver, mountArgs);
        QVERIFY(tool.waitForFinished() && tool.exitCode() == 0);
        // Declared after the test folder, so it runs before the folder's own clean-up, which could
        // not remove a mount point still in use. It also covers the early returns of the checks
        // below.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mounted}); });

        const QString target = mounted + QStringLiteral("/f.checksum");
        // The first save finds no file and creates one; the second and third have to deal with an
        // old file, whose permissions or attributes this file system cannot report. The lines
        // differ (32 times a, then b, then c), so a save that did nothing would be noticed.
        for (int save = 0; save < 3; ++save) {
            const QString line = QStringLiteral("MD5:%1").arg(QString(32, QLatin1Char(char('a' + save))));
            QCOMPARE(errorOf([&] { writeChecksumFile(target, line); }), QStringLiteral("<no error>"));
            QCOMPARE(TestFolder::read(target), line.toLatin1() + "\r\n");
        }
        // Hidden files are listed as well, since a forgotten temporary file with a dot in front
        // would not show otherwise.
        QCOMPARE(QDir(mounted).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("f.checksum")});
    }

    // Signals keep arriving while saves run one after another on a worker
    // thread, at every moment of a save: each ends the process, and none may
    // leave a temporary file, nor cost the checksum file its line.
    void signalStormLeavesNoTemporaryFile()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        // How long one save takes here: the signals are spread over it.
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20; ++i)
            writeChecksumFile(target, kNewLine);
        // Nanoseconds for 20 saves, divided by 20 and by 1000, give microseconds for one: 40 ms in
        // total is 40000000 / 20000 = 2000. The floor of 50 keeps the range of the random delay
        // above zero on a very fast disk.
        const qint64 saveMicroseconds = std::max<qint64>(clock.nsecsElapsed() / 20000, 50);
        constexpr int kRounds = 1000;
        int leftBehind = 0;
        int ended = 0;
        for (int round = 0; round < kRounds; ++round) {
            // Lets the child say when its signal handling is set up. A signal sent before that
            // would end it by the default action and test nothing.
            int ready[2];
            QCOMPARE(::pipe(ready), 0);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(ready[0]);
                std::signal(SIGTERM, SIG_DFL); // the test library's handler is not the program's
                setUpProcessSignals();
                // The saves run on a second thread while the main one waits, so a signal can
                // arrive at any point of a save. The thread is detached because the loop has no
                // end: the process ends with the signal.
                std::thread([&] {
                    for (;;) {
                        try {
                            writeChecksumFile(target, kNewLine);
                        } catch (const FileError &) {
                            // the signal came, and no save may begin any more
                        }
                    }
                }).detach();
                (void)!::write(ready[1], "r", 1);
                for (;;)
                    ::pause();
            }
            ::close(ready[1]);
            // Returns when the child's byte comes, or with end of file if the child died first.
            // The parent has closed its own writing end above, without which it would wait forever
            // for a dead child.
            char byte = 0;
            (void)!::read(ready[0], &byte, 1);
            ::close(ready[0]);
            ::usleep(static_cast<useconds_t>(QRandomGenerator::global()->bounded(3 * saveMicroseconds)));
            ::kill(child, SIGTERM);
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            // Counts the rounds in which the child was ended by SIGTERM itself. A child that left
            // through a normal exit or crashed is not counted, and the total then falls short of
            // kRounds.
            ended += WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
            const QStringList entries = dir.entries();
            // What is left over is removed after being counted, so one bad round adds 1 and does
            // not make the later rounds fail too.
            if (entries != QStringList{QStringLiteral("f.checksum")}) {
                ++leftBehind;
                for (const QString &name : entries) {
                    if (name != QLatin1String("f.checksum"))
                        QFile::remove(dir.path(name));
                }
            }
            // Whatever the moment of the signal, the file must hold one complete line. An empty
            // file or a part of a line fails here, with the content shown in the message.
            const QByteArray now = TestFolder::read(target);
            QVERIFY2(now == kOld || now == kNewBytes, now.constData());
        }
        qInfo("%d rounds, signals spread over %lld µs (three saves)", kRounds, static_cast<long long>(3 * saveMicroseconds));
        QCOMPARE(ended, kRounds);
        QCOMPARE(leftBehind, 0);
    }
#else
    // The slots exist on Windows too, so the report names each skipped test with its reason, and
    // where there is one, the test that covers the same ground there.
    void saveReplacesWhatStandsAtTheName() { QSKIP("POSIX links and FIFOs; Windows: windowsLinksAtTheNameAreNotFollowed"); }
    void saveKeepsWhatTheOldFileCarried() { QSKIP("POSIX permission bits, owner, extended attributes and ACLs; Windows: windowsSaveKeepsTheAttributes"); }
    void protectedChecksumFileIsRefused() { QSKIP("POSIX permissions and the immutable flag; Windows: windowsProtectedOrHeldFileIsRefused"); }
    void stickyFolderRewritesInPlace() { QSKIP("sticky folders and the rewrite in place are POSIX only"); }
    void readOnlyFolderWritableFile() { QSKIP("a folder that takes no new file: POSIX only; on Windows the save fails with the reason"); }
    void savesOnFileSystemsWithoutPermissions() { QSKIP("FUSE file systems are Linux's"); }
    void signalStormLeavesNoTemporaryFile() { QSKIP("POSIX signals"); }
#endif

    // A checksum file with a second name (a hard link, such as a backup
    // copy made with ln) keeps it: both names show the new line.
    void hardLinkedChecksumFileKeepsItsNames()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const QString other = dir.path(QStringLiteral("copy.checksum"));
        // From here both names lead to one file. Putting a new file in the place of the target
        // would separate them and leave the other name with the old line, so the save has to write
        // into the existing file.
        if (!hardLink(target, other))
            QSKIP("no hard link can be made here");
        writeChecksumFile(target, kNewLine);
        QCOMPARE(TestFolder::read(target), kNewBytes);
        // The decisive check: the target would show the new line either way, the second name does
        // so only if the file itself was rewritten.
        QCOMPARE(TestFolder::read(other), kNewBytes);
        QCOMPARE(dir.entries(), (QStringList{QStringLiteral("copy.checksum"), QStringLiteral("f.checksum")}));
    }

    // Every system error gets a Russian reason whatever the locale, never
    // the system's English text; one the program has no words for is named
    // by its number.
    void systemReasonsAreRussian_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("ENOSYS (FAT through FUSE)") << int(ENOSYS) << QStringLiteral("файловая система не поддерживает это действие");
        QTest::newRow("ENOTCONN (a dead FUSE mount)") << int(ENOTCONN) << reason::kConnectionLost;
        QTest::newRow("ETXTBSY") << int(ETXTBSY) << reason::kBusy;
        QTest::newRow("EBUSY (a mount point)") << int(EBUSY)
                                              << QStringLiteral("файл или папка заняты системой (например, на этом месте подключён другой диск)");
        QTest::newRow("EMFILE") << int(EMFILE) << reason::kTooManyFiles;
        // A number outside the known error codes, which must fall through to the general text with
        // the code in it.
        QTest::newRow("unknown") << 4321 << QStringLiteral("системная ошибка с кодом 4321");
    }
    void systemReasonsAreRussian()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QCOMPARE(systemReason(code), reason);
    }
    void everySystemErrorHasItsReason()
    {
        // ё is named separately because it lies outside the range а-я in Unicode.
        static const QRegularExpression cyrillic(QStringLiteral("[а-яё]"));
        // Codes in this range that the system does not use are tried as well: they must give the
        // text with the number, which is Russian too.
        for (int code = 1; code < 200; ++code) {
            const QString reason = systemReason(code);
            QVERIFY2(reason.contains(cyrillic), qPrintable(QString::number(code)));
            // Catches a reason with the system's own text added to it, which the search for a
            // Cyrillic letter would let through.
            QVERIFY2(!reason.contains(QString::fromLocal8Bit(std::strerror(code)), Qt::CaseInsensitive),
                     qPrintable(reason));
        }
    }
};

// Starts the tests with a core application and no window system, so they run without a display.
// The .moc include below is needed because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestChecksumFile)
#include "tst_checksumfile.moc"
