#include "Application.h"

#include "BackgroundTasks.h"
#include "FileSystem.h"
#include "SumveraConfig.h"
#include "Tahoma.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

void setUpApplication(WindowFont windowFont)
{
    QApplication::setApplicationName(QStringLiteral("Sumvera"));
    QApplication::setApplicationVersion(QStringLiteral(SUMVERA_RELEASE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(SUMVERA_APP_ID));
    // The program's own picture, the one the packages install into the icon
    // theme; looking it up there would read every theme's index first, which
    // was a third of the start's CPU time. The desktop finds the same picture
    // through the desktop entry.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/sumvera-64.png")));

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
