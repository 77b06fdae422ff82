// Real faults, injected by a libc shim (faultshim/faultshim.c) that this
// program loads into itself: writes, syncs, closes and renames that fail as
// on a full or failing disk or a network share, and reads that hang.

#include "Application.h"
#include "BackgroundTasks.h"
#include "ChecksumFile.h"
#include "Commands.h"
#include "Digest.h"
#include "FileSystem.h"
#include "Errors.h"
#include "faultshim/FaultShim.h"
#include "TestFiles.h"
#include "WindowTest.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <future>
#include <thread>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace sumvera;

namespace {

const QByteArray kOld("SHA1:0123456789012345678901234567890123456789\r\n");
const QString kNewLine = QStringLiteral("SHA256:") + QString(64, QLatin1Char('c'));

bool waitForWorkersToEnd()
{
    return QTest::qWaitFor([] { return BackgroundTasks::workersAlive() == 0; }, 10000);
}

// The child process of quittingWhileAReadHangs: starts hashing a file whose
// reads hang, quits the application once the progress dialog shows, and ends
// the way main() does.
int quitWhileStuck(int argc, char **argv, const QString &file)
{
    QApplication app(argc, argv);
    setUpApplication();
    FaultShim::arm("stall-read", file);
    ScriptedMain window;
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(file);
    window.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
    WhenProgressShows quit(&window, [](QProgressDialog *) { QCoreApplication::quit(); });
    QTimer::singleShot(0, &window, [&] { window.findChild<QAbstractButton *>(QStringLiteral("sbGetCheckSum1"))->click(); });
    return leaveApplication(app.exec());
}

// The child process of signalWhileASaveIsStuck and rewriteInPlaceEndsWhole:
// starts saving FOLDER/f.bin's checksum with the sync of the new file
// stalled, says "stuck" once it is, and then either waits for the signals
// the test sends (how: "signal", or "ignore-usr1" to start with SIGUSR1
// ignored) or closes its window once the test has made the file FOLDER/close
// ("close"). "in-place-signal" and "in-place-close" do the same with a
// checksum file rewritten in place, stalled after the write, before the cut
// to the new length, and released a second after "stuck".
int saveAndGetStuck(int argc, char **argv, const QString &folder, const QByteArray &how)
{
    const bool closeWindow = how.endsWith("close");
    const bool inPlace = how.startsWith("in-place-");
    if (how == "ignore-usr1")
        std::signal(SIGUSR1, SIG_IGN);
    QApplication app(argc, argv);
    setUpApplication();
    // "fuse": the folder's file system stalls the write itself (stallfs).
    if (inPlace)
        FaultShim::arm("stall-ftruncate", QStringLiteral("f.bin.checksum"));
    else if (how != "fuse")
        FaultShim::arm("stall-fsync", QStringLiteral(".f.bin.checksum."));
    ScriptedMain window;
    window.show();
    window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(folder + QStringLiteral("/f.bin"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QString(64, QLatin1Char('c')));
    window.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
    QTimer poll;
    bool said = false;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (!said && FaultShim::stalled() > 0) {
            said = true;
            if (inPlace) {
                // A thread that holds nothing, for the test to send its
                // signal to: handled on the window's thread, the signal may
                // come while that thread holds the shim's lock, which the
                // release below needs (a fault of the test's, not the
                // program's: a disk needs no lock of the program's).
                // Two, so that a second signal can come on another thread.
                long tids[2] = {};
                for (long &tid : tids) {
                    std::promise<long> receiver;
                    std::future<long> told = receiver.get_future();
                    std::thread([&receiver] {
                        receiver.set_value(::syscall(SYS_gettid));
                        for (;;)
                            ::pause();
                    }).detach();
                    tid = told.get();
                }
                std::printf("stuck %ld %ld\n", tids[0], tids[1]);
            } else {
                std::puts("stuck");
            }
            std::fflush(stdout);
            if (inPlace) {
                std::thread([] {
                    // The disk's part: no signal may be handled here, or the
                    // end would wait on this thread for the release it gives.
                    sigset_t all;
                    sigfillset(&all);
                    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                    FaultShim::disarm();
                }).detach();
            }
        }
        if (said && closeWindow && QFile::exists(folder + QStringLiteral("/close"))) {
            poll.stop();
            window.close();
        }
    });
    poll.start(10);
    QTimer::singleShot(0, &window, [&] { window.findChild<QAbstractButton *>(QStringLiteral("SpeedButton3"))->click(); });
    return leaveApplication(app.exec());
}

// Ends a child of saveAndGetStuck as a row says: by the signal, or (0) by
// the close of its window, which FOLDER/close asks for; checks that it ended
// the way the signal says (or the way orSignal, a second one sent meanwhile,
// does), or of itself.
void endStuckChild(QProcess &child, const TestFolder &dir, int signal, long thread = 0, int orSignal = 0)
{
    if (signal && thread)
        ::syscall(SYS_tgkill, static_cast<pid_t>(child.processId()), thread, signal);
    else if (signal)
        ::kill(static_cast<pid_t>(child.processId()), signal);
    else
        dir.write(QStringLiteral("close"), QByteArray());
    const bool ended = child.waitForFinished(30000);
    QFile::remove(dir.path(QStringLiteral("close")));
    if (!ended)
        child.kill();
    QVERIFY2(ended, "the program did not end");
    if (signal) {
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        if (orSignal && child.exitCode() == orSignal)
            return;
        QCOMPARE(child.exitCode(), signal); // ended the way the signal says
    } else {
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
}

// Runs the program's end twice, as the window's end and the exit after it
// do, prints how long each took in milliseconds, and ends the process
// without anything more (the stuck calls stay stuck).
[[noreturn]] void timeTheEndTwice()
{
    QElapsedTimer clock;
    clock.start();
    removeTemporaryFiles();
    const qint64 first = clock.restart();
    removeTemporaryFiles();
    std::printf("%lld %lld\n", static_cast<long long>(first), static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    std::_Exit(0);
}

// The child of programEndWaitsOnceForStuckCreations: three saves stuck
// creating their temporary files (a dead share), then the program's end
// twice, as the window's end and the exit after it run it; prints how long
// each took, in milliseconds.
int sweepWhileCreationsStall(const QString &folder)
{
    FaultShim::arm("stall-open", QStringLiteral(".checksum."));
    for (int i = 0; i < 3; ++i) {
        std::thread([folder, i] {
            try {
                writeChecksumFile(folder + QStringLiteral("/f%1.bin.checksum").arg(i), QStringLiteral("MD5:x"));
            } catch (...) {
            }
        }).detach();
    }
    while (FaultShim::stalled() < 3)
        ::usleep(1000);
    timeTheEndTwice();
}

// The child of endTakesItsDeadlineWhateverTheFileSystemDoes: a save stuck in
// the sync of its temporary file, whose removal stalls too (a FUSE file
// system whose daemon stopped); then the program's end twice ("end": prints
// how long each took, in milliseconds) or a SIGTERM from the test
// ("signal": says "stuck" and waits for it).
int endWhileRemovalStalls(const QString &folder, const QByteArray &how)
{
    setUpProcessSignals();
    FaultShim::arm("stall-fsync", QStringLiteral(".f.bin.checksum."));
    FaultShim::arm("stall-unlink", QStringLiteral(".f.bin.checksum."));
    std::thread([folder] {
        try {
            writeChecksumFile(folder + QStringLiteral("/f.bin.checksum"), QStringLiteral("MD5:x"));
        } catch (...) {
        }
    }).detach();
    while (FaultShim::stalled() < 1)
        ::usleep(1000);
    if (how == "signal") {
        std::puts("stuck");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    timeTheEndTwice();
}

// The child process of threadsRunOut: gives up root (a process limit does
// not bind root), lets this user start no more threads, runs a task as the
// window does, and prints the error it gets. Nothing is drawn meanwhile: Qt's
// own drawing waits forever for threads it cannot start.
int runTaskWithoutThreads(int argc, char **argv)
{
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return 77;
    QApplication app(argc, argv);
    QWidget window;
    BackgroundTasks tasks(&window);
    struct rlimit saved {};
    ::getrlimit(RLIMIT_NPROC, &saved);
    struct rlimit none = saved;
    none.rlim_cur = 0;
    if (::setrlimit(RLIMIT_NPROC, &none) != 0)
        return 77;
    const QString error = errorOf([&] {
        tasks.run({QStringLiteral("Вычисляется hash-сумма SHA256 файла"), QStringLiteral("/tmp/any.bin"),
                   QStringLiteral("вычислить SHA256 файла")},
                  [](TaskProgress &) {});
    });
    ::setrlimit(RLIMIT_NPROC, &saved); // the sanitizers' leak check at exit needs a thread
    std::fputs(error.toUtf8().constData(), stdout);
    return 0;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedMain> w;

    QLineEdit *edit(int n) { return w->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(n)); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(FaultShim::loaded(), "the fault shim is not loaded");
        setUpApplication();
    }

    void init()
    {
        w = std::make_unique<ScriptedMain>();
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanup()
    {
        FaultShim::disarm();
        w.reset();
        QVERIFY2(waitForWorkersToEnd(), "a worker thread did not end after its fault was lifted");
    }

    // A save that fails at any step is reported, keeps the old file byte for
    // byte and leaves no temporary file.
    void failedSaveStep_data()
    {
        QTest::addColumn<QByteArray>("op");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("write: disk full") << QByteArray("write") << ENOSPC << QStringLiteral("на диске нет свободного места");
        QTest::newRow("fsync") << QByteArray("fsync") << EIO << QStringLiteral("ошибка ввода-вывода");
        QTest::newRow("close (NFS)") << QByteArray("close") << EIO << QStringLiteral("ошибка ввода-вывода");
        QTest::newRow("rename") << QByteArray("rename") << EROFS << QStringLiteral("файловая система доступна только для чтения");
    }
    void failedSaveStep()
    {
        QFETCH(QByteArray, op);
        QFETCH(int, error);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const FaultShim::Armed fault(op.constData(), QStringLiteral("f.checksum"), error);
        QCOMPARE(errorOf([&] { writeChecksumFile(target, kNewLine); }),
                 QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(target, reason));
        QVERIFY(FaultShim::hits() > 0);
        QCOMPARE(TestFolder::read(target), kOld);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // The rename is done, but the folder could not be synced: the new file
    // may not survive a crash, and the user is told so.
    void folderSyncFails()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const FaultShim::Armed fault("fsync", QFileInfo(dir.path(QString())).fileName(), EIO);
        QCOMPARE(errorOf([&] { writeChecksumFile(target, kNewLine); }),
                 QStringLiteral("Не удалось сохранить файл «%1»: ошибка ввода-вывода").arg(target));
        QCOMPARE(FaultShim::hits(), 1);
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // No new file can be created in the folder: the existing regular file is
    // rewritten in place.
    void noTemporaryFileRewritesInPlace()
    {
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), QByteArray(300, 'o'));
        const FaultShim::Armed fault("open", QStringLiteral(".f.checksum."), EACCES);
        writeChecksumFile(target, kNewLine);
        QVERIFY(FaultShim::hits() > 0);
        QCOMPARE(TestFolder::read(target), kNewLine.toLatin1() + "\r\n");
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // The folder takes no new file, so the checksum file is rewritten in
    // place; the rewrite fails part-way. The old bytes are put back, or,
    // when that fails too, the user is told plainly and shown the old line.
    void inPlaceRewriteFails_data()
    {
        QTest::addColumn<QByteArray>("writeFault");
        QTest::addColumn<bool>("putBack");
        QTest::newRow("old bytes put back") << QByteArray("write-once") << true;
        QTest::newRow("putting back fails too") << QByteArray("write-part") << false;
    }
    void inPlaceRewriteFails()
    {
        QFETCH(QByteArray, writeFault);
        QFETCH(bool, putBack);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const FaultShim::Armed noTemporary("open", QStringLiteral(".f.checksum."), EACCES);
        const FaultShim::Armed writes(writeFault.constData(), QStringLiteral("f.checksum"), EIO);
        const QString error = errorOf([&] { writeChecksumFile(target, kNewLine); });
        const QString failed = QStringLiteral("Не удалось сохранить файл «%1»: ошибка ввода-вывода").arg(target);
        if (putBack) {
            QCOMPARE(error, failed);
            QCOMPARE(TestFolder::read(target), kOld);
        } else {
            QCOMPARE(error, failed + QStringLiteral(". Вернуть прежнее содержимое тоже не удалось (ошибка ввода-вывода): "
                                                    "файл теперь повреждён. Прежняя строка файла, чтобы вернуть её "
                                                    "вручную: «SHA1:0123456789012345678901234567890123456789»"));
            const QByteArray now = TestFolder::read(target);
            QVERIFY(now != kOld && now != kNewLine.toLatin1() + "\r\n");
        }
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // A call interrupted by signals again and again, forever: after Cancel
    // the worker gives up instead of spinning until the program ends.
    void cancelEndsAnEndlessInterruption_data()
    {
        QTest::addColumn<QByteArray>("op");
        QTest::newRow("reading a data file") << QByteArray("eintr-read");
        QTest::newRow("writing a checksum file") << QByteArray("eintr-write");
    }
    void cancelEndsAnEndlessInterruption()
    {
        QFETCH(QByteArray, op);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("d.bin"), patternBytes(3 << 20));
        const QString target = dir.write(QStringLiteral("d.bin.checksum"), kOld);
        FaultShim::arm(op.constData(), QStringLiteral("d.bin"));
        TaskProgress progress;
        auto work = std::async(std::launch::async, [&] {
            try {
                if (op == "eintr-read")
                    fileDigest(data, Algorithm::Sha256, &progress);
                else
                    replaceFile(target, QByteArray("MD5:x\r\n"), &progress.cancel);
            } catch (const Cancelled &) {
                return true;
            }
            return false;
        });
        QVERIFY(QTest::qWaitFor([] { return FaultShim::hits() > 1000; }, 10000));
        QVERIFY(progress.cancel.request());
        const bool ended = work.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        const int hitsAtEnd = FaultShim::hits();
        FaultShim::disarm(); // lets a worker that did not give up end, so that the test does
        QVERIFY2(ended, qPrintable(QStringLiteral("still retrying after %1 interruptions").arg(hitsAtEnd)));
        QVERIFY(work.get());
        QCOMPARE(TestFolder::read(target), kOld);
        QCOMPARE(dir.entries(), (QStringList{QStringLiteral("d.bin"), QStringLiteral("d.bin.checksum")}));
    }

    // A save stuck in the sync of its new file, and the program ends by a
    // signal or by its window: the temporary file goes with it, and the old
    // checksum file stays as it was.
    void signalWhileASaveIsStuck_data()
    {
        QTest::addColumn<int>("signal"); // 0: the window is closed
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGQUIT") << int(SIGQUIT);
        QTest::newRow("SIGUSR1") << int(SIGUSR1);
        QTest::newRow("SIGUSR2") << int(SIGUSR2);
        QTest::newRow("SIGALRM") << int(SIGALRM);
        QTest::newRow("SIGPIPE") << int(SIGPIPE);
        QTest::newRow("SIGRTMIN+5") << int(SIGRTMIN + 5);
        QTest::newRow("window closed") << 0;
    }
    void signalWhileASaveIsStuck()
    {
        QFETCH(int, signal);
        TestFolder dir;
        dir.write(QStringLiteral("f.bin"), QByteArray("abc"));
        const QString target = dir.write(QStringLiteral("f.bin.checksum"), kOld);
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setReadChannel(QProcess::StandardOutput);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-and-get-stuck"), dir.path(QString()),
                     signal ? QStringLiteral("signal") : QStringLiteral("close")});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
        QCOMPARE(child.readAllStandardOutput(), QByteArray("stuck\n"));
        // Stuck with the whole new content in its temporary file.
        QCOMPARE(dir.entries().size(), 3);
        endStuckChild(child, dir, signal);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(dir.entries(), (QStringList{QStringLiteral("f.bin"), QStringLiteral("f.bin.checksum")}));
        QCOMPARE(TestFolder::read(target), kOld);
    }

    // A checksum file rewritten in place (it has two names) whose cut to the
    // new length stalls for a second: a signal or a close meanwhile lets the
    // rewrite finish before the program ends, so that the file holds the
    // new line alone, not the new line and the old one's tail.
    // A second signal 50 ms after the first (a session's end sends SIGTERM
    // and then SIGHUP) waits for the first one's end, on the same thread or
    // another: before, it ended the program at once, the rewrite torn.
    void rewriteInPlaceEndsWhole_data()
    {
        QTest::addColumn<int>("signal"); // 0: the window is closed
        QTest::addColumn<int>("second"); // 0: none
        QTest::addColumn<bool>("sameThread");
        QTest::newRow("SIGTERM") << int(SIGTERM) << 0 << false;
        QTest::newRow("SIGTERM, then SIGHUP on another thread") << int(SIGTERM) << int(SIGHUP) << false;
        QTest::newRow("SIGTERM twice, on two threads") << int(SIGTERM) << int(SIGTERM) << false;
        QTest::newRow("SIGINT twice, on one thread") << int(SIGINT) << int(SIGINT) << true;
        QTest::newRow("SIGTERM, then SIGHUP on the same thread") << int(SIGTERM) << int(SIGHUP) << true;
        QTest::newRow("window closed") << 0 << 0 << false;
    }
    void rewriteInPlaceEndsWhole()
    {
        QFETCH(int, signal);
        TestFolder dir;
        dir.write(QStringLiteral("f.bin"), QByteArray("abc"));
        const QByteArray longOld = "SHA512:" + QByteArray(128, '0') + "\n";
        const QString target = dir.write(QStringLiteral("f.bin.checksum"), longOld);
        QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(dir.path(QStringLiteral("other"))).constData()),
                 0);
        QProcess child;
        child.setReadChannel(QProcess::StandardOutput);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-and-get-stuck"), dir.path(QString()),
                     signal ? QStringLiteral("in-place-signal") : QStringLiteral("in-place-close")});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
        const QList<QByteArray> said = child.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(said.size(), 3);
        QCOMPARE(said[0], QByteArray("stuck"));
        // Stuck with the new line written over the start of the old one.
        QVERIFY(TestFolder::read(target).startsWith(kNewLine.toLatin1()));
        QVERIFY(TestFolder::read(target).endsWith(longOld.right(20)));
        QFETCH(int, second);
        QFETCH(bool, sameThread);
        std::thread secondSignal;
        if (second) {
            const long thread = said[sameThread ? 1 : 2].toLong();
            const auto pid = static_cast<pid_t>(child.processId());
            secondSignal = std::thread([=] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ::syscall(SYS_tgkill, pid, thread, second);
            });
        }
        endStuckChild(child, dir, signal, said[1].toLong(), second);
        if (secondSignal.joinable())
            secondSignal.join();
        if (QTest::currentTestFailed())
            return;
        const QByteArray saved = TestFolder::read(target);
        QCOMPARE(saved.trimmed(), kNewLine.toLatin1());
        QVERIFY2(saved.size() <= kNewLine.size() + 2, saved.constData());
        QCOMPARE(TestFolder::read(dir.path(QStringLiteral("other"))), saved);
    }

    // A rewrite in place whose write the file system answers 3 s late (past
    // the end's 2 s), the program ended by SIGTERM meanwhile. The writing
    // thread leaves the write only when the answer comes, whatever ends the
    // process: giving up at 2 s would end the program no sooner and would
    // leave the new line followed by the old one's tail.
    void rewriteStalledInTheFileSystemEndsWhole()
    {
#ifndef SUMVERA_STALLFS
        QSKIP("built without libfuse3: no stalling file system");
#else
        if (!QFile::exists(QStringLiteral("/dev/fuse")))
            QSKIP("no /dev/fuse here");
        TestFolder backing;
        TestFolder mount;
        backing.write(QStringLiteral("f.bin"), QByteArray("abc"));
        const QByteArray longOld = "SHA512:" + QByteArray(128, '0') + "\n";
        const QString target = backing.write(QStringLiteral("f.bin.checksum"), longOld);
        QProcess fs;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("LD_PRELOAD"));
        fs.setProcessEnvironment(environment);
        fs.start(QStringLiteral(SUMVERA_STALLFS), {backing.path(QString()), mount.path(QString()), QStringLiteral("3")});
        QVERIFY(fs.waitForStarted());
        const bool mounted = QTest::qWaitFor([&] { return QFile::exists(mount.path(QStringLiteral("f.bin"))); }, 5000);
        const auto unmount = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), mount.path(QString())});
            if (!fs.waitForFinished(5000))
                fs.kill();
        });
        if (!mounted)
            QSKIP(qPrintable(QStringLiteral("FUSE cannot mount here: ") + QString::fromLocal8Bit(fs.readAllStandardError())));

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-and-get-stuck"), mount.path(QString()), QStringLiteral("fuse")});
        QVERIFY(child.waitForStarted());
        QVERIFY2(fs.waitForReadyRead(30000), child.readAllStandardError().constData());
        QCOMPARE(fs.readAllStandardOutput().trimmed(), QByteArray("stalled"));
        QElapsedTimer clock;
        clock.start();
        endStuckChild(child, mount, SIGTERM);
        if (QTest::currentTestFailed())
            return;
        qInfo("ended %lld ms after SIGTERM", static_cast<long long>(clock.elapsed()));
        QCOMPARE(TestFolder::read(target).trimmed(), kNewLine.toLatin1());
#endif
    }

    // A signal the program was started with ignored (as nohup ignores
    // SIGHUP) stays ignored: the save goes on waiting, its temporary file
    // with it, until a signal that does end the program removes it.
    void ignoredSignalStaysIgnored()
    {
        TestFolder dir;
        dir.write(QStringLiteral("f.bin"), QByteArray("abc"));
        const QString target = dir.write(QStringLiteral("f.bin.checksum"), kOld);
        QProcess child;
        child.setReadChannel(QProcess::StandardOutput);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--save-and-get-stuck"), dir.path(QString()), QStringLiteral("ignore-usr1")});
        QVERIFY(child.waitForStarted());
        QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
        QCOMPARE(child.readAllStandardOutput(), QByteArray("stuck\n"));
        ::kill(static_cast<pid_t>(child.processId()), SIGUSR1);
        QVERIFY(!child.waitForFinished(500));
        QCOMPARE(dir.entries().size(), 3);
        ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // ended by the signal, not an exit of its own
        QCOMPARE(child.exitCode(), int(SIGTERM));
        QCOMPARE(dir.entries(), (QStringList{QStringLiteral("f.bin"), QStringLiteral("f.bin.checksum")}));
        QCOMPARE(TestFolder::read(target), kOld);
    }

    // A file system without permission bits (FAT through FUSE answers
    // ENOSYS) saves all the same; a refusal to set them fails the save, which
    // would otherwise leave a file open to more users than the old one was.
    void permissionsTheFileSystemCannotHold_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason"); // empty: saved
        QTest::newRow("ENOSYS") << int(ENOSYS) << QString();
        QTest::newRow("EOPNOTSUPP") << int(EOPNOTSUPP) << QString();
        QTest::newRow("EPERM") << int(EPERM) << QStringLiteral("нет прав доступа");
    }
    void permissionsTheFileSystemCannotHold()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString target = dir.write(QStringLiteral("f.checksum"), kOld);
        const FaultShim::Armed fault("fchmod", QStringLiteral(".f.checksum."), error);
        const QString got = errorOf([&] { writeChecksumFile(target, kNewLine); });
        QCOMPARE(FaultShim::hits(), 1);
        if (reason.isEmpty()) {
            QCOMPARE(got, QStringLiteral("<no error>"));
            QCOMPARE(TestFolder::read(target), kNewLine.toLatin1() + "\r\n");
        } else {
            QCOMPARE(got, QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(target, reason));
            QCOMPARE(TestFolder::read(target), kOld);
        }
        QCOMPARE(dir.entries(), QStringList{QStringLiteral("f.checksum")});
    }

    // With the descriptor limit nearly reached, hashing and saving are
    // refused with the reason instead of taking the descriptors the window
    // system needs to draw; the window goes on, and works again once
    // descriptors are free.
    void descriptorsRunningOut_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("hash") << QStringLiteral("sbGetCheckSum1");
        QTest::newRow("save") << QStringLiteral("SpeedButton3");
    }
    void descriptorsRunningOut()
    {
        QFETCH(QString, button);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("f.bin"), QByteArray("abc"));
        const QString target = dir.write(QStringLiteral("f.bin.checksum"), kOld);
        edit(1)->setText(data);
        edit(2)->setText(QStringLiteral("0123"));
        w->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(2);
        const auto press = [&] {
            SeenBox seen;
            {
                BoxCloser closer(QMessageBox::Ok, seen);
                w->findChild<QAbstractButton *>(button)->click();
            }
            return seen.seen ? seen.text.remove(QLatin1Char('\n')) : QString();
        };
        struct rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        // A few free beside those open now: enough to open the file, not
        // enough to leave the headroom.
        struct rlimit tight = saved;
        tight.rlim_cur = static_cast<rlim_t>(QDir(QStringLiteral("/proc/self/fd")).count() + 4);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &tight), 0);
        const QString refused = press();
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
        const QString file = button == QLatin1String("SpeedButton3") ? target : data;
        const QString action = button == QLatin1String("SpeedButton3") ? QStringLiteral("сохранить файл")
                                                                        : QStringLiteral("открыть файл");
        QCOMPARE(refused, QStringLiteral("Не удалось %1 «%2»: открыто слишком много файлов").arg(action, file));
        QCOMPARE(TestFolder::read(target), kOld);
        QCOMPARE(edit(2)->text(), QStringLiteral("0123"));
        QCOMPARE(press(), QString());
        if (button == QLatin1String("SpeedButton3"))
            QCOMPARE(TestFolder::read(target), QByteArray("MD5:0123\r\n"));
        else
            QCOMPARE(edit(2)->text(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    }

    // Cancel while the new file is taking the old one's place: the save
    // cannot be taken back any more, so Cancel is refused and says so, and
    // the save ends as done, without an error and without a claim of a
    // cancel.
    void cancelPastThePointOfNoReturn()
    {
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("f.bin"), QByteArray("abc"));
        const QString target = dir.write(QStringLiteral("f.bin.checksum"), kOld);
        edit(1)->setText(data);
        edit(2)->setText(QString(64, QLatin1Char('c')));
        w->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
        FaultShim::arm("stall-rename", QStringLiteral("f.bin.checksum"));
        bool shownAgain = false;
        QString note;
        bool cancelButton = true;
        WhenProgressShows cancel(w.get(), [&](QProgressDialog *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            QCoreApplication::processEvents();
            shownAgain = progressDialog(w.get()) == dialog;
            note = dialog->findChild<QLabel *>()->text();
            cancelButton = dialog->findChild<QPushButton *>() != nullptr;
            QCOMPARE(FaultShim::stalled(), 1); // the rename still waits
            FaultShim::disarm();
        });
        SeenBox seen;
        {
            BoxCloser closer(QMessageBox::Ok, seen, 2000);
            w->findChild<QAbstractButton *>(QStringLiteral("SpeedButton3"))->click();
        }
        QVERIFY(shownAgain);
        QVERIFY2(note.endsWith(QStringLiteral("Файл с hash-суммой уже заменяется, отменить сохранение нельзя")),
                 qPrintable(note));
        QVERIFY(!cancelButton);
        QVERIFY2(!seen.seen, qPrintable(seen.text));
        QCOMPARE(TestFolder::read(target), QByteArray("SHA256:") + QByteArray(64, 'c') + "\r\n");
        QCOMPARE(dir.entries(), (QStringList{QStringLiteral("f.bin"), QStringLiteral("f.bin.checksum")}));
    }

    // Screen readers, voice control and automation reach the controls
    // through the accessibility interfaces, past the keyboard and the mouse:
    // while a file is hashed, nothing they do changes the workspace, and the
    // digest lands beside the file it is of.
    void accessibilityCannotChangeTheWorkspaceWhileHashing()
    {
        TestFolder dir;
        const QByteArray content = patternBytes(100000);
        const QString big = dir.write(QStringLiteral("big.bin"), content);
        const QString other = dir.write(QStringLiteral("other.bin"), QByteArray("other"));
        edit(1)->setText(big);
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        auto *caseBox = w->findChild<QCheckBox *>(QStringLiteral("cbCheckRegister"));
        combo->setCurrentIndex(0);
        edit(3)->setText(QStringLiteral("slot 2"));
        const Workspace started = w->workspace();
        FaultShim::arm("stall-read", QStringLiteral("big.bin"));
        WhenProgressShows meddle(w.get(), [&](QProgressDialog *) {
            QAccessibleInterface *path = QAccessible::queryAccessibleInterface(edit(1));
            path->editableTextInterface()->replaceText(0, static_cast<int>(big.size()), other);
            QAccessible::queryAccessibleInterface(edit(3))->setText(QAccessible::Value, QStringLiteral("typed"));
            QAccessible::queryAccessibleInterface(edit(2))->editableTextInterface()->insertText(0, QStringLiteral("x"));
            QAccessible::queryAccessibleInterface(caseBox)->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());
            QAccessible::queryAccessibleInterface(w->findChild<QWidget *>(QStringLiteral("Button1")))
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
            combo->setCurrentIndex(2); // as a pick from its list would
            QTest::qWait(300); // the buttons' animated click
            FaultShim::disarm();
        });
        SeenBox seen;
        {
            BoxCloser closer(QMessageBox::Ok, seen, 3000);
            w->findChild<QAbstractButton *>(QStringLiteral("sbGetCheckSum1"))->click();
        }
        QVERIFY2(!seen.seen, qPrintable(seen.text));
        Workspace expected = started;
        expected.slot(SlotId::One).hash = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        expected.slot(SlotId::One).computedWith = Algorithm::Sha256;
        QVERIFY(w->workspace() == expected);
        QCOMPARE(edit(1)->text(), big);
        QCOMPARE(edit(2)->text(), expected.slot(SlotId::One).hash);
        QCOMPARE(edit(3)->text(), QStringLiteral("slot 2"));
        QVERIFY(!caseBox->isChecked());
        QCOMPARE(combo->currentIndex(), 0);
    }

    // Saves stuck creating their temporary files (a dead share) hold the
    // program's end up to one deadline for all of them (2 s), not 2 s each,
    // and a second end (the exit after the window's, a signal) waits no more.
    void programEndWaitsOnceForStuckCreations()
    {
        TestFolder dir;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--sweep-while-creations-stall"), dir.path(QString())});
        QVERIFY(child.waitForFinished(60000));
        const QList<QByteArray> took = child.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(took.size(), 2);
        // Three stalls, one wait: 1.8 s, the end's last 0.2 s being the
        // removals'.
        QVERIFY2(took[0].toInt() >= 1700 && took[0].toInt() < 2600, took[0].constData());
        QVERIFY2(took[1].toInt() < 500, took[1].constData());
    }

    // The end takes its 2 s at most when the removal of a temporary file
    // does not return (before, it waited as long as the file system did,
    // and a SIGTERM could not end the program either): the file is left
    // under its temporary name.
    void endTakesItsDeadlineWhateverTheFileSystemDoes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the end, twice") << QStringLiteral("end");
        QTest::newRow("SIGTERM") << QStringLiteral("signal");
    }
    void endTakesItsDeadlineWhateverTheFileSystemDoes()
    {
        QFETCH(QString, how);
        TestFolder dir;
        QProcess child;
        child.setReadChannel(QProcess::StandardOutput);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--end-while-removal-stalls"), dir.path(QString()), how});
        QVERIFY(child.waitForStarted());
        if (how == QLatin1String("end")) {
            QVERIFY(child.waitForFinished(30000));
            const QList<QByteArray> took = child.readAllStandardOutput().trimmed().split(' ');
            QCOMPARE(took.size(), 2);
            QVERIFY2(took[0].toInt() >= 1700 && took[0].toInt() < 2600, took[0].constData());
            QVERIFY2(took[1].toInt() < 500, took[1].constData());
        } else {
            QVERIFY2(child.waitForReadyRead(30000), child.readAllStandardError().constData());
            QCOMPARE(child.readAllStandardOutput(), QByteArray("stuck\n"));
            QElapsedTimer clock;
            clock.start();
            ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
            const bool ended = child.waitForFinished(30000);
            if (!ended)
                child.kill();
            QVERIFY2(ended, "SIGTERM did not end the program");
            QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QCOMPARE(child.exitCode(), int(SIGTERM));
        }
    }

    // No thread can be started (a process limit): the error names what could
    // not be done and the file, like every other, and the window shows it as
    // it shows every error.
    void threadsRunOut()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run-task-without-threads")});
        QVERIFY(child.waitForFinished(60000));
        if (child.exitCode() == 77)
            QSKIP("running as root, and could not give it up for the user nobody");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
                 QStringLiteral("Не удалось вычислить SHA256 файла «/tmp/any.bin»: фоновая задача не запустилась, "
                                "системе не хватает ресурсов (потоков или процессов)"));
    }

    // A read that fails: the reason said is the one for that error (EAGAIN,
    // a file locked for a moment, is no shortage of threads).
    void readErrorWhileHashing_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("EIO") << int(EIO) << QStringLiteral("ошибка ввода-вывода");
        QTest::newRow("EAGAIN") << int(EAGAIN) << QStringLiteral("файл временно заблокирован или занят");
    }
    void readErrorWhileHashing()
    {
        QFETCH(int, error);
        QFETCH(QString, reason);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("data.bin"), patternBytes(3 << 20));
        edit(1)->setText(data);
        edit(2)->setText(QStringLiteral("previous"));
        w->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
        const FaultShim::Armed fault("read", QStringLiteral("data.bin"), error);
        SeenBox seen;
        {
            BoxCloser closer(QMessageBox::Ok, seen);
            w->findChild<QAbstractButton *>(QStringLiteral("sbGetCheckSum1"))->click();
        }
        QCOMPARE(seen.text.remove(QLatin1Char('\n')), QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(data, reason));
        QCOMPARE(edit(2)->text(), QStringLiteral("previous"));
    }

    // A read that hangs (a dead network share) does not hold the window:
    // each way of stopping gives it back at once, leaving the worker behind.
    void stoppingWhileAReadHangs_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << QStringLiteral("button");
        QTest::newRow("Esc") << QStringLiteral("escape");
        QTest::newRow("dialog closed") << QStringLiteral("close dialog");
        QTest::newRow("window closed") << QStringLiteral("close window");
    }
    void stoppingWhileAReadHangs()
    {
        QFETCH(QString, how);
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("stalled.bin"), QByteArray("abc"));
        edit(1)->setText(data);
        edit(2)->setText(QStringLiteral("keep me"));
        w->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
        FaultShim::arm("stall-read", QStringLiteral("stalled.bin"));
        QElapsedTimer sinceStop;
        int stalledAtStop = 0;
        WhenProgressShows stop(w.get(), [&](QProgressDialog *dialog) {
            stalledAtStop = FaultShim::stalled();
            sinceStop.start();
            stopTask(dialog, how, w.get());
        });
        w->findChild<QAbstractButton *>(QStringLiteral("sbGetCheckSum1"))->click();
        const qint64 returnedAfterMs = sinceStop.isValid() ? sinceStop.elapsed() : -1;
        QCOMPARE(stalledAtStop, 1);
        // Back while the read still hangs: the window did not wait for it.
        QCOMPARE(FaultShim::stalled(), 1);
        QVERIFY(returnedAfterMs >= 0);
        qInfo("window back %lld ms after the stop", static_cast<long long>(returnedAfterMs));
        QVERIFY2(returnedAfterMs < 1000, qPrintable(QString::number(returnedAfterMs)));
        QCOMPARE(edit(2)->text(), QStringLiteral("keep me"));
        QVERIFY(!progressDialog(w.get()));
        QCOMPARE(w->isVisible(), how != QLatin1String("close window"));
        QCOMPARE(BackgroundTasks::workersAlive(), 1);
    }

    // A checksum file on a slow share is read in the background too: the
    // progress dialog shows, and Cancel leaves everything as it was.
    void checksumFileReadHangs()
    {
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("d.bin"), QByteArray("abc"));
        dir.write(QStringLiteral("d.bin.checksum"), QByteArray("MD5:0123\r\n"));
        edit(1)->setText(QStringLiteral("before"));
        const Workspace before = w->workspace();
        w->file = data;
        FaultShim::arm("stall-read", QStringLiteral("d.bin.checksum"));
        QString label;
        WhenProgressShows cancel(w.get(), [&](QProgressDialog *dialog) {
            label = dialog->findChild<QLabel *>()->text();
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
        });
        w->findChild<QAbstractButton *>(QStringLiteral("SpeedButton1"))->click();
        QVERIFY2(label.startsWith(QStringLiteral("Читается файл с hash-суммой\n")), qPrintable(label));
        QVERIFY(label.contains(QStringLiteral("d.bin.checksum")));
        QCOMPARE(FaultShim::stalled(), 1);
        QCOMPARE(w->asked.size(), 1); // the offer was made before the read
        QVERIFY(w->workspace() == before);
    }

    // Quitting while a worker hangs in a read still ends the program, at once.
    void quittingWhileAReadHangs()
    {
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("stalled.bin"), QByteArray("abc"));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QElapsedTimer clock;
        clock.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--quit-while-stuck"), data});
        QVERIFY(child.waitForStarted());
        const bool ended = child.waitForFinished(30000);
        if (!ended)
            child.kill();
        QVERIFY2(ended, "the program did not end while a read hung");
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        qInfo("ended %lld ms after it started", static_cast<long long>(clock.elapsed()));
    }
};

int main(int argc, char *argv[])
{
    // The shim must be loaded before anything else: run again with it.
    if (!FaultShim::loaded()) {
        const QByteArray asan = qgetenv("ASAN_OPTIONS");
        // A sanitizer runtime wants to come first; the shim goes after it.
        qputenv("ASAN_OPTIONS", asan + (asan.isEmpty() ? "" : ":") + "verify_asan_link_order=0");
        qputenv("LD_PRELOAD", SUMVERA_FAULT_SHIM);
        ::execv("/proc/self/exe", argv);
        std::perror("cannot run again with the fault shim");
        return 1;
    }
    if (argc >= 2 && qstrncmp(argv[1], "--", 2) == 0)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--quit-while-stuck") == 0)
        return quitWhileStuck(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--save-and-get-stuck") == 0)
        return saveAndGetStuck(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "--sweep-while-creations-stall") == 0)
        return sweepWhileCreationsStall(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--end-while-removal-stalls") == 0)
        return endWhileRemovalStalls(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]));
    if (argc == 2 && qstrcmp(argv[1], "--run-task-without-threads") == 0)
        return runTaskWithoutThreads(argc, argv);
    QApplication app(argc, argv);
    TestFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
