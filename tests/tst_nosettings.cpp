// The program keeps no settings: choosing a file through the real file
// dialog, in a process whose home and XDG folders are new and empty, leaves
// them empty (Qt's file dialog would otherwise keep its history in
// QtProject.conf). On Windows, the user's registry and AppData are the same
// before and after.

#include "Application.h"
#include "Main.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QSettings>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>

#include <functional>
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

// Everything below folder, one line each.
QStringList filesBelow(const QString &folder, const QString &except = QString())
{
    QStringList files;
    for (QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        if (except.isEmpty() || !QDir::cleanPath(file).startsWith(except, Qt::CaseInsensitive))
            files << file;
    }
    files.sort();
    return files;
}

#ifdef Q_OS_WIN
// What a program could leave behind for the user on Windows: values in the
// user's registry and files in AppData (but for the temporary folder, which
// holds the test's own files).
QStringList userTraces()
{
    QStringList traces;
    QSettings registry(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
    // Keys too, empty ones included: values alone would not show them.
    const std::function<void(const QString &)> walk = [&](const QString &key) {
        // Wine's own settings, which it changes as any program of the run
        // uses the display.
        if (key == QLatin1String("Software/Wine") && runningUnderWine())
            return;
        traces << QStringLiteral("registry key %1").arg(key);
        for (const QString &value : registry.childKeys())
            traces << QStringLiteral("registry %1/%2 = %3").arg(key, value, registry.value(value).toString());
        for (const QString &group : registry.childGroups()) {
            registry.beginGroup(group);
            walk(key + QLatin1Char('/') + group);
            registry.endGroup();
        }
    };
    walk(QStringLiteral("Software"));
    const QString temporary = QDir::cleanPath(QDir::tempPath());
    for (const char *variable : {"APPDATA", "LOCALAPPDATA"})
        traces << filesBelow(qEnvironmentVariable(variable), temporary);
    return traces;
}
#endif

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
#ifdef Q_OS_WIN
        const QStringList before = userTraces();
        QVERIFY(before.size() > 10); // the registry was read
#else
        environment.insert(QStringLiteral("HOME"), home.path(QString()));
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            environment.remove(QString::fromLatin1(variable));
#endif
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(environment);
        // The dialog opens in the working folder, new for each run: a history
        // kept anywhere would differ from any kept before.
        child.setWorkingDirectory(data.path(QString()));
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--choose"), file});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), file);
        QCOMPARE(child.exitCode(), 0);

        const QStringList left = filesBelow(home.path(QString()));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
#ifdef Q_OS_WIN
        const QStringList after = userTraces();
        QStringList changed;
        for (const QString &line : after)
            if (!before.contains(line))
                changed << QStringLiteral("+ ") + line;
        for (const QString &line : before)
            if (!after.contains(line))
                changed << QStringLiteral("- ") + line;
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(QLatin1Char('\n'))));
#endif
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
