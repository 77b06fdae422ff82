#include "Digest.h"
#include "Errors.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#ifdef Q_OS_LINUX
#include <link.h>
#include <sys/mount.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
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

// A thread that is joined however the test function ends.
class JoinedThread
{
public:
    template<typename F>
    explicit JoinedThread(F f)
        : m_thread(std::move(f))
    {
    }
    ~JoinedThread() { m_thread.join(); }
    JoinedThread(const JoinedThread &) = delete;
    JoinedThread &operator=(const JoinedThread &) = delete;

private:
    std::thread m_thread;
};

} // namespace

class TestDigest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownAnswers_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Algorithm>("algorithm");
        QTest::addColumn<QString>("digest");
        const QByteArray abc("abc");
        const QByteArray million(1000000, 'a');
        QTest::newRow("sha256 empty") << QByteArray() << Algorithm::Sha256 << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("sha1 empty") << QByteArray() << Algorithm::Sha1 << QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
        QTest::newRow("md5 empty") << QByteArray() << Algorithm::Md5 << QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        QTest::newRow("sha256 abc") << abc << Algorithm::Sha256 << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        QTest::newRow("sha1 abc") << abc << Algorithm::Sha1 << QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
        QTest::newRow("md5 abc") << abc << Algorithm::Md5 << QStringLiteral("900150983cd24fb0d6963f7d28e17f72");
        QTest::newRow("sha256 million a") << million << Algorithm::Sha256 << QStringLiteral("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
        QTest::newRow("sha1 million a") << million << Algorithm::Sha1 << QStringLiteral("34aa973cd4c4daa4f61eeb2bdbad27316534016f");
        QTest::newRow("md5 million a") << million << Algorithm::Md5 << QStringLiteral("7707d6ae4e027c70eea2a935c2296f21");
    }
    void knownAnswers()
    {
        QFETCH(QByteArray, content);
        QFETCH(Algorithm, algorithm);
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("data"), content);
        QTEST(digestText(fileDigest(file, algorithm)), "digest");
    }

    // Sizes around the read block, where the reader thread hands over, read
    // both ways; the reference is Qt's independent implementation.
    void blockBoundaries_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<ReadAhead>("readAhead");
        const qint64 b = kDigestBlockSize;
        for (qint64 size : {qint64(1), b - 1, b, b + 1, 2 * b, 3 * b + 1, 5 * b + 12345, 11 * b - 7}) {
            QTest::addRow("%lld read ahead", static_cast<long long>(size)) << size << ReadAhead::On;
            QTest::addRow("%lld one thread", static_cast<long long>(size)) << size << ReadAhead::Off;
        }
    }
    void blockBoundaries()
    {
        QFETCH(qint64, size);
        QFETCH(ReadAhead, readAhead);
        TestFolder dir;
        const QByteArray content = patternBytes(size);
        const QString file = dir.write(QStringLiteral("data"), content);
        for (Algorithm a : kAlgorithms)
            QCOMPARE(fileDigest(file, a, nullptr, readAhead), QCryptographicHash::hash(content, qtAlgorithm(a)));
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
        TaskProgress progress;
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
        TaskProgress progress;
        progress.onBlock = [&](qint64) { progress.cancel.request(); };
        QVERIFY_THROWS_EXCEPTION(Cancelled, fileDigest(file, Algorithm::Sha1, &progress));
        QVERIFY(progress.done.load() <= kDigestBlockSize);

        TaskProgress already;
        already.cancel.request();
        QVERIFY_THROWS_EXCEPTION(Cancelled, fileDigest(file, Algorithm::Sha1, &already));
        QCOMPARE(already.done.load(), 0);
    }

    void cancelFromAnotherThread()
    {
        TestFolder dir;
        const QString file = dir.sparse(QStringLiteral("huge"), qint64(64) << 30);
        TaskProgress progress;
        std::atomic<bool> hashing{true};
        JoinedThread stopper([&] {
            // Waits for some progress, but never longer than the test may take.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (hashing && progress.done.load() < 8 * kDigestBlockSize && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            progress.cancel.request();
        });
        const auto hash = [&] {
            fileDigest(file, Algorithm::Md5, &progress);
            hashing = false;
        };
        QVERIFY_THROWS_EXCEPTION(Cancelled, hash());
        hashing = false;
        QVERIFY(progress.done.load() >= 8 * kDigestBlockSize);
        QVERIFY(progress.done.load() < progress.total.load());
    }

    // Every error names the file and says why, in the program's own words.
    void errorsNameTheFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing.bin") << QStringLiteral("нет такого файла или папки");
        QTest::newRow("missing folder") << QStringLiteral("nowhere/file") << QStringLiteral("нет такого файла или папки");
        // Windows says only that there is no such path.
#ifdef Q_OS_WIN
        QTest::newRow("path through a file") << QStringLiteral("plain/file") << QStringLiteral("нет такого файла или папки");
#else
        QTest::newRow("path through a file") << QStringLiteral("plain/file") << QStringLiteral("часть пути не является папкой");
#endif
        QTest::newRow("folder") << QStringLiteral("folder") << reason::kIsFolder;
#ifdef Q_OS_UNIX
        QTest::newRow("fifo") << QStringLiteral("fifo") << reason::kNotRegular;
        QTest::newRow("socket") << QStringLiteral("socket") << reason::kNotRegular;
#endif
    }
    void errorsNameTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TestFolder dir;
        dir.write(QStringLiteral("plain"), QByteArray("x"));
        QVERIFY(QDir().mkdir(dir.path(QStringLiteral("folder"))));
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(dir.path(QStringLiteral("fifo"))).constData(), 0600), 0);
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(sock >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = QFile::encodeName(dir.path(QStringLiteral("socket")));
        QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
        const int bound = ::bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        ::close(sock);
        QCOMPARE(bound, 0);
#endif
        const QString path = dir.path(name);
        QCOMPARE(errorOf([&] { fileDigest(path, Algorithm::Sha256); }),
                 QStringLiteral("Не удалось открыть файл «%1»: %2").arg(path, reason));
    }

    void pathIsTakenAsItIs()
    {
        TestFolder dir;
        dir.write(QStringLiteral(" spaced "), QByteArray("abc"));
        QCOMPARE(digestText(fileDigest(dir.path(QStringLiteral(" spaced ")), Algorithm::Md5)),
                 QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QVERIFY_THROWS_EXCEPTION(FileError, fileDigest(dir.path(QStringLiteral("spaced")), Algorithm::Md5));
    }

#ifdef Q_OS_WIN
    // Names reach Windows exactly: "d." is not "d" (which the usual path
    // rules would make of it), nor "d " (a trailing space), and names in any
    // script are wide characters all the way.
    void windowsNamesAreTakenExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("trailing dot") << QStringLiteral("d.");
        QTest::newRow("trailing space") << QStringLiteral("d ");
        QTest::newRow("Cyrillic and an emoji") << QStringLiteral("Файл \U0001F600.iso");
    }
    void windowsNamesAreTakenExactly()
    {
        QFETCH(QString, name);
        TestFolder dir;
        dir.write(QStringLiteral("d"), QByteArray("plain d"));
        const QString path = dir.path(name);
        const HANDLE file = CreateFileW(exactWideName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        QVERIFY(file != INVALID_HANDLE_VALUE);
        DWORD written = 0;
        QVERIFY(WriteFile(file, "abc", 3, &written, nullptr) && written == 3);
        CloseHandle(file);
        const QByteArray exact = digestText(fileDigest(path, Algorithm::Md5)).toLatin1();
        DeleteFileW(exactWideName(path).c_str()); // a name Qt cannot remove by itself
        QCOMPARE(exact, QByteArray("900150983cd24fb0d6963f7d28e17f72"));
        QCOMPARE(digestText(fileDigest(dir.path(QStringLiteral("d")), Algorithm::Md5)),
                 QString::fromLatin1(QCryptographicHash::hash("plain d", QCryptographicHash::Md5).toHex()));
    }

    // A file another program holds without sharing it for reading.
    void windowsFileHeldByAnotherProgram()
    {
        TestFolder dir;
        const QString path = dir.write(QStringLiteral("held.bin"), QByteArray("abc"));
        const HANDLE held = CreateFileW(exactWideName(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        const QString error = errorOf([&] { fileDigest(path, Algorithm::Sha256); });
        CloseHandle(held);
        QCOMPARE(error, QStringLiteral("Не удалось открыть файл «%1»: файл занят другой программой").arg(path));
        QCOMPARE(digestText(fileDigest(path, Algorithm::Md5)), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    }

    // Held only for a moment (an antivirus scanning it): the read waits and
    // goes ahead, as the save does.
    void windowsFileHeldForAMoment()
    {
        TestFolder dir;
        const QString path = dir.write(QStringLiteral("held.bin"), QByteArray("abc"));
        const HANDLE held = CreateFileW(exactWideName(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        std::thread release([held] {
            Sleep(300);
            CloseHandle(held);
        });
        QString digest;
        const QString error = errorOf([&] { digest = digestText(fileDigest(path, Algorithm::Md5)); });
        release.join();
        QCOMPARE(error, QStringLiteral("<no error>"));
        QCOMPARE(digest, QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    }
#endif

    // A file changed, moved or linked while it is read gives no digest: the
    // digest could be of content that never existed as a whole.
    void fileChangedWhileReadIsAnError_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<ReadAhead>("readAhead");
        for (const char *change : {"cut short", "rewritten, same size", "grown", "rewritten, time set back, new link",
                                   "moved", "removed", "new link", "permissions"}) {
            QTest::addRow("%s, read ahead", change) << QString::fromLatin1(change) << ReadAhead::On;
            QTest::addRow("%s, one thread", change) << QString::fromLatin1(change) << ReadAhead::Off;
        }
    }
    void fileChangedWhileReadIsAnError()
    {
        QFETCH(QString, change);
        QFETCH(ReadAhead, readAhead);
#ifdef Q_OS_WIN
        // Windows takes the name away at once, or marks the file as to be
        // deleted; Wine does neither while a handle is open.
        if (change == QLatin1String("removed") && runningUnderWine())
            QSKIP("Wine keeps a removed file's name and reports no pending deletion while it is open");
#endif
        TestFolder dir;
        const qint64 size = 8 * kDigestBlockSize; // still being read when it is changed after the first block
        const QByteArray content = patternBytes(size);
        const QString file = dir.write(QStringLiteral("data"), content);
        QVERIFY(ageFile(file));
        // The change time comes from a clock that ticks every few
        // milliseconds: a change within the same tick could not be seen.
        QTest::qSleep(20);
        TaskProgress progress;
        bool changed = false;
        progress.onBlock = [&](qint64) {
            if (changed)
                return;
            QFile f(file);
            if (change == QLatin1String("cut short")) {
                changed = f.resize(2 * kDigestBlockSize + 1);
            } else if (change == QLatin1String("grown")) {
                changed = f.open(QIODevice::Append) && f.write("more") == 4;
            } else if (change == QLatin1String("rewritten, same size")) {
                // The same bytes again where the hash has not been yet: only
                // the times tell that the file was written to.
                changed = f.open(QIODevice::ReadWrite) && f.seek(size - 10) && f.write(content.right(10)) == 10;
            } else if (change == QLatin1String("rewritten, time set back, new link")) {
                // Other bytes ahead of the read, the modification time put back
                // to the nanosecond, and a link count that moves too.
                changed = f.open(QIODevice::ReadWrite) && f.seek(size - 10) && f.write("0123456789") == 10;
                f.close();
                changed = changed && ageFile(file) && hardLink(file, file + QStringLiteral(".link"));
            } else if (change == QLatin1String("moved")) {
                changed = QFile::rename(file, file + QStringLiteral(".moved"));
            } else if (change == QLatin1String("removed")) {
                changed = QFile::remove(file);
            } else if (change == QLatin1String("new link")) {
                changed = hardLink(file, file + QStringLiteral(".link"));
            } else {
                changed = QFile::setPermissions(file, QFile::ReadOwner); // read-only, on Windows too
            }
        };
        QCOMPARE(errorOf([&] { fileDigest(file, Algorithm::Sha256, &progress, readAhead); }),
                 QStringLiteral("Не удалось прочитать файл «%1»: файл изменился или был перемещён, пока его читали")
                     .arg(file));
        QVERIFY(changed);
    }

#ifdef Q_OS_UNIX
    // sysfs attributes claim a page (4096 bytes) and hold a few: the digest
    // is of what a read returns, up to the end.
    void fileShorterThanItsSizeSays()
    {
        QString attribute;
        for (QDirIterator it(QStringLiteral("/sys/kernel"), QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
             it.hasNext() && attribute.isEmpty();) {
            const QString candidate = it.next();
            QFile f(candidate);
            if (QFileInfo(candidate).size() == 4096 && f.open(QIODevice::ReadOnly)) {
                const QByteArray first = f.readAll();
                if (!first.isEmpty() && first.size() < 4096)
                    attribute = candidate;
            }
        }
        if (attribute.isEmpty())
            QSKIP("no readable sysfs attribute under /sys/kernel on this machine");
        QFile f(attribute);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray content = f.readAll();
        QCOMPARE(fileDigest(attribute, Algorithm::Sha256), QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    }

    // No second thread to be had (a process limit, which binds everyone but
    // root): the file is read on the calling thread, and the digest is the
    // same.
    void readAheadWithoutASecondThread()
    {
        TestFolder dir;
        const QByteArray content = patternBytes(3 * kDigestBlockSize + 5);
        const QString file = dir.write(QStringLiteral("data"), content);
        QVERIFY(QFile::setPermissions(dir.path(QString()), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ExeOther));
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther));
        const QByteArray expected = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
        const int same = withoutRoot([&] {
            struct rlimit saved {};
            ::getrlimit(RLIMIT_NPROC, &saved);
            struct rlimit none = saved;
            none.rlim_cur = 0;
            if (::setrlimit(RLIMIT_NPROC, &none) != 0)
                return false;
            bool ok = false;
            try {
                ok = fileDigest(file, Algorithm::Sha256, nullptr, ReadAhead::On) == expected;
            } catch (...) {
            }
            ::setrlimit(RLIMIT_NPROC, &saved);
            return ok;
        });
        if (same < 0)
            QSKIP("running as root, and no process without root could be started");
        QCOMPARE(same, 1);
    }

    void unreadableFile()
    {
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("secret"), QByteArray("x"));
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        QVERIFY(QFile::setPermissions(dir.path(QString()), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                              | QFileDevice::ExeOwner | QFileDevice::ExeOther));
        const int refused = withoutRoot([&] {
            return errorOf([&] { fileDigest(file, Algorithm::Sha256); })
                == QStringLiteral("Не удалось открыть файл «%1»: нет прав доступа").arg(file);
        });
        if (refused < 0)
            QSKIP("running as root, and no process without root could be started");
        QCOMPARE(refused, 1);
    }
#endif
#ifdef Q_OS_LINUX
    // libcrypto is loaded at the first digest; where it cannot be used, the
    // digest fails with an error message that gives the loader's reason, and
    // once the fault is gone the next digest works. The fault is real: in a
    // mount namespace of its own, a fresh process finds another file at
    // libcrypto's path (nothing, or a library without the digest functions)
    // until it unmounts it.
    void digestLibraryUnusable_data()
    {
        QTest::addColumn<QString>("standIn");
        QTest::addColumn<QString>("reason");
        QTest::newRow("an empty file") << QStringLiteral("/dev/null")
                                       << QStringLiteral("библиотека OpenSSL не загружается (%1: file too short)");
        QTest::newRow("another library") << QStringLiteral("zlib")
                                         << QStringLiteral("в библиотеке OpenSSL (libcrypto.so.3) нет функции EVP_sha256");
    }
    void digestLibraryUnusable()
    {
        QFETCH(QString, standIn);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString file = dir.write(QStringLiteral("data"), QByteArray("abc"));
        fileDigest(file, Algorithm::Sha256); // loads libcrypto here, to learn its path
        const QString library = loadedLibrary("/libcrypto.so");
        QVERIFY2(!library.isEmpty(), "libcrypto is not loaded after a digest");
        if (standIn == QStringLiteral("zlib")) {
            // A copy of Qt's own dependency: the loader takes the loaded one
            // itself for the same file, and would keep answering to
            // libcrypto's name with it.
            standIn = dir.path(QStringLiteral("libz.so"));
            QVERIFY(QFile::copy(loadedLibrary("/libz.so"), standIn));
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SUMVERA_DIGEST_CHILD"), file);
        environment.insert(QStringLiteral("SUMVERA_DIGEST_LIBRARY"), library);
        child.setProcessEnvironment(environment);
        QStringList namespaceOptions{QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private")};
        if (::geteuid() != 0)
            namespaceOptions.prepend(QStringLiteral("--map-root-user"));
        child.start(QStringLiteral("unshare"), namespaceOptions + QStringList{
            QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("mount --bind \"$1\" \"$2\" || exit 77; exec \"$3\""), QStringLiteral("sh"),
            standIn, library, QCoreApplication::applicationFilePath()});
        QVERIFY(child.waitForFinished(30000));
        if (child.exitCode() == 77 || child.error() == QProcess::FailedToStart)
            QSKIP(qPrintable(QStringLiteral("no mount namespace of the test's own: %1")
                                 .arg(QString::fromLocal8Bit(child.readAllStandardError()).trimmed())));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
                 QStringLiteral("Не удалось вычислить SHA256 файла «%1»: %2\n"
                                "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n")
                     .arg(file, reason.replace(QStringLiteral("%1"), library)));
    }

private:
    // The path of a loaded library whose name has the given part.
    static QString loadedLibrary(const char *part)
    {
        std::pair<const char *, QString> search{part, QString()};
        ::dl_iterate_phdr(
            [](struct dl_phdr_info *info, size_t, void *data) {
                auto *wanted = static_cast<std::pair<const char *, QString> *>(data);
                if (!std::strstr(info->dlpi_name, wanted->first))
                    return 0;
                wanted->second = QString::fromLocal8Bit(info->dlpi_name);
                return 1;
            },
            &search);
        return search.second;
    }

private Q_SLOTS:
#endif
#ifndef Q_OS_UNIX
    void fileShorterThanItsSizeSays() { QSKIP("sysfs is Linux only"); }
    void readAheadWithoutASecondThread() { QSKIP("a process limit (RLIMIT_NPROC) for an unprivileged user is POSIX only"); }
    void unreadableFile() { QSKIP("read permission taken by giving up root is POSIX only"); }
#endif
};

int main(int argc, char *argv[])
{
#ifdef Q_OS_LINUX
    // The fresh process of digestLibraryUnusable: a digest, its error on
    // standard output; another once libcrypto's path is freed.
    if (const QString file = qEnvironmentVariable("SUMVERA_DIGEST_CHILD"); !file.isEmpty()) {
        const QString error = errorOf([&] { fileDigest(file, Algorithm::Sha256); });
        std::printf("%s\n", error.toUtf8().constData());
        // The fault gone, the next digest loads the library.
        if (::umount2(QFile::encodeName(qEnvironmentVariable("SUMVERA_DIGEST_LIBRARY")).constData(), 0) != 0)
            return 2;
        std::printf("%s\n", qPrintable(digestText(fileDigest(file, Algorithm::Sha256))));
        return 0;
    }
#endif
    QCoreApplication app(argc, argv);
    TestDigest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_digest.moc"
