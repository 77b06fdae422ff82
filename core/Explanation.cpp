#include "Explanation.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace sumvera {

namespace {

const std::array<QString, 2> kSlotNames = {QStringLiteral("«Файл 1»"), QStringLiteral("«Файл 2»")};

// The characters of a text as code points, a lone surrogate standing for
// itself.
std::vector<char32_t> codePoints(const QString &text)
{
    std::vector<char32_t> points;
    points.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            points.push_back(c.unicode());
        }
    }
    return points;
}

// A character as the explanation names it: printable ones in quotes, the
// others by name or code.
QString describe(char32_t c)
{
    switch (c) {
    case U' ':
        return QStringLiteral("пробел");
    case U'\t':
        return QStringLiteral("табуляция");
    case U'\u00a0':
        return QStringLiteral("неразрывный пробел");
    default:
        break;
    }
    const bool surrogate = c >= 0xd800 && c <= 0xdfff;
    if (!surrogate && QChar::isPrint(c) && !QChar::isSpace(c))
        return QStringLiteral("«%1»").arg(QString::fromUcs4(&c, 1));
    return QStringLiteral("U+") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Digits grouped as Russian writes them: "10 000 000".
QString number(qsizetype n)
{
    return QLocale(QLocale::Russian).toString(n);
}

QString fitsAlgorithm(qsizetype length)
{
    for (const Algorithm algorithm : kAlgorithms) {
        if (length == digestTextLength(algorithm))
            return QStringLiteral(" (как у %1)").arg(algorithmName(algorithm));
    }
    return QString();
}

bool isHexDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// A hash as other tools and web pages write it: with a prefix, followed by
// a file name (sha256sum), or inside a BSD line. Empty when it is none of
// these. (Such a line is a few hundred characters at most: the caller does
// not ask for longer texts.)
QString decoration(const QString &text)
{
    static const QRegularExpression prefix(
        QStringLiteral("^((?:sha-?256|sha-?1|md5)\\s*[:=]\\s*)[0-9a-f]+$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression coreutils(QStringLiteral("^[0-9a-f]{32,}[ \\t]+\\*?(.+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bsd(QStringLiteral("^(?:sha256|sha1|md5)\\s*\\((.*)\\)\\s*=\\s*[0-9a-f]+$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = prefix.match(text); m.hasMatch())
        return QStringLiteral("перед hash-суммой стоит «%1»").arg(m.captured(1));
    if (const QRegularExpressionMatch m = bsd.match(text); m.hasMatch())
        return QStringLiteral("это строка вида «SHA256 (файл) = hash-сумма», файл «%1»").arg(m.captured(1));
    if (const QRegularExpressionMatch m = coreutils.match(text); m.hasMatch())
        return QStringLiteral("за hash-суммой стоит имя файла «%1», как пишет sha256sum").arg(m.captured(1));
    return QString();
}

// The blanks (code units up to U+0020) at the ends of a text, as causes.
QStringList blankEnds(const QString &text, const QString &slot)
{
    qsizetype leading = 0;
    while (leading < text.size() && text.at(leading).unicode() <= 0x20)
        ++leading;
    qsizetype trailing = 0;
    while (trailing < text.size() - leading && text.at(text.size() - 1 - trailing).unicode() <= 0x20)
        ++trailing;
    QStringList causes;
    if (leading > 0)
        causes << QStringLiteral("В начале %1 лишние пробелы или управляющие знаки: %2.")
                      .arg(slot, number(leading));
    if (trailing > 0)
        causes << QStringLiteral("В конце %1 лишние пробелы или управляющие знаки: %2.")
                      .arg(slot, number(trailing));
    return causes;
}

} // namespace

QString characters(qsizetype count)
{
    const qsizetype lastTwo = count % 100;
    const qsizetype last = count % 10;
    const char16_t *word = u"знаков";
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1)
            word = u"знак";
        else if (last >= 2 && last <= 4)
            word = u"знака";
    }
    return number(count) + QLatin1Char(' ') + QString::fromUtf16(word);
}

QString explainComparison(const QString &hash1, const QString &hash2, bool caseSensitive,
                          std::optional<Algorithm> selected)
{
    const std::array<QString, 2> texts = {hash1, hash2};
    const std::array<std::vector<char32_t>, 2> points = {codePoints(hash1), codePoints(hash2)};
    const auto folded = [caseSensitive](char32_t c) {
        return !caseSensitive && c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
    };
    const qsizetype common = static_cast<qsizetype>(std::min(points[0].size(), points[1].size()));
    qsizetype firstDifference = -1;
    for (qsizetype i = 0; i < common && firstDifference < 0; ++i) {
        if (folded(points[0][size_t(i)]) != folded(points[1][size_t(i)]))
            firstDifference = i;
    }
    const qsizetype length1 = static_cast<qsizetype>(points[0].size());
    const qsizetype length2 = static_cast<qsizetype>(points[1].size());
    if (firstDifference < 0 && length1 == length2) {
        return caseSensitive ? QStringLiteral("Совпали все знаки: %1.").arg(number(length1))
                             : QStringLiteral("Совпали все знаки: %1 (без учёта регистра латинских букв).").arg(number(length1));
    }

    QStringList causes;
    if (length1 != length2) {
        causes << QStringLiteral("Длина разная: у %1 %2%3, у %4 %5%6.")
                      .arg(kSlotNames[0], characters(length1), fitsAlgorithm(length1), kSlotNames[1],
                           characters(length2), fitsAlgorithm(length2));
    }
    if (selected) {
        for (int slot = 0; slot < 2; ++slot) {
            const qsizetype length = static_cast<qsizetype>(points[size_t(slot)].size());
            if (length != digestTextLength(*selected))
                causes << QStringLiteral("У %1 длина %2%3, а выбран %4 (%5).")
                              .arg(kSlotNames[size_t(slot)], number(length), fitsAlgorithm(length),
                                   algorithmName(*selected), characters(digestTextLength(*selected)));
        }
    }
    for (int slot = 0; slot < 2; ++slot)
        causes << blankEnds(texts[size_t(slot)], kSlotNames[size_t(slot)]);
    if (caseSensitive && upperAscii(hash1) == upperAscii(hash2))
        causes << QStringLiteral("Суммы различаются только регистром латинских букв, а «Учитывать регистр» включён.");
    for (int slot = 0; slot < 2; ++slot) {
        const QString &text = texts[size_t(slot)];
        const QString decorated = text.size() > 8192 ? QString() : decoration(trimmed(text));
        if (!decorated.isEmpty()) {
            causes << QStringLiteral("В %1 %2.").arg(kSlotNames[size_t(slot)], decorated);
            continue;
        }
        // The first five that are no hexadecimal digits, each once.
        // Blanks at the ends are said above.
        const std::vector<char32_t> &all = points[size_t(slot)];
        auto begin = std::find_if(all.begin(), all.end(), [](char32_t c) { return c > 0x20; });
        auto end = std::find_if(all.rbegin(), std::make_reverse_iterator(begin), [](char32_t c) { return c > 0x20; }).base();
        std::vector<char32_t> odd;
        for (auto it = begin; it != end && odd.size() < 5; ++it) {
            const char32_t c = *it;
            if (!isHexDigit(c) && std::find(odd.begin(), odd.end(), c) == odd.end())
                odd.push_back(c);
        }
        QStringList shown;
        for (const char32_t c : odd)
            shown << describe(c);
        if (!shown.isEmpty())
            causes << QStringLiteral("В %1 есть знаки, которые не являются шестнадцатеричными цифрами: %2.")
                          .arg(kSlotNames[size_t(slot)], shown.join(QStringLiteral(", ")));
    }
    if (firstDifference >= 0) {
        causes << QStringLiteral("Первое различие — знак %1: %2 у %3, %4 у %5.")
                      .arg(number(firstDifference + 1), describe(points[0][size_t(firstDifference)]),
                           kSlotNames[0], describe(points[1][size_t(firstDifference)]), kSlotNames[1]);
    } else {
        const int shorter = length1 < length2 ? 0 : 1;
        causes << QStringLiteral("%1 совпадает с началом %2, дальше у %2 ещё %3.")
                      .arg(kSlotNames[size_t(shorter)], kSlotNames[size_t(1 - shorter)],
                           characters(std::max(length1, length2) - common));
    }
    return causes.join(QLatin1Char('\n'));
}

} // namespace sumvera
