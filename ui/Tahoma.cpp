#include "Tahoma.h"

#include <QDir>
#include <QFontDatabase>

namespace {

// Where systems keep a Tahoma that may be used freely: Wine's own, which
// Debian packages as fonts-wine.
const char *const kTahomaFolders[] = {
    "/usr/share/wine/fonts",
    "/usr/lib/wine/fonts",
    "/usr/local/share/wine/fonts",
    "/opt/wine/share/wine/fonts",
};

} // namespace

bool findTahoma()
{
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
        return true;
    // Regular and bold, from the first folder that has it.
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
