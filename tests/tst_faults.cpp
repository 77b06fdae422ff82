// Real faults, injected by a libc shim (faultshim/faultshim.c) that this
// program loads into itself: writes, syncs, closes and renames that fail as
// on a full or failing disk or a network share, and reads that hang.

#include "Application.h"
#include "BackgroundTasks.h"
#include "ChecksumFile.h"
#include "Commands.h"
#include "Errors.h"
#include "faultshim/FaultShim.h"
#include "TestFiles.h"
#include "WindowTest.h"

#include <QProcess>

#include <cerrno>
#include <cstdlib>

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

    void readErrorWhileHashing()
    {
        TestFolder dir;
        const QString data = dir.write(QStringLiteral("data.bin"), patternBytes(3 << 20));
        edit(1)->setText(data);
        edit(2)->setText(QStringLiteral("previous"));
        w->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setCurrentIndex(0);
        const FaultShim::Armed fault("read", QStringLiteral("data.bin"), EIO);
        SeenBox seen;
        {
            BoxCloser closer(QMessageBox::Ok, seen);
            w->findChild<QAbstractButton *>(QStringLiteral("sbGetCheckSum1"))->click();
        }
        QCOMPARE(seen.text.remove(QLatin1Char('\n')),
                 QStringLiteral("Не удалось прочитать файл «%1»: ошибка ввода-вывода").arg(data));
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
            if (how == QLatin1String("button"))
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (how == QLatin1String("close dialog"))
                dialog->close();
            else
                w->close();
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
        QVERIFY2(label.startsWith(QStringLiteral("Читается файл контрольной суммы\n")), qPrintable(label));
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
    if (argc == 3 && qstrcmp(argv[1], "--quit-while-stuck") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return quitWhileStuck(argc, argv, QString::fromLocal8Bit(argv[2]));
    }
    QApplication app(argc, argv);
    TestFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
