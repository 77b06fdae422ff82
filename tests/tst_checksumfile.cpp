#include "ChecksumFile.h"
#include "Errors.h"
#include "TestFiles.h"

#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace sumvera;

class TestChecksumFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("CRLF") << QByteArray("SHA256:ab12\r\n") << QStringLiteral("SHA256") << QStringLiteral("ab12");
        QTest::newRow("LF") << QByteArray("MD5:ab12\n") << QStringLiteral("MD5") << QStringLiteral("ab12");
        QTest::newRow("no line break") << QByteArray("SHA1:ab12") << QStringLiteral("SHA1") << QStringLiteral("ab12");
        QTest::newRow("second line ignored") << QByteArray("MD5:1\r\nSHA1:2\r\n") << QStringLiteral("MD5") << QStringLiteral("1");
        QTest::newRow("several colons") << QByteArray("a:b:c:") << QStringLiteral("a") << QStringLiteral("b:c:");
        QTest::newRow("no colon") << QByteArray("just a hash\r\n") << QString() << QStringLiteral("just a hash");
        QTest::newRow("name only") << QByteArray("SHA256:\r\n") << QStringLiteral("SHA256") << QString();
        QTest::newRow("empty file") << QByteArray() << QString() << QString();
        QTest::newRow("only a line break") << QByteArray("\r\nMD5:x") << QString() << QString();
        QTest::newRow("CR alone is dropped") << QByteArray("MD5:a\rb\r") << QStringLiteral("MD5") << QStringLiteral("ab");
        QTest::newRow("not trimmed") << QByteArray(" MD5 : ab \r\n") << QStringLiteral(" MD5 ") << QStringLiteral(" ab ");
        QTest::newRow("BOM stays in the name") << QByteArray("\xef\xbb\xbfSHA1:ab\r\n") << QStringLiteral("\ufeffSHA1") << QStringLiteral("ab");
        QTest::newRow("UTF-8") << QByteArray("MD5:хеш\r\n") << QStringLiteral("MD5") << QStringLiteral("хеш");
        QTest::newRow("invalid UTF-8") << QByteArray("MD5:a\xff\xfe" "b") << QStringLiteral("MD5") << QStringLiteral("a\ufffd\ufffdb");
        QTest::newRow("NUL bytes") << QByteArray("MD5:a\0b", 7) << QStringLiteral("MD5") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("line across read chunks") << QByteArray(5000, 'x') + ":y\nz" << QString(5000, QLatin1Char('x')) << QStringLiteral("y");
    }
    void reading()
    {
        QFETCH(QByteArray, content);
        TestFolder dir;
        const ChecksumLine line = readChecksumFile(dir.write(QStringLiteral("f.checksum"), content));
        QTEST(line.name, "name");
        QTEST(line.hash, "hash");
    }

    void readingErrors()
    {
        TestFolder dir;
        const QString missing = dir.path(QStringLiteral("gone.checksum"));
        try {
            readChecksumFile(missing);
            QFAIL("no error for a missing file");
        } catch (const FileError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Не удалось прочитать файл «%1»: ").arg(missing)), qPrintable(e.message()));
        }
        // A huge first line is not read whole into memory.
        const QString huge = dir.write(QStringLiteral("huge.checksum"), QByteArray(kMaxChecksumLineBytes + 10, 'a'));
        QVERIFY_THROWS_EXCEPTION(FileError, readChecksumFile(huge));
        // Exactly at the limit it is still a line.
        const QString atLimit = dir.write(QStringLiteral("limit.checksum"), QByteArray(kMaxChecksumLineBytes - 1, 'a') + '\n');
        QCOMPARE(readChecksumFile(atLimit).hash.size(), kMaxChecksumLineBytes - 1);
    }

    void writing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("bytes");
        const QString sha256 = QStringLiteral("SHA256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("sha256 is 73 bytes") << sha256 << sha256.toLatin1() + "\r\n";
        QTest::newRow("sha1 is 47 bytes") << QStringLiteral("SHA1:da39a3ee5e6b4b0d3255bfef95601890afd80709")
                                          << QByteArray("SHA1:da39a3ee5e6b4b0d3255bfef95601890afd80709\r\n");
        QTest::newRow("md5 is 38 bytes") << QStringLiteral("MD5:d41d8cd98f00b204e9800998ecf8427e")
                                         << QByteArray("MD5:d41d8cd98f00b204e9800998ecf8427e\r\n");
        QTest::newRow("typed text as UTF-8") << QStringLiteral("MD5:хеш €") << QByteArray("MD5:\xd1\x85\xd0\xb5\xd1\x88 \xe2\x82\xac\r\n");
    }
    void writing()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, bytes);
        TestFolder dir;
        const QString file = dir.path(QStringLiteral("f.checksum"));
        dir.write(QStringLiteral("f.checksum"), QByteArray(500, 'o')); // replaced without asking
        writeChecksumFile(file, line);
        QCOMPARE(TestFolder::read(file), bytes);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
        const ChecksumLine back = readChecksumFile(file);
        QCOMPARE(back.name + QLatin1Char(':') + back.hash, line);
        if (line.startsWith(QLatin1String("SHA256")))
            QCOMPARE(bytes.size(), 73);
    }

    void nameLengthLimit()
    {
        TestFolder dir;
        const QString base = dir.path(QString());
        const QString ok = base + QString(kMaxFileNameLength - base.size(), QLatin1Char('a'));
        const QString tooLong = ok + QLatin1Char('a');
        QCOMPARE(ok.size(), 259);
        if (ok.size() - base.size() <= 255) { // the file system's own limit on one name
            writeChecksumFile(ok, QStringLiteral("MD5:x"));
            QCOMPARE(readChecksumFile(ok).hash, QStringLiteral("x"));
        }
        try {
            writeChecksumFile(tooLong, QStringLiteral("MD5:x"));
            QFAIL("a name over 259 code units was accepted");
        } catch (const FileError &e) {
            QVERIFY(e.message().contains(QStringLiteral("259")));
        }
        QVERIFY(!QFile::exists(tooLong));
        QVERIFY_THROWS_EXCEPTION(FileError, readChecksumFile(tooLong));
    }

    // A save that fails never costs the user the checksum file they had.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("target is a folder") << QStringLiteral("folder");
        QTest::newRow("folder is missing") << QStringLiteral("no-folder");
#ifdef Q_OS_UNIX
        QTest::newRow("write fails part-way") << QStringLiteral("fsize");
        QTest::newRow("read-only folder") << QStringLiteral("read-only");
#endif
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, how);
        TestFolder dir;
        const QByteArray old("SHA1:0123456789012345678901234567890123456789\r\n");
        QString target = dir.write(QStringLiteral("f.checksum"), old);
        const QString line = QStringLiteral("SHA256:") + QString(64, QLatin1Char('c'));
        QStringList before = dir.entries();

        if (how == QLatin1String("folder")) {
            target = dir.path(QStringLiteral("g.checksum"));
            QVERIFY(QDir().mkdir(target));
            before = dir.entries();
            QVERIFY_THROWS_EXCEPTION(FileError, writeChecksumFile(target, line));
            QVERIFY(QFileInfo(target).isDir());
        } else if (how == QLatin1String("no-folder")) {
            QVERIFY_THROWS_EXCEPTION(FileError, writeChecksumFile(dir.path(QStringLiteral("nope/f.checksum")), line));
        }
#ifdef Q_OS_UNIX
        else if (how == QLatin1String("fsize")) {
            // Files may grow to 16 bytes: the new content cannot be written.
            struct rlimit saved {};
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = saved;
            small.rlim_cur = 16;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            bool failed = false;
            try {
                writeChecksumFile(target, line);
            } catch (const FileError &e) {
                failed = e.message().contains(target);
            }
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
            QVERIFY2(failed, "the write that could not complete did not raise an error naming the file");
        } else if (how == QLatin1String("read-only")) {
            // Searchable and readable by anyone, writable by no one but root.
            const QString folder = dir.path(QString());
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                      | QFileDevice::ReadOther | QFileDevice::ExeOther));
            const int refused = withoutRoot([&] {
                try {
                    writeChecksumFile(target, line);
                    return false;
                } catch (const FileError &e) {
                    return e.message().contains(target);
                }
            });
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            if (refused < 0)
                QSKIP("running as root, and no process without root could be started");
            QCOMPARE(refused, 1);
        }
#endif
        QCOMPARE(TestFolder::read(dir.path(QStringLiteral("f.checksum"))), old);
        QCOMPARE(dir.entries(), before); // no temporary file left behind
    }
};

QTEST_GUILESS_MAIN(TestChecksumFile)
#include "tst_checksumfile.moc"
