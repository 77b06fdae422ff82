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
    QString shown = shortened(text);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool pair = i + 1 < shown.size() && shown.at(i).isHighSurrogate() && shown.at(i + 1).isLowSurrogate();
        if (pair)
            ++i;
        else if (shown.at(i).isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return QStringLiteral("«%1»").arg(shown);
}

} // namespace sumvera
