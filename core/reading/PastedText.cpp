#include "PastedText.h"

#include "Russian.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>

namespace sumvera {

namespace {

struct AlgorithmRow
{
    KnownAlgorithm algorithm;
    bool common;              // named by its length alone
    const char16_t *keys[3];  // its names, upper case, without - _ and spaces
};

// The digests people meet. Adding an algorithm is adding a row.
constexpr AlgorithmRow kAlgorithms[] = {
    {{u"CRC32", nullptr, 8}, true, {u"CRC32", u"CRC"}},
    {{u"MD5", u"md5sum", 32}, true, {u"MD5"}},
    {{u"SHA1", u"sha1sum", 40}, true, {u"SHA1"}},
    {{u"SHA224", u"sha224sum", 56}, true, {u"SHA224", u"SHA2224"}},
    {{u"SHA256", u"sha256sum", 64}, true, {u"SHA256", u"SHA2256"}},
    {{u"SHA384", u"sha384sum", 96}, true, {u"SHA384", u"SHA2384"}},
    {{u"SHA512", u"sha512sum", 128}, true, {u"SHA512", u"SHA2512"}},
    {{u"CRC64", nullptr, 16}, false, {u"CRC64"}},
    {{u"MD4", nullptr, 32}, false, {u"MD4"}},
    {{u"XXH128", nullptr, 32}, false, {u"XXH128", u"XXHASH128"}},
    {{u"RIPEMD-160", nullptr, 40}, false, {u"RIPEMD160", u"RMD160"}},
    {{u"SHA3-224", nullptr, 56}, false, {u"SHA3224"}},
    {{u"SHA-512/224", nullptr, 56}, false, {u"SHA512/224", u"SHA512224"}},
    {{u"SHA-512/256", nullptr, 64}, false, {u"SHA512/256", u"SHA512256"}},
    {{u"SHA3-256", nullptr, 64}, false, {u"SHA3256"}},
    {{u"BLAKE2s", nullptr, 64}, false, {u"BLAKE2S", u"BLAKE2S256"}},
    {{u"BLAKE2b-256", nullptr, 64}, false, {u"BLAKE2B256"}},
    {{u"BLAKE3", u"b3sum", 64}, false, {u"BLAKE3"}},
    {{u"SHA3-384", nullptr, 96}, false, {u"SHA3384"}},
    {{u"SHA3-512", nullptr, 128}, false, {u"SHA3512"}},
    {{u"BLAKE2b", u"b2sum", 128}, false, {u"BLAKE2B", u"BLAKE2B512"}},
};

// The shortest checksum (CRC32).
constexpr qsizetype kShortestChecksum = 8;
// Lengths a run of groups is cut to when it is longer: every digest length
// the table knows.
constexpr std::array<qsizetype, 7> kTargets = {8, 32, 40, 56, 64, 96, 128};

// Costs of what a reading assumes; the cheapest reading wins unless another
// matches the other text.
constexpr int kLineBreakCost = 4;    // groups joined across a line break
constexpr int kPartCost = 8;         // a run of groups taken in part
constexpr int kForeignCost = 10;     // each character that is no hex digit in any reading
constexpr int kLookAlikeCost = 2;    // each letter taken for the digit it looks like
constexpr int kLayoutCost = 3;       // the whole text taken as typed in the Russian layout
constexpr int kBase64PrefixCost = 1; // "sha256-…" of the matching length
constexpr int kBase64SignCost = 3;   // padding, "+" or "/"
constexpr int kBase64PoorHexCost = 6; // no sign of Base64, but no hex either

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Invisible characters that no tool puts between groups: format characters
// from web pages and word processors.
bool isFormatInvisible(QChar c)
{
    return c.unicode() == 0xad || c.category() == QChar::Other_Format;
}

bool isSpaceSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isDashOrColon(QChar c)
{
    return c == u':' || c == u'-' || (c.unicode() >= 0x2010 && c.unicode() <= 0x2013);
}

// Whether the characters between two groups may separate groups of one
// checksum: at most two spaces, colons or dashes, and format characters.
bool separatesGroups(const QString &text, qsizetype begin, qsizetype end)
{
    int shown = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text.at(i);
        if (isFormatInvisible(c))
            continue;
        if (!isSpaceSeparator(c) && !isDashOrColon(c))
            return false;
        if (++shown > 2)
            return false;
    }
    return true;
}

bool isBase64Char(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'/';
}

// Where the run of characters from begin that are all `in` ends.
qsizetype runEnd(const QString &text, qsizetype begin, bool (*in)(QChar))
{
    while (begin < text.size() && in(text.at(begin)))
        ++begin;
    return begin;
}

bool isLatinHexLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Characters of a word that are no hex digit in any reading.
qsizetype foreignIn(const QString &text, qsizetype begin, qsizetype end)
{
    qsizetype n = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text.at(i);
        if (!isHexDigit(c) && !lookAlike(c) && !russianKey(c))
            ++n;
    }
    return n;
}

// A word could be a group of a checksum: one character in sixteen may be a
// typo ("g" for "9"), no more.
bool couldBeDigits(const QString &text, qsizetype begin, qsizetype end)
{
    return foreignIn(text, begin, end) * 16 <= end - begin;
}

struct Word
{
    qsizetype begin, end;
    int line;
    bool digits;
};

struct Rule
{
    const char16_t *before;   // what stands before the checksum on its line
    const char16_t *after;    // after it on its line
    const char16_t *previous; // the line before, or null for any
    const char16_t *inText;   // a line anywhere in the text (an algorithm's name), or null
    const char16_t *nameInText; // a line anywhere in the text that names the file, or null
    const char16_t *what;     // the form, as the explanation names it; null for the two below
    // What such a form holds is never the checksum of one downloaded file.
    bool notFile = false;
    // A "checksum  name" line: its program is named where the text names it.
    bool toolLine = false;
    // A label before the checksum ("SHA256:"), quoted as it stands.
    bool label = false;
};

// The forms a checksum is pasted in. Named groups: alg, the algorithm the
// form names; name, the file; key, a JSON key. The first row that fits names
// the form. Adding a form is adding a row.
const Rule kForms[] = {
    // 7-Zip's table, before coreutils: its rows also start with the checksum.
    {u"^$", u"^ +\\d+ +(?<name>\\S.*)$", nullptr, u"^(?<alg>[A-Za-z0-9-]+) +Size +Name", nullptr,
     u"строка таблицы программы 7-Zip"},
    // Identifiers that are hashes, but never of the file itself.
    {u"^\\S+ \\S+ h1:$", u"^\\s*$", nullptr, nullptr, nullptr,
     u"строка файла go.sum: после «h1:» hash-сумма всего модуля Go, а не одного файла", true},
    {u"^\\d{6} (?:blob|tree|commit) $", u"^\\t(?<name>.+)$", nullptr, nullptr, nullptr,
     u"строка программы git ls-tree: идентификатор объекта git, hash-сумма его содержимого вместе с заголовком git, "
     u"а не самого файла",
     true},
    {u"^(?:.*\\s)?commit $", u"^(?:\\s.*)?$", nullptr, nullptr, nullptr,
     u"идентификатор коммита git, а не hash-сумма файла", true},
    {u"^.*urn:btih:$", u"^(?:&.*)?$", nullptr, nullptr, nullptr,
     u"info-hash торрента из magnet-ссылки: hash-сумма описания раздачи, а не файла", true},
    {u"^\\\\?$", u"^ [ *](?<name>.+)$", nullptr, nullptr, nullptr, nullptr, false, true},
    {u"^(?<alg>[A-Za-z][A-Za-z0-9-]*) ?\\((?<name>.*)\\) ?= ?$", u"^$", nullptr, nullptr, nullptr,
     u"строка вида «АЛГОРИТМ (файл) = hash-сумма», как её пишут программы md5, shasum и openssl"},
    {u"^$", u"^$", u"^(?<alg>[A-Za-z0-9-]+) (?:hash of|х[еэ]ш)(?: file| файла)? (?<name>.+?):?$", nullptr, nullptr,
     u"вывод программы certutil -hashfile"},
    {u"^Hash *: *$", u"^$", nullptr, u"^Algorithm *: *(?<alg>\\S+)", u"^Path *: *(?<name>\\S.*)$",
     u"вывод Get-FileHash | Format-List из PowerShell"},
    {u"^(?<alg>[A-Za-z0-9-]+) +$", u"^ +(?<name>\\S.*)$", nullptr, u"^-+ +-+", nullptr,
     u"строка таблицы Get-FileHash из PowerShell"},
    {u"^(?<alg>[A-Za-z0-9-]+) +for data: *$", u"^$", nullptr, nullptr, nullptr, u"строка «… for data» программы 7-Zip"},
    // Lower case, as those tools write it ("SHA256:" is a label).
    {u"^(?:.*[\\s@])?(?-i:(?<alg>sha256|sha384|sha512)):$", u"^\\s*$", nullptr, nullptr, nullptr,
     u"дайджест вида «sha256:…», как его пишут Docker и реестры образов"},
    {u"^(?:.*\\s)?(?<alg>sha256|sha384|sha512)-$", u"^\\s*$", nullptr, nullptr, nullptr,
     u"запись вида «sha256-…» из атрибута integrity веб-страницы"},
    {u"^.*\"(?<key>[^\"]*)\" *: *\"(?:(?<alg>[A-Za-z0-9-]+):)?$", u"^\".*$", nullptr, nullptr, nullptr,
     u"значение из JSON"},
    {u"^(?:.*\\s)?[A-Za-z][A-Za-z0-9+.-]*://\\S*$", u"^.*$", nullptr, nullptr, nullptr, u"часть адреса (URL)"},
    {u"^ *\\|.*\\| *$", u"^ *\\|.*$", nullptr, nullptr, nullptr, u"строка таблицы"},
    {u"^(?: *>)+ *$", u"^\\s*$", nullptr, nullptr, nullptr, u"строка цитаты (с «>» в начале)"},
    {u"^ *`$", u"^` *$", nullptr, nullptr, nullptr, u"hash-сумма в обратных кавычках (разметка Markdown)"},
    {u"^ *[\"'«„“‘]$", u"^[\"'»“”’] *$", nullptr, nullptr, nullptr, u"hash-сумма в кавычках"},
    {u"^(?<alg>[A-Za-z][A-Za-z0-9-]*) *[:=] *$", u"^\\s*$", nullptr, nullptr, nullptr, nullptr, false, false, true},
};

// A program that prints "checksum  name" lines, as the text names it
// ("b3sum", "shasum -a 512256"), with the algorithm it prints; or nothing.
std::pair<QString, const KnownAlgorithm *> toolNamedIn(const QString &text)
{
    static const QRegularExpression shasum(QStringLiteral("\\bshasum(?: +-a +(\\d+))?\\b"));
    if (const QRegularExpressionMatch m = shasum.match(text); m.hasMatch()) {
        const QString bits = m.captured(1).isEmpty() ? QStringLiteral("1") : m.captured(1);
        const QString name = bits == QLatin1String("1") ? QStringLiteral("SHA1")
                           : bits.startsWith(QLatin1String("512")) && bits.size() == 6
                               ? QStringLiteral("SHA512/") + bits.mid(3)
                               : QStringLiteral("SHA") + bits;
        return {m.captured(0), algorithmByName(name)};
    }
    // Each program's name as a word, compiled once, in the table's order.
    static const std::vector<std::pair<QRegularExpression, const KnownAlgorithm *>> tools = [] {
        std::vector<std::pair<QRegularExpression, const KnownAlgorithm *>> out;
        for (const AlgorithmRow &row : kAlgorithms) {
            if (row.algorithm.tool)
                out.emplace_back(QRegularExpression(QStringLiteral("\\b") + QString::fromUtf16(row.algorithm.tool)
                                                    + QStringLiteral("\\b")),
                                 &row.algorithm);
        }
        return out;
    }();
    for (const auto &[word, algorithm] : tools) {
        if (text.contains(word))
            return {QString::fromUtf16(algorithm->tool), algorithm};
    }
    return {QString(), nullptr};
}

QRegularExpression compiled(const char16_t *pattern)
{
    return QRegularExpression(QString::fromUtf16(pattern), QRegularExpression::CaseInsensitiveOption
                                                               | QRegularExpression::MultilineOption);
}

// The name of a known algorithm anywhere on a line ("(SHA-256)"), or empty.
QString algorithmMentioned(const QString &line)
{
    static const QRegularExpression token(QStringLiteral("[A-Za-z][A-Za-z0-9_-]*[0-9]|MD5|SHA1"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto it = token.globalMatch(line); it.hasNext();) {
        if (const KnownAlgorithm *a = algorithmByName(it.next().captured()))
            return QString::fromUtf16(a->name);
    }
    return QString();
}

} // namespace

const KnownAlgorithm *algorithmByName(const QString &name)
{
    QString key = name.toUpper();
    key.remove(QLatin1Char('-')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    for (const AlgorithmRow &row : kAlgorithms) {
        for (const char16_t *k : row.keys) {
            if (k && key == QStringView(k))
                return &row.algorithm;
        }
    }
    return nullptr;
}

const KnownAlgorithm *algorithmByDigits(qsizetype digits)
{
    for (const AlgorithmRow &row : kAlgorithms) {
        if (row.common && row.algorithm.digits == digits)
            return &row.algorithm;
    }
    return nullptr;
}

QStringList othersOfLength(qsizetype digits)
{
    QStringList names;
    for (const AlgorithmRow &row : kAlgorithms) {
        if (!row.common && row.algorithm.digits == digits)
            names << QString::fromUtf16(row.algorithm.name);
    }
    return names;
}

bool isInvisible(char32_t c)
{
    if (c >= 0x21 && c < 0x7f)
        return false; // the hex digits and the rest of ASCII, quickly
    if (c <= 0x20 || (c >= 0x7f && c <= 0xa0) || c == 0xad)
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

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || isLatinHexLetter(c);
}

char16_t lookAlike(QChar c)
{
    switch (c.unicode()) {
    case u'а': return u'a';
    case u'в': return u'b';
    case u'с': return u'c';
    case u'е': return u'e';
    case u'А': return u'A';
    case u'В': return u'B';
    case u'С': return u'C';
    case u'Е': return u'E';
    case u'О':
    case u'о':
    case u'O':
    case u'o': return u'0';
    case u'l':
    case u'I': return u'1';
    default: return 0;
    }
}

char16_t russianKey(QChar c)
{
    static constexpr char16_t from[] = u"фисвуаФИСВУА";
    static constexpr char16_t to[] = u"abcdefABCDEF";
    for (int i = 0; i < 12; ++i) {
        if (from[i] == c.unicode())
            return to[i];
    }
    return 0;
}

PastedText::PastedText(const QString &pasted)
    : text(pasted)
{
    // Compatibility forms and other scripts' digits, one for one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QChar plain;
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            plain = QChar(char16_t(c.unicode() - 0xFEE0));
        else if (c.unicode() > 0x7F && c.category() == QChar::Number_DecimalDigit && c.digitValue() >= 0)
            plain = QChar(char16_t(u'0' + c.digitValue()));
        else
            continue;
        if (compatible++ == 0)
            firstCompatible = c;
        text[i] = plain;
    }

    // Lines.
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i)))
            continue;
        lines.push_back({begin, i});
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        begin = i + 1;
    }
    lines.push_back({begin, text.size()});

    // Words, and whether each could be a group of digits.
    std::vector<Word> words;
    for (qsizetype i = 0; i < text.size();) {
        if (!isWordChar(text.at(i))) {
            ++i;
            continue;
        }
        const qsizetype end = runEnd(text, i, isWordChar);
        words.push_back({i, end, lineOf(i), couldBeDigits(text, i, end)});
        i = end;
    }

    // A run of groups that ends its line may go on to one that begins the
    // next: a checksum wrapped by a page or a mail, with a label before it or
    // a name after it.
    const auto onlyInvisible = [this](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (!isInvisible(text.at(i).unicode()))
                return false;
        }
        return true;
    };
    std::vector<bool> endsWithDigits(lines.size(), false), startsWithDigits(lines.size(), false);
    for (size_t w = 0; w < words.size(); ++w) {
        const Line &l = lines[size_t(words[w].line)];
        if (words[w].digits && (w == 0 || words[w - 1].line != words[w].line))
            startsWithDigits[size_t(words[w].line)] = onlyInvisible(l.begin, words[w].begin);
        if (words[w].digits && (w + 1 == words.size() || words[w + 1].line != words[w].line))
            endsWithDigits[size_t(words[w].line)] = onlyInvisible(words[w].end, l.end);
    }

    // Runs of groups, and the candidates in each: the whole run, its
    // beginnings and endings of each digest length, and every group of
    // eight or more characters alone.
    struct Span
    {
        size_t first, last; // words
        bool part;          // of a longer run
        bool operator<(const Span &o) const { return first != o.first ? first < o.first : last < o.last; }
        bool operator==(const Span &o) const { return first == o.first && last == o.last; }
    };
    std::vector<Span> spans;
    for (size_t first = 0; first < words.size();) {
        if (!words[first].digits) {
            ++first;
            continue;
        }
        size_t last = first;
        while (last + 1 < words.size() && words[last + 1].digits) {
            const Word &a = words[last], &b = words[last + 1];
            const bool joined = a.line == b.line ? separatesGroups(text, a.end, b.begin)
                                                 : b.line == a.line + 1 && endsWithDigits[size_t(a.line)]
                                                       && startsWithDigits[size_t(b.line)];
            if (!joined)
                break;
            ++last;
        }
        spans.push_back({first, last, false});
        std::vector<qsizetype> sum; // digits from first up to each word
        qsizetype total = 0;
        for (size_t w = first; w <= last; ++w)
            sum.push_back(total += words[w].end - words[w].begin);
        const auto digitsBefore = [&](size_t w) { return w == first ? 0 : sum[w - first - 1]; };
        for (const qsizetype target : kTargets) {
            for (size_t w = first; w < last; ++w) {
                if (sum[w - first] == target)
                    spans.push_back({first, w, true}); // a beginning
                if (total - digitsBefore(w + 1) == target)
                    spans.push_back({w + 1, last, true}); // an ending
            }
        }
        // Inside a run: a block of groups of one length (a checksum written
        // in groups of four or eight among numbers that look the same: a
        // year, a date) whose consecutive groups add up to a digest length:
        // every such window where the block has a few groups more than the
        // digest, its beginning and its end where it has many more. At most
        // seven spans a block and length.
        const auto groupLength = [&words](size_t w) { return words[w].end - words[w].begin; };
        for (size_t block = first; block <= last && last > first;) {
            size_t blockEnd = block;
            while (blockEnd + 1 <= last && groupLength(blockEnd + 1) == groupLength(block))
                ++blockEnd;
            const qsizetype length = groupLength(block);
            const size_t count = blockEnd - block + 1;
            for (const qsizetype target : kTargets) {
                const qsizetype groups = length >= 2 && target % length == 0 ? target / length : 0;
                if (groups < 2 || size_t(groups) > count)
                    continue;
                constexpr size_t kAroundAtMost = 6;
                for (size_t from = block; from + size_t(groups) - 1 <= blockEnd; ++from) {
                    const size_t to = from + size_t(groups) - 1;
                    const bool fewAround = count <= size_t(groups) + kAroundAtMost;
                    if ((fewAround || from == block || to == blockEnd) && (from != first || to != last))
                        spans.push_back({from, to, true});
                    if (!fewAround && from == block)
                        from = blockEnd + 1 - size_t(groups) - 1; // on to the end
                }
            }
            block = blockEnd + 1;
        }
        for (size_t w = first; w <= last; ++w) {
            if (words[w].end - words[w].begin >= 8)
                spans.push_back({w, w, first != last});
        }
        first = last + 1;
    }
    std::sort(spans.begin(), spans.end());
    spans.erase(std::unique(spans.begin(), spans.end()), spans.end());

    candidates.reserve(spans.size());
    for (const auto &[first, last, part] : spans) {
        if (words[last].end - words[first].begin < kShortestChecksum)
            continue; // no checksum is shorter, separators and all
        Candidate c;
        c.begin = words[first].begin;
        c.end = words[last].end;
        c.firstLine = words[first].line;
        c.lastLine = words[last].line;
        c.part = part;
        c.cost = kLineBreakCost * (c.lastLine - c.firstLine) + (part ? kPartCost : 0);
        for (size_t w = first; w <= last; ++w) {
            c.digits += QStringView(text).mid(words[w].begin, words[w].end - words[w].begin);
            if (w == last)
                break;
            ++c.groups;
            if (words[w].line != words[w + 1].line && !c.separators.contains(QLatin1Char('\n')))
                c.separators += QLatin1Char('\n');
            for (qsizetype i = words[w].end; i < words[w + 1].begin; ++i) {
                const QChar ch = text.at(i);
                if (isLineBreak(ch))
                    continue;
                const QChar shown = isSpaceSeparator(ch) ? QChar(u' ') : isDashOrColon(ch) ? ch : QChar();
                if (shown.isNull())
                    c.invisibleAt << i;
                else if (!c.separators.contains(shown))
                    c.separators += shown;
            }
        }
        candidates.push_back(std::move(c));
    }

    // Base64, only where the text gives evidence of it.
    bool inSignature = false;
    qsizetype previousRunBegin = -1, previousRunEnd = -1;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) == u'-' && QStringView(text).mid(i).startsWith(u"-----BEGIN PGP SIGNATURE-----"))
            inSignature = true;
        if (text.at(i) == u'-' && QStringView(text).mid(i).startsWith(u"-----END PGP SIGNATURE-----"))
            inSignature = false;
        if (!isBase64Char(text.at(i))) {
            ++i;
            continue;
        }
        const qsizetype end = runEnd(text, i, isBase64Char);
        qsizetype padded = end;
        while (padded < text.size() && padded - end < 2 && text.at(padded) == u'=')
            ++padded;
        const bool bounded = i == 0 || (!isWordChar(text.at(i - 1)) && text.at(i - 1) != u'=');
        const bool boundedAfter = padded == text.size() || (!isWordChar(text.at(padded)) && text.at(padded) != u'=');
        QString prefix;
        if (previousRunEnd == i - 1 && i > 0 && text.at(i - 1) == u'-')
            prefix = text.mid(previousRunBegin, previousRunEnd - previousRunBegin);
        previousRunBegin = i;
        previousRunEnd = end;
        const qsizetype length = end - i;
        if (inSignature || !bounded || !boundedAfter || length < 16 || length > 172) {
            i = padded;
            continue;
        }
        const QString run = text.mid(i, padded - i);
        const auto decoded = QByteArray::fromBase64Encoding(run.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        const KnownAlgorithm *byLength = decoded ? algorithmByDigits(2 * decoded.decoded.size()) : nullptr;
        const KnownAlgorithm *named = prefix.isEmpty() ? nullptr : algorithmByName(prefix);
        int cost = -1;
        if (byLength && byLength->digits >= 32) {
            // A "/" in a path or an address is a folder separator, no
            // evidence of Base64: the run starts with one, follows a dot or
            // a colon, goes on with a file name's extension, or has a
            // folder named by a lower-case word ("nix/store/…").
            const QStringList segments = run.split(QLatin1Char('/'));
            const bool wordFolder = std::any_of(segments.begin(), segments.end() - 1, [](const QString &s) {
                return s.size() >= 3 && std::all_of(s.begin(), s.end(), [](QChar ch) { return ch >= u'a' && ch <= u'z'; });
            });
            const bool inPath = run.startsWith(QLatin1Char('/')) || wordFolder
                             || (i > 0 && (text.at(i - 1) == u'.' || text.at(i - 1) == u':'))
                             || (padded < text.size() && text.at(padded) == u'.');
            const bool signs = padded > end || run.contains(QLatin1Char('+'))
                            || (run.contains(QLatin1Char('/')) && !inPath);
            const bool mixedCase = std::any_of(run.begin(), run.end(), [](QChar c) { return c.isLower(); })
                                && std::any_of(run.begin(), run.end(), [](QChar c) { return c.isUpper(); });
            if (named && named->digits == byLength->digits)
                cost = kBase64PrefixCost;
            else if (signs)
                cost = kBase64SignCost;
            else if (!couldBeDigits(text, i, end) && mixedCase)
                cost = kBase64PoorHexCost;
        }
        if (cost >= 0) {
            Candidate c;
            c.begin = i;
            c.end = padded;
            c.firstLine = c.lastLine = lineOf(i);
            c.digits = QString::fromLatin1(decoded.decoded.toHex());
            c.base64 = true;
            c.base64Prefix = named ? prefix : QString();
            c.cost = cost;
            candidates.push_back(std::move(c));
        }
        i = padded;
    }

    // Readings of each candidate.
    for (int index = 0; index < int(candidates.size()); ++index) {
        const Candidate &c = candidates[size_t(index)];
        if (c.base64) {
            readings.push_back({index, Letters::AsTyped, c.digits, c.cost});
            continue;
        }
        const auto foreign = [](const QString &hex) {
            return int(std::count_if(hex.begin(), hex.end(), [](QChar ch) { return !isHexDigit(ch); }));
        };
        readings.push_back({index, Letters::AsTyped, c.digits, c.cost + kForeignCost * foreign(c.digits)});
        QString byLook = c.digits, byLayout = c.digits;
        int looked = 0, keyed = 0;
        bool latinLetters = false;
        for (qsizetype i = 0; i < c.digits.size(); ++i) {
            const QChar ch = c.digits.at(i);
            latinLetters = latinLetters || isLatinHexLetter(ch);
            if (isHexDigit(ch))
                continue;
            if (const char16_t m = lookAlike(ch)) {
                byLook[i] = QChar(m);
                ++looked;
            }
            if (const char16_t k = russianKey(ch)) {
                byLayout[i] = QChar(k);
                ++keyed;
            }
        }
        if (looked > 0)
            readings.push_back({index, Letters::LookAlikes, byLook,
                                c.cost + kLookAlikeCost * looked + kForeignCost * foreign(byLook)});
        // The layout changes every letter a to f: none of them may be left.
        if (keyed > 0 && !latinLetters)
            readings.push_back({index, Letters::RussianLayout, byLayout,
                                c.cost + kLayoutCost + kForeignCost * foreign(byLayout)});
    }
}

int PastedText::lineOf(qsizetype position) const
{
    const auto it = std::upper_bound(lines.begin(), lines.end(), position,
                                     [](qsizetype p, const Line &l) { return p < l.begin; });
    return int(it - lines.begin()) - 1;
}

QString PastedText::line(int index) const
{
    const Line &l = lines[size_t(index)];
    return text.mid(l.begin, l.end - l.begin);
}

int PastedText::checksumCount() const
{
    // The longest candidate of a common length on each line: the others
    // there are parts of it.
    std::vector<const Candidate *> longest(lines.size(), nullptr);
    for (const Candidate &c : candidates) {
        const Candidate *&l = longest[size_t(c.firstLine)];
        if (!c.base64 && c.firstLine == c.lastLine && c.digits.size() >= 32 && algorithmByDigits(c.digits.size())
            && (!l || c.digits.size() > l->digits.size()))
            l = &c;
    }
    QSet<QString> seen; // a tool that prints the same checksum twice printed one
    for (const Candidate *c : longest) {
        if (c)
            seen.insert(c->digits.toUpper());
    }
    return int(seen.size());
}

bool PastedText::bare(const Candidate &c) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == c.begin)
            i = c.end;
        if (i < text.size() && !isInvisible(text.at(i).unicode()))
            return false;
    }
    return true;
}

bool PastedText::lineNamesFile(int index, const QString &fileName) const
{
    return !nameOnLine(index, fileName).isEmpty();
}

QString PastedText::nameOnLine(int index, const QString &fileName) const
{
    if (fileName.isEmpty())
        return QString();
    const auto nameChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == u'.' || ch == u'-' || ch == u'_'; };
    const QStringView l = QStringView(text).mid(lines[size_t(index)].begin,
                                                lines[size_t(index)].end - lines[size_t(index)].begin);
    for (qsizetype at = l.indexOf(fileName, 0, Qt::CaseInsensitive); at >= 0;
         at = l.indexOf(fileName, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + fileName.size();
        if ((at == 0 || !nameChar(l.at(at - 1))) && (end == l.size() || !nameChar(l.at(end))))
            return l.mid(at, fileName.size()).toString();
    }
    return QString();
}

Form formAround(const PastedText &text, const Candidate &c)
{
    static const std::vector<std::array<QRegularExpression, 5>> rules = [] {
        const auto optional = [](const char16_t *pattern) {
            return pattern ? compiled(pattern) : QRegularExpression();
        };
        std::vector<std::array<QRegularExpression, 5>> out;
        for (const Rule &r : kForms)
            out.push_back({compiled(r.before), compiled(r.after), optional(r.previous), optional(r.inText),
                           optional(r.nameInText)});
        return out;
    }();
    const PastedText::Line &first = text.lines[size_t(c.firstLine)];
    const PastedText::Line &last = text.lines[size_t(c.lastLine)];
    const QString before = text.text.mid(first.begin, c.begin - first.begin);
    const QString after = text.text.mid(c.end, last.end - c.end);
    QString previous;
    for (int l = c.firstLine - 1; l >= 0 && previous.isEmpty(); --l)
        previous = text.line(l).trimmed();

    Form form;
    for (size_t i = 0; i < rules.size(); ++i) {
        const auto &[beforeRule, afterRule, previousRule, inTextRule, nameRule] = rules[i];
        const QRegularExpressionMatch b = beforeRule.match(before), a = afterRule.match(after);
        if (!b.hasMatch() || !a.hasMatch())
            continue;
        QRegularExpressionMatch p, t;
        if (!previousRule.pattern().isEmpty()) {
            p = previousRule.match(previous);
            if (!p.hasMatch())
                continue;
        }
        if (!inTextRule.pattern().isEmpty()) {
            t = inTextRule.match(text.text);
            if (!t.hasMatch())
                continue;
        }
        QRegularExpressionMatch n;
        if (!nameRule.pattern().isEmpty())
            n = nameRule.match(text.text);
        form.what = kForms[i].what ? QString::fromUtf16(kForms[i].what) : QString();
        form.notFile = kForms[i].notFile;
        if (kForms[i].label)
            form.label = before.trimmed();
        for (const QRegularExpressionMatch *m : std::array<const QRegularExpressionMatch *, 5>{&b, &a, &p, &t, &n}) {
            if (form.algorithm.isEmpty() && m->hasMatch())
                form.algorithm = m->captured(u"alg");
            if (form.algorithm.isEmpty() && m->hasMatch())
                form.algorithm = m->captured(u"key");
            if (form.fileName.isEmpty() && m->hasMatch())
                form.fileName = m->captured(u"name").trimmed();
        }
        if (kForms[i].toolLine) {
            // Many programs print this line: it is named only where the
            // text names the program, and of this length.
            const auto [tool, algorithm] = toolNamedIn(text.text);
            if (algorithm && algorithm->digits == c.digits.size()) {
                form.what = QStringLiteral("строка программы ") + tool;
                form.algorithm = QString::fromUtf16(algorithm->name);
            } else {
                form.what = QStringLiteral("строка вида «hash-сумма  имя файла»");
            }
        }
        break;
    }
    if (const KnownAlgorithm *a = algorithmByName(form.algorithm))
        form.algorithm = QString::fromUtf16(a->name);
    else
        form.algorithm.clear();
    if (form.algorithm.isEmpty()) {
        for (int l = c.firstLine; l <= c.lastLine && form.algorithm.isEmpty(); ++l)
            form.algorithm = algorithmMentioned(text.line(l));
        if (form.algorithm.isEmpty() && !c.base64Prefix.isEmpty())
            form.algorithm = QString::fromUtf16(algorithmByName(c.base64Prefix)->name);
    }
    return form;
}

} // namespace sumvera
