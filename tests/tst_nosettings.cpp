// The program keeps no settings: choosing a file through the real file
// dialog, in a process whose home and XDG folders are new and empty, leaves
// them empty (Qt's file dialog would otherwise keep its history in
// QtProject.conf). On Windows, the user's registry and AppData are the same
// before and after.

#include "Application.h"
#include "Main.h"
#include "TestFiles.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <QToolButton>

#ifdef Q_OS_WIN
#include <vector>

#include <windows.h>
#endif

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
// Every key and value below key, read straight through the registry's own
// calls. Values are written as their type and raw bytes, so that any change
// shows.
void walkRegistry(HKEY key, const QString &name, QStringList &traces)
{
    // Wine's own settings, which it changes as any program of the run uses
    // the display.
    if (name == QLatin1String("Software/Wine") && runningUnderWine())
        return;
    traces << QStringLiteral("registry key %1").arg(name);
    DWORD keyCount = 0, longestKey = 0, valueCount = 0, longestValueName = 0, longestValue = 0;
    if (const LONG error = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &keyCount, &longestKey, nullptr,
                                            &valueCount, &longestValueName, &longestValue, nullptr, nullptr);
        error != ERROR_SUCCESS) {
        traces << QStringLiteral("registry %1 unreadable (error %2)").arg(name).arg(error);
        return;
    }
    std::vector<wchar_t> valueName(longestValueName + 1);
    std::vector<BYTE> data(longestValue + 1);
    for (DWORD i = 0; i < valueCount; ++i) {
        DWORD nameSize = DWORD(valueName.size()), type = 0, dataSize = DWORD(data.size());
        const LONG error = RegEnumValueW(key, i, valueName.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
        if (error != ERROR_SUCCESS) {
            traces << QStringLiteral("registry %1 value %2 unreadable (error %3)").arg(name).arg(i).arg(error);
            continue;
        }
        traces << QStringLiteral("registry %1/%2 = type %3, %4")
                      .arg(name, QString::fromWCharArray(valueName.data(), int(nameSize)))
                      .arg(type)
                      .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(data.data()), int(dataSize)).toHex()));
    }
    std::vector<wchar_t> subkey(longestKey + 1);
    for (DWORD i = 0; i < keyCount; ++i) {
        DWORD size = DWORD(subkey.size());
        if (const LONG error = RegEnumKeyExW(key, i, subkey.data(), &size, nullptr, nullptr, nullptr, nullptr);
            error != ERROR_SUCCESS) {
            traces << QStringLiteral("registry %1 key %2 unreadable (error %3)").arg(name).arg(i).arg(error);
            continue;
        }
        const QString childName = name + QLatin1Char('/') + QString::fromWCharArray(subkey.data(), int(size));
        HKEY child = nullptr;
        if (const LONG error = RegOpenKeyExW(key, subkey.data(), 0, KEY_READ, &child); error != ERROR_SUCCESS) {
            traces << QStringLiteral("registry %1 unopenable (error %2)").arg(childName).arg(error);
            continue;
        }
        walkRegistry(child, childName, traces);
        RegCloseKey(child);
    }
}

// What a program could leave behind for the user on Windows: keys (empty
// ones included) and values in the user's registry and files in AppData (but
// for the temporary folder, which holds the test's own files).
QStringList userTraces()
{
    QStringList traces;
    HKEY software = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &software) == ERROR_SUCCESS) {
        walkRegistry(software, QStringLiteral("Software"), traces);
        RegCloseKey(software);
    } else {
        traces << QStringLiteral("registry Software unopenable");
    }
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
        // Hundreds of thousands of lines under Wine: compared through sets.
        const QSet<QString> beforeSet(before.cbegin(), before.cend());
        const QSet<QString> afterSet(after.cbegin(), after.cend());
        QStringList changed;
        for (const QString &line : after)
            if (!beforeSet.contains(line))
                changed << QStringLiteral("+ ") + line;
        for (const QString &line : before)
            if (!afterSet.contains(line))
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
