/*
 * Carries out the window's commands on a Workspace, asking the user through UserDialogs where a
 * choice is needed. Opening a file fills a slot's path, and computing turns that path into hash
 * text, which can then be compared with the other slot's or saved beside the data file. Computing,
 * comparing and saving do nothing when their can... check refuses, and file errors pass through to
 * the caller.
 */
#include "Commands.h"

#include "ChecksumFile.h"
#include "Digest.h"

#include <QFileInfo>

namespace sumvera {

QByteArray UserDialogs::fileDigest(const QString &path, Algorithm algorithm)
{
    // The qualification matters: a bare fileDigest would find this member and call itself without
    // end.
    return sumvera::fileDigest(path, algorithm);
}

void clearWorkspace(Workspace &ws)
{
    for (Slot &slot : ws.fileSlots)
        slot = Slot(); // no loaded flag, no texts
    ws.result.clear();
    ws.algorithm = Algorithm::Sha256;
}

void computeHash(Workspace &ws, SlotId slot, UserDialogs &ui)
{
    if (!canCompute(ws, slot))
        return;
    if (!ws.algorithm) {
        if (ui.warning(kNoAlgorithmWarning))
            ui.focusAlgorithmSelector();
        return;
    }
    Slot &s = ws.slot(slot);
    // The digest is finished before the assignment, so an exception leaves the old hash in place.
    s.hash = digestText(ui.fileDigest(s.path, *ws.algorithm));
}

void compareHashes(Workspace &ws)
{
    if (!canCompare(ws))
        return;
    QString a = ws.slot(SlotId::One).hash;
    QString b = ws.slot(SlotId::Two).hash;
    // Folds local copies only; the slots keep the letters as entered.
    if (!ws.caseSensitive) {
        a = upperAscii(a);
        b = upperAscii(b);
    }
    ws.result = a == b ? kIdentical : kDifferent;
}

void saveHash(const Workspace &ws, SlotId slot)
{
    if (!canSave(ws, slot))
        return;
    const Slot &s = ws.slot(slot);
    writeChecksumFile(checksumFileName(s.path), algorithmName(*ws.algorithm) + QLatin1Char(':') + trimmed(s.hash));
}

void chooseFile(Workspace &ws, SlotId slot, UserDialogs &ui)
{
    if (const std::optional<QString> chosen = ui.chooseFile())
        openFile(ws, slot, *chosen, ui);
}

void openFile(Workspace &ws, SlotId slot, const QString &path, UserDialogs &ui)
{
    const QString checksumName = checksumFileName(path);
    if (QFileInfo(checksumName).isFile() && ui.question(kLoadChecksumQuestion)) {
        // Read before touching the workspace, so that a file that cannot be
        // read leaves everything as it was.
        const ChecksumLine line = readChecksumFile(checksumName);
        Slot &other = ws.slot(opposite(slot));
        other.path = checksumName;
        // A name that isn't recognised leaves no algorithm chosen, and computeHash then warns
        // instead of hashing.
        ws.algorithm = algorithmFromName(line.name);
        other.hash = line.hash;
        other.bSaveFileLoaded = true;
    }
    // For slot One, the data path lands in One with an empty hash, while the checksum file's path
    // and hash sit in Two, ready to compare once One is computed.
    Slot &s = ws.slot(slot);
    s.hash.clear();
    s.bSaveFileLoaded = false;
    s.path = path;
    ws.result = kResultPrefix;
}

QString saveHint(const Workspace &ws, SlotId slot)
{
    const QString &path = ws.slot(slot).path;
    if (path.isEmpty())
        return QStringLiteral("Сохранение результата в файл");
    // This suffix must stay the same as in checksumFileName, or the hint would name another file
    // than saveHash writes.
    return QStringLiteral("Сохранение результата в файл: ") + path + QStringLiteral(".checksum");
}

} // namespace sumvera
