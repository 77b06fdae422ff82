#include "Russian.h"

#include <QLocale>

namespace sumvera {

namespace {

// Outside text quoted is shortened in the middle to this.
constexpr qsizetype kQuotedAtMost = 40;

QString shortened(const QString &text)
{
    if (text.size() <= kQuotedAtMost)
        return text;
    qsizetype head = kQuotedAtMost / 2, tail = kQuotedAtMost / 2 - 1;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

// The text in «», shown so that nothing in it acts on the line.
QString quotedWhole(const QString &cut)
{
    QString shown;
    shown.reserve(cut.size());
    for (qsizetype i = 0; i < cut.size(); ++i) {
        const QChar c = cut.at(i);
        const bool pair = i + 1 < cut.size() && c.isHighSurrogate() && cut.at(i + 1).isLowSurrogate();
        if (pair) {
            shown += c;
            shown += cut.at(++i);
        } else if (c.isSurrogate()) {
            shown += QChar::ReplacementCharacter;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            // Control characters as their pictures (NUL as ␀): raw, a NUL
            // ends the text a screen reader gets.
            shown += QChar(char16_t(c.unicode() == 0x7F ? 0x2421 : 0x2400 + c.unicode()));
        } else if (const char16_t u = c.unicode(); u == 0x061C || u == 0x200E || u == 0x200F
                                                   || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) {
            // Bidirectional controls would turn the rest of the line around:
            // named by their code instead.
            shown += QStringLiteral("[U+") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                   + QLatin1Char(']');
        } else {
            shown += c;
        }
    }
    return QStringLiteral("«%1»").arg(shown);
}

} // namespace

QString pluralForm(qsizetype count, const char16_t *one, const char16_t *few, const char16_t *many)
{
    const qsizetype last = count % 10, lastTwo = count % 100;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QString::fromUtf16(many);
    return QString::fromUtf16(last == 1 ? one : last >= 2 && last <= 4 ? few : many);
}

QString number(qsizetype n)
{
    return QLocale(QLocale::Russian).toString(n);
}

QString ordinal(qsizetype n)
{
    return number(n) + QStringLiteral("-й");
}

QString listed(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" и ") + items.last();
}

QString characters(qsizetype count)
{
    return number(count) + QLatin1Char(' ') + pluralForm(count, u"знак", u"знака", u"знаков");
}

QString byteCount(qsizetype count)
{
    return number(count) + QLatin1Char(' ') + pluralForm(count, u"байт", u"байта", u"байт");
}

QString quoted(const QString &text)
{
    return quotedWhole(shortened(text));
}

QString quotedName(const QString &name)
{
    return name.size() <= 255 ? quotedWhole(name) : quoted(name);
}

} // namespace sumvera
