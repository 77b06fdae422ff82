#include "Digest.h"
#include "Errors.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QtTest>

#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace sumvera;

namespace {

QCryptographicHash::Algorithm qtAlgorithm(Algorithm a)
{
    switch (a) {
    case Algorithm::Sha256:
        return QCryptographicHash::Sha256;
    case Algorithm::Sha1:
        return QCryptographicHash::Sha1;
    case Algorithm::Md5:
        return QCryptographicHash::Md5;
    }
    return QCryptographicHash::Sha256;
}

const Algorithm kAll[] = {Algorithm::Sha256, Algorithm::Sha1, Algorithm::Md5};

} // namespace

class TestDigest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownAnswers_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QString>("digest");
        const QByteArray abc("abc");
        const QByteArray million(1000000, 'a');
        QTest::newRow("sha256 empty") << QByteArray() << 0 << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("sha1 empty") << QByteArray() << 1 << QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
        QTest::newRow("md5 empty") << QByteArray() << 2 << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        QTest::newRow("sha256 abc") << abc << 0 << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("sha1 abc") << abc << 1 << QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
        QTest::newRow("md5 abc") << abc << 2 << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
        QTest::newRow("sha256 million a") << million << 0 << QStringLiteral("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
        QTest::newRow("sha1 million a") << million << 1 << QStringLiteral("34aa973cd4c4daa4f61eeb2bdbad27316534016f");
        QTest::newRow("md5 million a") << million << 2 << QStringLiteral("7707d6ae4e027c70eea2a935c2296f21");
    }
    void knownAnswers()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, algorithm);
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("data"), content);
        QTEST(digestText(fileDigest(file, static_cast<Algorithm>(algorithm))), "digest");
    }

    // Sizes around the read block, where the reader thread hands over; the
    // reference is Qt's independent implementation.
    void blockBoundaries_data()
    {
        QTest::addColumn<qint64>("size");
        const qint64 b = kDigestBlockSize;
        for (qint64 size : {qint64(1), b - 1, b, b + 1, 2 * b, 3 * b + 1, 5 * b + 12345, 11 * b - 7})
            QTest::addRow("%lld", static_cast<long long>(size)) << size;
    }
    void blockBoundaries()
    {
        QFETCH(qint64, size);
        TestFolder dir;
        const QByteArray content = patternBytes(size);
        const QString file = dir.write(QStringLiteral("data"), content);
        for (Algorithm a : kAll) {
            const QByteArray expected = QCryptographicHash::hash(content, qtAlgorithm(a));
            QCOMPARE(fileDigest(file, a), expected);
        }
    }

    void digestTextIsLowercaseHex()
    {
        QCOMPARE(digestText(QByteArray::fromHex("00ff10ABcd")), QStringLiteral("00ff10abcd"));
        QCOMPARE(digestText(QByteArray()), QString());
    }

    void progressRisesToTheFileSize()
    {
        TestFolder dir;
        const qint64 size = 7 * kDigestBlockSize + 99;
        const QString file = dir.write(QStringLiteral("data"), patternBytes(size));
        DigestProgress progress;
        QList<qint64> seen;
        progress.onBlock = [&](qint64 done) { seen.append(done); };
        fileDigest(file, Algorithm::Sha256, &progress);
        QCOMPARE(progress.total.load(), size);
        QCOMPARE(progress.done.load(), size);
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.last(), size);
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY2(seen[i] > seen[i - 1], "progress went backwards or stood still");
    }

    void cancelStopsEarly_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::newRow("small file") << qint64(100);
        QTest::newRow("read ahead") << 40 * kDigestBlockSize;
    }
    void cancelStopsEarly()
    {
        QFETCH(qint64, size);
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("data"), patternBytes(size));
        DigestProgress progress;
        progress.onBlock = [&](qint64) { progress.cancel = true; };
        QVERIFY_THROWS_EXCEPTION(Cancelled, fileDigest(file, Algorithm::Sha1, &progress));
        QVERIFY(progress.done.load() <= kDigestBlockSize);

        DigestProgress already;
        already.cancel = true;
        QVERIFY_THROWS_EXCEPTION(Cancelled, fileDigest(file, Algorithm::Sha1, &already));
        QCOMPARE(already.done.load(), 0);
    }

    void cancelFromAnotherThread()
    {
        TestFolder dir;
        const QString file = dir.sparse(QStringLiteral("huge"), qint64(64) << 30);
        DigestProgress progress;
        std::thread stopper([&] {
            while (progress.done.load() < 8 * kDigestBlockSize)
                std::this_thread::yield();
            progress.cancel = true;
        });
        QVERIFY_THROWS_EXCEPTION(Cancelled, fileDigest(file, Algorithm::Md5, &progress));
        stopper.join();
        QVERIFY(progress.done.load() < progress.total.load());
    }

    void errorsNameTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason"); // part of the message
        QTest::newRow("missing") << QStringLiteral("missing.bin") << QString();
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("это папка");
#ifdef Q_OS_UNIX
        QTest::newRow("fifo") << QStringLiteral("fifo") << QStringLiteral("не обычный файл");
#endif
    }
    void errorsNameTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TestFolder dir;
        QDir().mkdir(dir.path(QStringLiteral("folder")));
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("fifo"))).constData(), 0600), 0);
#endif
        const QString path = dir.path(name);
        try {
            fileDigest(path, Algorithm::Sha256);
            QFAIL("no error");
        } catch (const FileError &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Не удалось открыть файл «%1»: ").arg(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY(e.message().size() > QStringLiteral("Не удалось открыть файл «%1»: ").arg(path).size());
        }
    }

    void pathIsTakenAsItIs()
    {
        TestFolder dir;
        dir.write(QStringLiteral(" spaced "), QByteArray("abc"));
        QCOMPARE(digestText(fileDigest(dir.path(QStringLiteral(" spaced ")), Algorithm::Md5)),
                 QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QVERIFY_THROWS_EXCEPTION(FileError, fileDigest(dir.path(QStringLiteral("spaced")), Algorithm::Md5));
    }

    void fileCutShortWhileReadIsAnError()
    {
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("data"), patternBytes(32 * kDigestBlockSize));
        DigestProgress progress;
        bool cut = false;
        progress.onBlock = [&](qint64) {
            if (!cut)
                cut = QFile::resize(file, 2 * kDigestBlockSize + 1);
        };
        try {
            fileDigest(file, Algorithm::Sha256, &progress);
            QFAIL("a digest of the truncated file was returned");
        } catch (const FileError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("стал короче")), qPrintable(e.message()));
            QVERIFY(e.message().contains(file));
        }
        QVERIFY(cut);
    }

#ifdef Q_OS_UNIX
    void fileRemovedWhileReadStillHashesWhatWasOpened()
    {
        TestFolder dir;
        const QByteArray content = patternBytes(6 * kDigestBlockSize);
        const QString file = dir.write(QStringLiteral("data"), content);
        DigestProgress progress;
        progress.onBlock = [&](qint64) { QFile::remove(file); };
        QCOMPARE(fileDigest(file, Algorithm::Sha1, &progress), QCryptographicHash::hash(content, QCryptographicHash::Sha1));
        QVERIFY(!QFile::exists(file));
    }

    void unreadableFile()
    {
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("secret"), QByteArray("x"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(dir.path(QString()), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ExeOther));
        const int refused = withoutRoot([&] {
            try {
                fileDigest(file, Algorithm::Sha256);
                return false;
            } catch (const FileError &e) {
                return e.message().startsWith(QStringLiteral("Не удалось открыть файл «%1»: ").arg(file));
            }
        });
        if (refused < 0)
            QSKIP("running as root, and no process without root could be started");
        QCOMPARE(refused, 1);
    }
#endif
};

QTEST_GUILESS_MAIN(TestDigest)
#include "tst_digest.moc"
