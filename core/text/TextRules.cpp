/*
 * Text rules that work on UTF-16 code units alone, independent of locale and of each other: what
 * counts as blank at the ends, how letter case is folded, how characters are counted.
 */
#include "TextRules.h"

namespace sumvera {

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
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

qsizetype pointCount(const QString &text)
{
    qsizetype points = text.size();
    // A pair takes one off the count and is stepped over whole; half a pair by itself still counts
    // as one.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate())
            --points, ++i;
    }
    return points;
}

} // namespace sumvera
