#include "Decodings.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace sumvera {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool hexPairAt(const QString &text, qsizetype i)
{
    return i + 1 < text.size() && hexValue(text.at(i)) >= 0 && hexValue(text.at(i + 1)) >= 0;
}

bool lineBreakAt(const QString &text, qsizetype i)
{
    return i < text.size() && (text.at(i) == u'\n' || text.at(i) == u'\r');
}

// «=XX» and «%XX» as the bytes they stand for, read as UTF-8; a soft line
// break («=» before one) taken out. Empty where the text is no such encoding
// (an «=» or «%» of something else, or bytes that are no UTF-8).
QString unescaped(const QString &text, QChar escape, bool softBreaks)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != escape) {
            bytes += QString(c).toUtf8();
            continue;
        }
        if (hexPairAt(text, i + 1)) {
            bytes += char(hexValue(text.at(i + 1)) * 16 + hexValue(text.at(i + 2)));
            i += 2;
            escaped = true;
        } else if (softBreaks && lineBreakAt(text, i + 1)) {
            ++i;
            if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            escaped = true;
        } else {
            return QString(); // an «=» or «%» of something else: not this encoding
        }
    }
    if (!escaped)
        return QString();
    // Bytes that are no UTF-8 text are no such encoding either: read as
    // such, they would only be replacement characters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString out = utf8(bytes);
    return utf8.hasError() ? QString() : out;
}

// Runs of eight or more escaped bytes, each replaced by its two hex digits.
QString joinedBytes(const QString &text, const QRegularExpression &run, const QRegularExpression &byte)
{
    QString out;
    qsizetype from = 0;
    bool joined = false;
    QRegularExpressionMatchIterator runs = run.globalMatch(text);
    while (runs.hasNext()) {
        const QRegularExpressionMatch m = runs.next();
        out += text.mid(from, m.capturedStart() - from);
        QRegularExpressionMatchIterator bytes = byte.globalMatch(m.captured());
        while (bytes.hasNext())
            out += bytes.next().captured(1);
        from = m.capturedEnd();
        joined = true;
    }
    return joined ? out + text.mid(from) : QString();
}

Decoded decodedText(const QString &text);

} // namespace

Decoded decoded(const QString &pasted)
{
    // EF BB BF in Windows-1251.
    static const QString markAsText = QStringLiteral("\u043f\u00bb\u0457");
    const bool mark = pasted.trimmed().startsWith(markAsText);
    const QString text = mark ? pasted.trimmed().mid(markAsText.size()) : pasted;
    Decoded found = decodedText(text);
    found.byteOrderMarkAsText = mark;
    return found;
}

namespace {

Decoded decodedText(const QString &text)
{
    static const QRegularExpression qpEvidence(QStringLiteral("=3[Dd]|=\\r?\\n"));
    if (text.contains(qpEvidence)) {
        if (const QString out = unescaped(text, u'=', true); !out.isEmpty())
            return {out, QStringLiteral("quoted-printable (так кодируют текст письма)"), false};
    }
    static const QRegularExpression percentEvidence(QStringLiteral("%[0-9A-Fa-f]{2}"));
    if (text.contains(percentEvidence)) {
        if (const QString out = unescaped(text, u'%', false); !out.isEmpty())
            return {out, QStringLiteral("URL-кодировке («%3A» вместо «:» и т.\u00a0п.)"), false};
    }
    static const QRegularExpression escapedRun(QStringLiteral("(?:\\\\x[0-9A-Fa-f]{2}){8,}"));
    static const QRegularExpression escapedByte(QStringLiteral("\\\\x([0-9A-Fa-f]{2})"));
    if (const QString out = joinedBytes(text, escapedRun, escapedByte); !out.isEmpty())
        return {out, QStringLiteral("виде байтов «\\x..» (как в строке Python или C)"), false};
    static const QRegularExpression arrayRun(QStringLiteral("0[xX][0-9A-Fa-f]{2}(?:[,\\s]+0[xX][0-9A-Fa-f]{2}){7,}"));
    static const QRegularExpression arrayByte(QStringLiteral("0[xX]([0-9A-Fa-f]{2})"));
    if (const QString out = joinedBytes(text, arrayRun, arrayByte); !out.isEmpty())
        return {out, QStringLiteral("виде массива байтов «0x.., 0x..»"), false};
    return {text, QString(), false};
}

} // namespace

} // namespace sumvera
