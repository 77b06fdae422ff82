/*
 * Keeps the rules around the workspace state: changing a hash text, naming algorithms, cleaning
 * text and deciding which commands are available. The availability checks only read the workspace
 * and build on isBlank(), so a text of spaces counts as missing.
 */
#include "Workspace.h"

namespace sumvera {

void setHashText(Workspace &ws, SlotId slot, const QString &text)
{
    QString &hash = ws.slot(slot).hash;
    // Setting an equal text keeps the explanation, as the compared text has not changed.
    if (hash == text)
        return;
    hash = text;
    ws.explanation.clear();
}

QString algorithmName(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Sha256:
        return QStringLiteral("SHA256");
    case Algorithm::Sha1:
        return QStringLiteral("SHA1");
    case Algorithm::Md5:
        return QStringLiteral("MD5");
    }
    return {};
}

qsizetype digestTextLength(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Sha256:
        return 64;
    case Algorithm::Sha1:
        return 40;
    case Algorithm::Md5:
        return 32;
    }
    return 0;
}

std::optional<Algorithm> algorithmFromName(const QString &name)
{
    // Folding a-z only keeps this from matching names that merely look alike
    // under Unicode case rules (e.g. a dotless i).
    const QString key = upperAscii(name);
    // The folded key only matches because algorithmName() returns upper case: "sha1" becomes
    // "SHA1" and matches the second entry.
    for (const Algorithm algorithm : kAlgorithms) {
        if (!key.isEmpty() && key == algorithmName(algorithm))
            return algorithm;
    }
    return std::nullopt;
}

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Text of blanks alone stops at begin == end and gives an empty result. For " ab ", begin ends
    // at 1 and end at 3, leaving two characters.
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

QString upperAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

bool canCompute(const Workspace &ws, SlotId slot)
{
    const Slot &s = ws.slot(slot);
    return !isBlank(s.path) && !s.bSaveFileLoaded;
}

bool canCompare(const Workspace &ws)
{
    return !isBlank(ws.slot(SlotId::One).hash) && !isBlank(ws.slot(SlotId::Two).hash);
}

bool canSave(const Workspace &ws, SlotId slot)
{
    const Slot &s = ws.slot(slot);
    // Saving also needs a chosen algorithm, which canCompute() does not look at.
    return !isBlank(s.path) && !isBlank(s.hash) && ws.algorithm.has_value() && !s.bSaveFileLoaded;
}

} // namespace sumvera
