#include "Explanation.h"

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace sumvera {

namespace {

// Texts longer than this are no hash-сумма in any form (the longest, SHA-512
// in hex, is 128 characters): they are not read closer.
constexpr qsizetype kLineLimit = 8192;
// Named one by one, at most this many; the rest are counted.
constexpr int kNamedAtMost = 5;

// Digest lengths people meet: the program's three, under the names the
// selector gives them, and the others.
struct KnownAlgorithm
{
    const char16_t *name;
    const char16_t *coreutilsTool;
    qsizetype bytes;
};
constexpr KnownAlgorithm kKnown[] = {
    {u"MD5", u"md5sum", 16},         {u"SHA1", u"sha1sum", 20},       {u"SHA-224", u"sha224sum", 28},
    {u"SHA256", u"sha256sum", 32}, {u"SHA-384", u"sha384sum", 48}, {u"SHA-512", u"sha512sum", 64},
};

// The program's own algorithm of that name, if it computes it.
std::optional<Algorithm> computed(const KnownAlgorithm &a)
{
    return algorithmFromName(QString::fromUtf16(a.name));
}

const KnownAlgorithm *knownByHexLength(qsizetype length)
{
    for (const KnownAlgorithm &a : kKnown) {
        if (length == 2 * a.bytes)
            return &a;
    }
    return nullptr;
}

// "SHA-256", "sha256", "Sha_1" as the known entry, or null.
const KnownAlgorithm *knownByName(const QString &name)
{
    QString key = name.toUpper();
    key.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    for (const KnownAlgorithm &a : kKnown) {
        if (QString::fromUtf16(a.name).remove(QLatin1Char('-')) == key)
            return &a;
    }
    return nullptr;
}

// How each slot is called in a sentence: "hash-сумма файла 1", declined.
struct SlotName
{
    QString nominative, genitive, accusative, prepositional;
};
SlotName slotName(int slot)
{
    const QString n = QString::number(slot + 1);
    return {QStringLiteral("hash-сумма файла ") + n, QStringLiteral("hash-суммы файла ") + n,
            QStringLiteral("hash-сумму файла ") + n, QStringLiteral("hash-сумме файла ") + n};
}

// The word that goes with a count in Russian: 1 знак, 3 знака, 11 знаков.
QString pluralForm(qsizetype count, const char16_t *one, const char16_t *few, const char16_t *many)
{
    const qsizetype last = count % 10, lastTwo = count % 100;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QString::fromUtf16(many);
    return QString::fromUtf16(last == 1 ? one : last >= 2 && last <= 4 ? few : many);
}

// "16 байт", "32 байта".
QString bytes(qsizetype count)
{
    return QString::number(count) + QLatin1Char(' ') + pluralForm(count, u"байт", u"байта", u"байт");
}

QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// Digits grouped as Russian writes them: "10 000 000".
QString number(qsizetype n)
{
    return QLocale(QLocale::Russian).toString(n);
}

// "17-й": a position.
QString ordinal(qsizetype n)
{
    return number(n) + QStringLiteral("-й");
}

// "а, б и в".
QString listed(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" и ") + items.last();
}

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
            points.push_back(c.unicode()); // a lone surrogate stands for itself
        }
    }
    return points;
}

// How many characters codePoints() would give, without making them.
qsizetype pointCount(const QString &text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            ++pairs;
            ++i;
        }
    }
    return text.size() - pairs;
}

QString fromPoints(const std::vector<char32_t> &points)
{
    QString text;
    text.reserve(qsizetype(points.size()));
    for (const char32_t c : points) {
        if (QChar::requiresSurrogates(c)) {
            text += QChar(QChar::highSurrogate(c));
            text += QChar(QChar::lowSurrogate(c));
        } else {
            text += QChar(char16_t(c)); // a lone surrogate stays itself
        }
    }
    return text;
}

QString code(char32_t c)
{
    return QStringLiteral("U+") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// Whether nobody sees the character: blanks, line breaks, format characters.
bool isInvisible(char32_t c)
{
    if (c >= 0x21 && c < 0x7f)
        return false; // the hex digits and the rest of ASCII, quickly
    if (c <= 0x20 || (c >= 0x7f && c < 0xa0) || c == 0xa0 || c == 0xad)
        return true;
    if (c >= 0xd800 && c <= 0xdfff)
        return false; // half a pair is shown as a code
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

// The name of a character nobody sees, or an empty string for one that is seen.
QString invisibleName(char32_t c)
{
    if (!isInvisible(c))
        return QString();
    switch (c) {
    case U' ': return QStringLiteral("пробел");
    case U'\t': return QStringLiteral("табуляция");
    case U'\n': return QStringLiteral("перевод строки");
    case U'\r': return QStringLiteral("возврат каретки");
    case U'\u00a0': return QStringLiteral("неразрывный пробел");
    case U'\u202f': return QStringLiteral("узкий неразрывный пробел");
    case U'\u00ad': return QStringLiteral("мягкий перенос");
    case U'\u200b': return QStringLiteral("пробел нулевой ширины");
    case U'\u200c': return QStringLiteral("разъединитель нулевой ширины");
    case U'\u200d': return QStringLiteral("соединитель нулевой ширины");
    case U'\u2060': return QStringLiteral("невидимый соединитель слов");
    case U'\u200e':
    case U'\u200f': return QStringLiteral("знак направления письма");
    case U'\ufeff': return QStringLiteral("метка порядка байтов");
    default: break;
    }
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return QStringLiteral("невидимый служебный знак");
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
        return QStringLiteral("пробел");
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return QStringLiteral("перевод строки");
    default:
        return QStringLiteral("невидимый знак"); // a format character
    }
}

// A character as the explanation names it: what is seen, in quotes; what is
// not, in words with its code for experts.
QString describe(char32_t c)
{
    if (const QString name = invisibleName(c); !name.isEmpty())
        return name + QStringLiteral(" (") + code(c) + QLatin1Char(')');
    const bool surrogate = c >= 0xd800 && c <= 0xdfff;
    if (surrogate || !QChar::isPrint(c))
        return QStringLiteral("знак ") + code(c);
    return QStringLiteral("«%1»").arg(QString::fromUcs4(&c, 1));
}

bool isHexDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

bool isAllHex(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isHexDigit(c.unicode()); });
}

bool isPlainBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

// What one pasted text turns out to hold.
struct Reading
{
    QString hex;         // the hash-сумма in it, once what surrounds it is taken away
    QStringList causes;  // what stands in the way, a sentence each
    QStringList steps;   // what helps, each a clause
    bool changed = false; // hex is not simply the text

    // Before letters are settled (see settle()): what is left of the text,
    // and how it reads with look-alikes taken as digits or as typed in the
    // Russian layout.
    std::vector<char32_t> rest;
    QString plain, byLook, byLayout;
    bool layoutFits = false;  // Cyrillic letters there, and all hex in the layout
    bool layoutOnly = false;  // a letter only the layout explains (ф, и, у)
    bool lookFits = false;    // look-alikes there, and all hex as digits
};

enum class Letters { AsTyped, RussianLayout, LookAlikes };

// Lines other tools print around a hash-сумма. Each fills hex, says what
// the text is, with the algorithm and the file the line names.
bool readToolLine(const QString &text, const SlotName &slot, Reading &r)
{
    static const QRegularExpression bsd(
        QStringLiteral("^(MD5|SHA-?1|SHA-?224|SHA-?256|SHA-?384|SHA-?512)\\s*\\((.*)\\)\\s*=\\s*([0-9a-f]+)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression coreutils(QStringLiteral("^\\\\?([0-9a-f]+) [ *](.+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression powershell(
        QStringLiteral("^(MD5|SHA1|SHA256|SHA384|SHA512)\\s+([0-9a-f]+)\\s+(\\S.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression certutil(
        QStringLiteral("^(MD5|SHA1|SHA256|SHA384|SHA512)\\s+(?:hash of|хэш|хеш)(?:\\s+файла)?\\s+(.+?):?\\s*\\n"
                       "\\s*((?:[0-9a-f]{2} ?)+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    static const QRegularExpression prefix(QStringLiteral("^((MD5|SHA-?1|SHA-?224|SHA-?256|SHA-?384|SHA-?512)\\s*[:=]\\s*)([0-9a-f]+)$"),
                                           QRegularExpression::CaseInsensitiveOption);

    const auto found = [&](const QString &hex, const QString &what) {
        r.hex = hex;
        r.changed = true;
        r.causes << what.arg(slot.prepositional);
        r.steps << QStringLiteral("оставьте в поле только саму hash-сумму, без названия алгоритма и имени файла");
        return true;
    };
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (const auto m = certutil.match(normalized); m.hasMatch()) {
        QString hex = m.captured(3);
        hex.remove(QLatin1Char(' '));
        return found(hex, QStringLiteral("В %3 — вывод certutil -hashfile: hash-сумма %1 файла «%2».")
                              .arg(QString::fromUtf16(knownByName(m.captured(1))->name), m.captured(2)));
    }
    if (const auto m = powershell.match(normalized); m.hasMatch())
        return found(m.captured(2), QStringLiteral("В %3 — строка таблицы Get-FileHash из PowerShell: hash-сумма %1 файла «%2».")
                                        .arg(QString::fromUtf16(knownByName(m.captured(1))->name), m.captured(3).trimmed()));
    if (normalized.contains(QLatin1Char('\n')))
        return false;
    if (const auto m = bsd.match(text); m.hasMatch())
        return found(m.captured(3), QStringLiteral("В %4 — строка вида «%1 (файл) = hash-сумма», как её пишут md5 и shasum: "
                                                   "hash-сумма %2 файла «%3».")
                                        .arg(m.captured(1), QString::fromUtf16(knownByName(m.captured(1))->name),
                                             m.captured(2)));
    if (const auto m = prefix.match(text); m.hasMatch())
        return found(m.captured(3), QStringLiteral("В %2 перед самой hash-суммой стоит «%1».").arg(m.captured(1)));
    if (const auto m = coreutils.match(text); m.hasMatch()) {
        if (const KnownAlgorithm *a = knownByHexLength(m.captured(1).size()))
            return found(m.captured(1), QStringLiteral("В %4 — строка программы %1: hash-сумма %2 и за ней имя файла «%3».")
                                            .arg(QString::fromUtf16(a->coreutilsTool), QString::fromUtf16(a->name),
                                                 m.captured(2)));
    }
    return false;
}

// A digest in Base64, as web pages' integrity attributes and some tools
// write it: "sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=".
bool readBase64(const QString &text, const SlotName &slot, Reading &r)
{
    static const QRegularExpression base64(QStringLiteral("^(?:(sha-?1|sha-?256|sha-?384|sha-?512|md5)-)?([A-Za-z0-9+/]+={0,2})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = base64.match(text);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && isAllHex(text)))
        return false;
    const auto decoded = QByteArray::fromBase64Encoding(m.captured(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    const KnownAlgorithm *a = knownByHexLength(2 * decoded.decoded.size());
    if (!a || (!m.captured(1).isEmpty() && knownByName(m.captured(1)) != a))
        return false;
    r.hex = QString::fromLatin1(decoded.decoded.toHex());
    r.changed = true;
    r.causes << QStringLiteral("%1 записана в Base64, а не шестнадцатеричными цифрами: это %2, как у %3.")
                    .arg(capitalized(slot.nominative), bytes(a->bytes), QString::fromUtf16(a->name));
    r.steps << QStringLiteral("вставьте вместо %1 ту же hash-сумму шестнадцатеричными цифрами: %2")
                   .arg(slot.genitive, r.hex);
    return true;
}

// Cyrillic letters that look like Latin hex letters, and Latin letters that
// look like digits.
char32_t lookAlike(char32_t c)
{
    switch (c) {
    case U'а': return U'a';
    case U'в': return U'b';
    case U'с': return U'c';
    case U'е': return U'e';
    case U'А': return U'A';
    case U'В': return U'B';
    case U'С': return U'C';
    case U'Е': return U'E';
    case U'О':
    case U'о':
    case U'O':
    case U'o': return U'0';
    case U'l':
    case U'I': return U'1';
    default: return 0;
    }
}

// The Russian layout's letters on the keys of a, b, c, d, e and f.
char32_t russianKey(char32_t c)
{
    static const std::array<char32_t, 12> from = {U'ф', U'и', U'с', U'в', U'у', U'а', U'Ф', U'И', U'С', U'В', U'У', U'А'};
    static const char32_t to[] = U"abcdefABCDEF";
    const auto it = std::find(from.begin(), from.end(), c);
    return it == from.end() ? 0 : to[it - from.begin()];
}

bool isCyrillic(char32_t c)
{
    return c >= 0x400 && c <= 0x4ff;
}

QString whatLookAlikeIs(char32_t c)
{
    const QString seen = QString::fromUcs4(&c, 1);
    const char32_t meant = lookAlike(c);
    const QString meantText = QString::fromUcs4(&meant, 1);
    if (isCyrillic(c))
        return meant == U'0' ? QStringLiteral("кириллическая «%1» вместо цифры 0").arg(seen)
                             : QStringLiteral("кириллическая «%1» вместо латинской «%2»").arg(seen, meantText);
    return QStringLiteral("латинская «%1» вместо цифры %2").arg(seen, meantText);
}

// Reads what a text holds, all but which letters it meant (settle()).
Reading readText(const QString &text, const SlotName &slot)
{
    Reading r;
    const std::vector<char32_t> all = codePoints(text);

    // Characters nobody sees: where they are, in words.
    qsizetype begin = 0, end = static_cast<qsizetype>(all.size());
    while (begin < end && isInvisible(all[size_t(begin)]))
        ++begin;
    while (end > begin && isInvisible(all[size_t(end - 1)]))
        --end;
    std::vector<char32_t> seen; // the text without them
    struct Invisible
    {
        char32_t c;
        QString where;
        bool inside;
    };
    std::vector<Invisible> invisibles; // each character once, where it first is
    for (qsizetype i = 0; i < qsizetype(all.size()); ++i) {
        const char32_t c = all[size_t(i)];
        if (!isInvisible(c)) {
            seen.push_back(c);
            continue;
        }
        const bool inside = i >= begin && i < end;
        if (inside && isPlainBlank(c))
            seen.push_back(c); // may be part of a tool's line; said below if not
        const auto known = std::find_if(invisibles.begin(), invisibles.end(), [c](const Invisible &v) { return v.c == c; });
        if (known == invisibles.end())
            invisibles.push_back({c, i < begin ? QStringLiteral("в начале") : i >= end ? QStringLiteral("в конце")
                                                                                      : QStringLiteral("внутри"),
                                  inside});
    }
    const QString visible = fromPoints(seen);

    const bool asLine = visible.size() <= kLineLimit
                     && (readToolLine(visible, slot, r) || readBase64(visible, slot, r));
    std::vector<char32_t> rest;
    if (asLine) {
        rest = codePoints(r.hex);
    } else {
        for (const char32_t c : seen) {
            if (!isPlainBlank(c))
                rest.push_back(c);
        }
    }
    // A tool's lines hold spaces and line breaks of their own: only what
    // else is invisible in them is said.
    QStringList named;
    bool onlyAtTheEnds = true;
    bool onlyPlainBlanks = true;
    for (const Invisible &v : invisibles) {
        if (asLine && isPlainBlank(v.c))
            continue;
        if (named.size() < kNamedAtMost)
            named << describe(v.c) + QLatin1Char(' ') + v.where;
        onlyAtTheEnds = onlyAtTheEnds && !v.inside;
        onlyPlainBlanks = onlyPlainBlanks && isPlainBlank(v.c);
    }
    if (!named.isEmpty()) {
        r.causes << QStringLiteral("В %1 есть невидимые знаки: %2.").arg(slot.prepositional, named.join(QStringLiteral(", ")));
        r.steps << (onlyPlainBlanks && onlyAtTheEnds ? QStringLiteral("удалите пробелы и переводы строк в начале и в конце")
                                                     : QStringLiteral("удалите невидимые знаки (проще всего стереть поле "
                                                                      "и вставить hash-сумму заново, без лишнего)"));
        r.changed = true;
    }

    // Letters that only look like hex digits, and hex typed in the Russian
    // layout: both readings, for settle() to choose from.
    const auto mapped = [&rest](char32_t (*map)(char32_t)) {
        std::vector<char32_t> out = rest;
        for (char32_t &c : out) {
            if (const char32_t m = map(c); m && !isHexDigit(c))
                c = m;
        }
        return fromPoints(out);
    };
    r.plain = fromPoints(rest);
    r.byLook = mapped(lookAlike);
    r.byLayout = mapped(russianKey);
    r.layoutFits = std::any_of(rest.begin(), rest.end(), isCyrillic) && isAllHex(r.byLayout);
    r.layoutOnly = std::any_of(rest.begin(), rest.end(), [](char32_t c) {
        return c == U'ф' || c == U'и' || c == U'у' || c == U'Ф' || c == U'И' || c == U'У';
    });
    // Look-alikes only where they make a hash-сумма: in any other text a
    // letter o is just a letter.
    r.lookFits = r.byLook != r.plain && isAllHex(r.byLook);
    r.rest = std::move(rest);
    return r;
}

// Which letters the text meant. Where both readings are possible, the one
// that matches the other hash-сумма wins, then the Russian layout when a
// letter only it explains is there.
Letters lettersMeant(const Reading &r, const QString &otherHex)
{
    if (r.layoutFits
        && (otherHex.compare(r.byLayout, Qt::CaseInsensitive) == 0
            || (r.layoutOnly && otherHex.compare(r.byLook, Qt::CaseInsensitive) != 0)))
        return Letters::RussianLayout;
    return r.lookFits ? Letters::LookAlikes : Letters::AsTyped;
}

QString hexWith(const Reading &r, Letters letters)
{
    switch (letters) {
    case Letters::RussianLayout: return r.byLayout;
    case Letters::LookAlikes: return r.byLook;
    case Letters::AsTyped: break;
    }
    return r.plain;
}

// Takes the letters as meant: says so, and what is still no hex digit.
void settle(Reading &r, Letters letters, const SlotName &slot)
{
    std::vector<char32_t> &rest = r.rest;
    if (letters == Letters::RussianLayout) {
        std::vector<char32_t> distinct;
        for (const char32_t c : rest) {
            if (!isHexDigit(c) && russianKey(c) && std::find(distinct.begin(), distinct.end(), c) == distinct.end())
                distinct.push_back(c);
        }
        QStringList shown;
        for (const char32_t c : distinct)
            shown << QStringLiteral("«%1»").arg(QString::fromUcs4(&c, 1));
        r.causes << QStringLiteral("%1 набрана в русской раскладке: %2 стоят на месте латинских букв (на клавишах "
                                   "a, b, c, d, e, f русская раскладка даёт ф, и, с, в, у, а).")
                        .arg(capitalized(slot.nominative), listed(shown));
        r.steps << QStringLiteral("переключите раскладку на английскую и наберите %1 заново").arg(slot.accusative);
        r.changed = true;
    } else if (letters == Letters::LookAlikes) {
        QStringList places;
        qsizetype count = 0;
        for (qsizetype i = 0; i < qsizetype(rest.size()); ++i) {
            if (lookAlike(rest[size_t(i)]) && !isHexDigit(rest[size_t(i)])) {
                if (++count <= kNamedAtMost)
                    places << QStringLiteral("%1 знак — %2").arg(ordinal(i + 1), whatLookAlikeIs(rest[size_t(i)]));
            }
        }
        if (count > kNamedAtMost)
            places << QStringLiteral("и ещё %1").arg(characters(count - kNamedAtMost));
        r.causes << QStringLiteral("В %1 есть буквы, которые только выглядят как шестнадцатеричные цифры: %2.")
                        .arg(slot.prepositional, places.join(QStringLiteral("; ")));
        r.steps << QStringLiteral("замените их латинскими буквами и цифрами (проще всего набрать %1 заново "
                                  "в английской раскладке)")
                       .arg(slot.accusative);
        r.changed = true;
    }
    r.hex = hexWith(r, letters);
    if (letters != Letters::AsTyped)
        rest = codePoints(r.hex);

    // Whatever is still no hex digit.
    std::vector<char32_t> odd;
    for (const char32_t c : rest) {
        if (!isHexDigit(c) && std::find(odd.begin(), odd.end(), c) == odd.end())
            odd.push_back(c);
    }
    if (!odd.empty()) {
        QStringList shown;
        for (size_t i = 0; i < odd.size() && i < size_t(kNamedAtMost); ++i)
            shown << describe(odd[i]);
        r.causes << QStringLiteral("В %1 есть знаки, которых в hash-сумме не бывает: %2.")
                        .arg(slot.prepositional, shown.join(QStringLiteral(", ")));
        r.steps << QStringLiteral("проверьте, что в %1 скопирована именно hash-сумма").arg(slot.prepositional);
    }
}

// "64 знака (как у SHA256)".
QString lengthWithAlgorithm(qsizetype length)
{
    const KnownAlgorithm *a = knownByHexLength(length);
    return characters(length) + (a ? QStringLiteral(" (как у %1)").arg(QString::fromUtf16(a->name)) : QString());
}

} // namespace

QString characters(qsizetype count)
{
    return number(count) + QLatin1Char(' ') + pluralForm(count, u"знак", u"знака", u"знаков");
}

QString explainComparison(const QString &hash1, const QString &hash2, bool caseSensitive,
                          std::optional<Algorithm> selected)
{
    const auto same = [caseSensitive](const QString &a, const QString &b) {
        return caseSensitive ? a == b : upperAscii(a) == upperAscii(b);
    };
    const qsizetype length1 = pointCount(hash1);
    if (same(hash1, hash2)) {
        const QString unfolded = caseSensitive ? QString() : QStringLiteral(" (регистр латинских букв не учитывался)");
        if (length1 == 0)
            return QStringLiteral("Обе hash-суммы пусты.");
        if (length1 == 1)
            return QStringLiteral("Совпадает единственный знак") + unfolded + QLatin1Char('.');
        return QStringLiteral("Совпадают все %1").arg(characters(length1)) + unfolded + QLatin1Char('.');
    }

    const std::array<SlotName, 2> names = {slotName(0), slotName(1)};
    // A text this long is no hash-сумма, whatever it holds: a file's
    // content pasted by mistake, say. It is not read closer.
    const std::array<qsizetype, 2> lengths = {length1, pointCount(hash2)};
    if (lengths[0] > kLineLimit || lengths[1] > kLineLimit) {
        QStringList said, steps;
        for (size_t slot = 0; slot < 2; ++slot) {
            if (lengths[slot] <= kLineLimit)
                continue;
            said << QStringLiteral("В %1 — %2: это не hash-сумма (самая длинная, у SHA-512, — 128 знаков).")
                        .arg(names[slot].prepositional, characters(lengths[slot]));
            steps << QStringLiteral("вставьте в поле %1 только саму hash-сумму").arg(names[slot].genitive);
        }
        said << QStringLiteral("Что сделать: ") + steps.join(QStringLiteral("; ")) + QLatin1Char('.');
        return said.join(QLatin1Char('\n'));
    }
    // Which letters a text meant may depend on the other's digits, as the
    // other reads by itself.
    std::array<Reading, 2> read = {readText(hash1, names[0]), readText(hash2, names[1])};
    const std::array<QString, 2> byItself = {hexWith(read[0], lettersMeant(read[0], QString())),
                                             hexWith(read[1], lettersMeant(read[1], QString()))};
    for (size_t slot = 0; slot < 2; ++slot)
        settle(read[slot], lettersMeant(read[slot], byItself[1 - slot]), names[slot]);

    QStringList causes;
    QStringList steps;
    for (const Reading &r : read) {
        causes << r.causes;
        steps << r.steps;
    }
    const QString &a = read[0].hex;
    const QString &b = read[1].hex;
    const bool cleaned = read[0].changed || read[1].changed;
    const qsizetype la = pointCount(a), lb = pointCount(b);

    if (same(a, b) && la > 0) {
        causes << QStringLiteral("Если оставить только hash-суммы, они совпадают.");
    } else if (upperAscii(a) == upperAscii(b) && la > 0) {
        causes << QStringLiteral("%1 различаются только регистром латинских букв, а флажок «Учитывать регистр» установлен.")
                      .arg(cleaned ? QStringLiteral("Если оставить только hash-суммы, они") : QStringLiteral("Hash-суммы"));
        steps << QStringLiteral("снимите флажок «Учитывать регистр»");
    } else if (la != lb) {
        const KnownAlgorithm *ka = knownByHexLength(la);
        const KnownAlgorithm *kb = knownByHexLength(lb);
        const qsizetype shorter = std::min(la, lb);
        const int shortSlot = la < lb ? 0 : 1;
        const QString &longText = la < lb ? b : a;
        const QString &shortText = la < lb ? a : b;
        if (shorter > 0 && same(longText.left(shortText.size()), shortText) && !(ka && kb)) {
            causes << QStringLiteral("%1 совпадает с началом %2, но короче на %3: скорее всего, её скопировали не целиком.")
                          .arg(capitalized(names[size_t(shortSlot)].nominative), names[size_t(1 - shortSlot)].genitive,
                               characters(std::abs(la - lb)));
            steps << QStringLiteral("скопируйте %1 целиком").arg(names[size_t(shortSlot)].accusative);
        } else {
            causes << QStringLiteral("Длина разная: в %1 — %2, в %3 — %4%5.")
                          .arg(names[0].prepositional, lengthWithAlgorithm(la), names[1].prepositional,
                               lengthWithAlgorithm(lb),
                               ka && kb ? QStringLiteral(": это hash-суммы разных алгоритмов") : QString());
            // Which algorithm to choose: the one whose length the other side
            // has, when it is not the one chosen.
            for (const KnownAlgorithm *k : {ka, kb}) {
                if (!ka || !kb || (selected && computed(*k) == selected))
                    continue;
                if (computed(*k))
                    steps << QStringLiteral("выберите алгоритм %1 (его hash-сумма — %2) и вычислите hash-сумму файла заново")
                                 .arg(QString::fromUtf16(k->name), characters(2 * k->bytes));
                else
                    steps << QStringLiteral("%1 программа не вычисляет: найдите для этого файла hash-сумму SHA256, "
                                            "SHA1 или MD5 и сравните с ней")
                                 .arg(QString::fromUtf16(k->name));
            }
            if (!ka || !kb)
                steps << QStringLiteral("проверьте, что обе hash-суммы скопированы целиком");
        }
    } else {
        // The same length: how many characters differ tells a typo from
        // another file. A changed file changes nearly every character.
        const std::vector<char32_t> pa = codePoints(a), pb = codePoints(b);
        const auto folded = [caseSensitive](char32_t c) {
            return !caseSensitive && c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c;
        };
        const auto equal = [&folded](char32_t x, char32_t y) { return folded(x) == folded(y); };
        std::vector<size_t> differ;
        for (size_t i = 0; i < pa.size(); ++i) {
            if (!equal(pa[i], pb[i]))
                differ.push_back(i);
        }
        const QString fixOne = QStringLiteral("исправьте этот знак, сверив его с источником hash-суммы");
        const QString fixFew = QStringLiteral("исправьте эти знаки, сверив их с источником hash-суммы");
        const qsizetype total = qsizetype(pa.size());
        if (differ.size() == 1) {
            const size_t i = differ[0];
            causes << QStringLiteral("Различается только один знак — %1: %2 в %3, %4 в %5. Похоже на опечатку.")
                          .arg(ordinal(qsizetype(i) + 1), describe(pa[i]), names[0].prepositional, describe(pb[i]),
                               names[1].prepositional);
            steps << fixOne;
        } else if (differ.size() == 2 && differ[1] == differ[0] + 1 && equal(pa[differ[0]], pb[differ[1]])
                   && equal(pa[differ[1]], pb[differ[0]])) {
            const size_t i = differ[0];
            causes << QStringLiteral("Переставлены соседние знаки — %1 и %2: %3, %4 в %5 и %6, %7 в %8. Похоже на опечатку.")
                          .arg(ordinal(qsizetype(i) + 1), ordinal(qsizetype(i) + 2), describe(pa[i]), describe(pa[i + 1]),
                               names[0].prepositional, describe(pb[i]), describe(pb[i + 1]), names[1].prepositional);
            steps << fixFew;
        } else if (differ.size() <= 3) {
            QStringList places;
            for (const size_t i : differ)
                places << ordinal(qsizetype(i) + 1);
            causes << QStringLiteral("Различаются только %1 из %2: %3. Похоже на опечатки.")
                          .arg(characters(qsizetype(differ.size())), number(total), listed(places));
            steps << fixFew;
        } else {
            const qsizetype n = qsizetype(differ.size());
            causes << QStringLiteral("%1 %2 из %3: это hash-сумма другого файла, или файл повреждён "
                                     "(например, скачан не полностью).")
                          .arg(pluralForm(n, u"Различается", u"Различаются", u"Различаются"), characters(n),
                               number(total));
            steps << QStringLiteral("проверьте, что hash-сумма взята именно для этого файла; если да — скачайте файл "
                                    "заново и вычислите hash-сумму ещё раз");
        }
    }
    if (selected) {
        const qsizetype wanted = digestTextLength(*selected);
        const KnownAlgorithm *k = knownByHexLength(la);
        if (la == lb && la != wanted && k) {
            causes << QStringLiteral("В обеих hash-суммах по %1, а выбран %2 (%3).")
                          .arg(lengthWithAlgorithm(la), algorithmName(*selected), characters(wanted));
            if (computed(*k))
                steps << QStringLiteral("выберите алгоритм %1").arg(QString::fromUtf16(k->name));
        }
    }
    steps.removeDuplicates();
    if (!steps.isEmpty())
        causes << QStringLiteral("Что сделать: ") + steps.join(QStringLiteral("; ")) + QLatin1Char('.');
    return causes.join(QLatin1Char('\n'));
}

} // namespace sumvera
