#include "Application.h"

#include "SumveraConfig.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Sumvera"));
    QApplication::setApplicationVersion(QStringLiteral(SUMVERA_RELEASE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(SUMVERA_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(SUMVERA_APP_ID),
                                                 QIcon(QStringLiteral(":/icons/sumvera-64.png"))));

    // The interface is Russian whatever the locale; Qt's own dialogs follow
    // when its translation is installed.
    static QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    // The window is laid out for Tahoma 8 pt; where it is missing, the
    // system's sans serif at the same size fits once a few captions widen.
    QFont font(QStringLiteral("Tahoma"));
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    QApplication::setFont(font);
}
