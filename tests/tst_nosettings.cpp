// The program keeps no settings: choosing a file through the real file
// dialog, in a process whose home and XDG folders are new and empty, leaves
// them empty (Qt's file dialog would otherwise keep its history in
// QtProject.conf).

#include "Application.h"
#include "Main.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

namespace {

// The child: chooses a file through the dialog, as a person would, and
// prints what the path field then shows.
int chooseThroughTheDialog(int argc, char **argv, const QString &file)
{
    QApplication app(argc, argv);
    setUpApplication();
    int status = 1;
    {
        TfrmMain window;
        window.show();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            poll.stop();
            // Typed into the name field, then Open.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file);
            static_cast<QDialog *>(dialog)->accept();
        });
        poll.start(20);
        QTimer::singleShot(0, &window, [&] {
            window.findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->click();
            const QString shown = window.findChild<QLineEdit *>(QStringLiteral("Edit1"))->text();
            std::printf("%s\n", shown.toUtf8().constData());
            status = shown == file ? 0 : 2;
            app.quit();
        });
        app.exec();
    }
    return status;
}

} // namespace

class TestNoSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileDialogLeavesNoTrace()
    {
        TestFolder home;
        TestFolder data;
        const QString file = data.write(QStringLiteral("chosen.iso"), QByteArray("abc"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path(QString()));
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--choose"), file});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), file);
        QCOMPARE(child.exitCode(), 0);

        QStringList left;
        for (QDirIterator it(home.path(QString()), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            left << it.next();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--choose") == 0)
        return chooseThroughTheDialog(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestNoSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nosettings.moc"
