#include "Application.h"

#include "BackgroundTasks.h"
#include "FileSystem.h"
#include "SumveraConfig.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

// Where systems keep a Tahoma that may be used freely: Wine's own, which
// Debian packages as fonts-wine.
const char *const kTahomaFolders[] = {
    "/usr/share/wine/fonts",
    "/usr/lib/wine/fonts",
    "/usr/local/share/wine/fonts",
    "/opt/wine/share/wine/fonts",
};

bool haveTahoma()
{
    return QFontDatabase::families().contains(QStringLiteral("Tahoma"));
}

// Registers Tahoma (regular and bold) from the first folder that has it;
// true when the font can be used afterwards.
bool findTahoma()
{
    if (haveTahoma())
        return true;
    for (const char *folder : kTahomaFolders) {
        const QDir dir(QString::fromLatin1(folder));
        bool found = false;
        for (const QString &file :
             dir.entryList({QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")}, QDir::Files)) {
            const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
            found = found || QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Tahoma"));
        }
        if (found)
            return true;
    }
    return false;
}

} // namespace

void setUpApplication(WindowFont windowFont)
{
    QApplication::setApplicationName(QStringLiteral("Sumvera"));
    QApplication::setApplicationVersion(QStringLiteral(SUMVERA_RELEASE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(SUMVERA_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(SUMVERA_APP_ID),
                                                 QIcon(QStringLiteral(":/icons/sumvera-64.png"))));

    // The interface is Russian whatever the locale, Qt's own dialogs and
    // buttons included: Qt's translation is built into the program, so that
    // it holds wherever it runs and whatever is installed.
    auto *qtTranslator = new QTranslator(qApp);
    if (qtTranslator->load(QStringLiteral(":/i18n/qtbase_ru.qm")))
        QApplication::installTranslator(qtTranslator);

    // The program keeps no settings, but Qt's file dialog would keep its
    // history in the user's QtProject.conf. Point the user's native settings
    // below the program file, where no folder can ever be made: nothing is
    // read there and nothing written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QApplication::applicationFilePath());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QApplication::applicationFilePath());

    // A save beyond the file size limit fails with an error box instead of
    // ending the program; a signal that ends it takes a save's temporary file
    // with it.
    sumvera::setUpProcessSignals();
    // So does the end of the user's session: Windows ends the process right
    // after WM_ENDSESSION (Qt's aboutToQuit), without running exit handlers.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] { sumvera::removeTemporaryFiles(); });

    // The window is laid out for Tahoma 8 pt; where it is missing, the
    // system's sans serif at the same size fits once a few captions widen.
    QFont font = windowFont == WindowFont::Tahoma && findTahoma()
                   ? QFont(QStringLiteral("Tahoma"))
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    QApplication::setFont(font);
}

void setUpBeforeApplication()
{
    // On X11 Qt draws a window through shared memory that the X server
    // hands over as a descriptor. At a moment without a spare descriptor (a
    // limit reached) the kernel drops it, libxcb takes that for a broken
    // connection, and the window never draws or answers again, not even
    // once descriptors are free. Drawn without shared memory, the window
    // needs no descriptor to show a box, so the error reaches the user.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

int leaveApplication(int exitCode)
{
    if (BackgroundTasks::workersAlive() > 0) {
        sumvera::removeTemporaryFiles(); // of a save stuck on its way
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
