/*
 * Explains in Russian why two pasted checksum texts match or differ, and what the user should do
 * about it. explainText first compares the texts as they stand and turns away overlong ones, then
 * decodes both, parses them and chooses a reading for each. describeText reports on one field at a
 * time and returns a Said, whose sentences and steps are merged into shared lists. Only when both
 * fields have a usable reading are their digits compared, from a full match through slips of
 * typing to different algorithms or files. The finish lambda then joins the sentences, one line of
 * steps and the digits to paste, so anything said must be in the lists before it runs. Explained
 * receives the digits as well as the text, for callers that need more than the wording.
 */
#include "Explanation.h"

#include "Decodings.h"
#include "PastedText.h"
#include "ReadingChoice.h"
#include "Russian.h"
#include "TextRules.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace sumvera {

namespace {

// Texts longer than this are no checksum in any form (the longest, SHA512
// in hex, is 128 characters): they are not read closer.
constexpr qsizetype kLongestFieldRead = 65536;
// The longest digest in hex (SHA512's, BLAKE2b's): digits to paste are never
// longer.
constexpr qsizetype kLongestDigest = 128;
// Named one by one, at most this many; the rest are counted.
constexpr int kNamedAtMost = 5;
// A dash that never starts a line: a no-break space before it.
const QString kDash = QStringLiteral("\u00a0— ");

// Pads to four hex digits and never cuts a longer code, so 7 becomes U+0007 and 0x1F600 stays
// U+1F600.
QString code(char32_t c)
{
    return QStringLiteral("U+") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// The blanks a user can simply delete by hand. A no-break space is left out on purpose:
// sayInvisibles uses this test to choose between "delete the blanks" and "clear the field and
// paste again".
bool isPlainBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

// The name of a character nobody sees.
QString invisibleName(char32_t c)
{
    // The named characters come first because tab, line feed and carriage return also lie below
    // 0x20, and the range test further down would otherwise give them a bare code.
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
    // The control characters 0x00–0x1F and 0x7F–0x9F. The upper bound stops just short of U+00A0,
    // the no-break space, which has its own name above.
    if (c < 0x20 || (c >= 0x7f && c < 0xa0))
        return QStringLiteral("невидимый служебный знак с кодом ") + code(c);
    // Spaces without a name of their own, such as the em space U+2003, are still called a space by
    // their Unicode category. Whatever is left gets its code, so the result is never empty.
    switch (QChar::category(c)) {
    case QChar::Separator_Space: return QStringLiteral("пробел");
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return QStringLiteral("перевод строки");
    default: return QStringLiteral("невидимый знак с кодом ") + code(c);
    }
}

// A character as the explanation names it: what is seen, in quotes; what is
// not, in words.
QString describe(char32_t c)
{
    // Tested before printability, so that a blank or a control character gets its name from
    // invisibleName and not merely a code.
    if (isInvisible(c))
        return invisibleName(c);
    // Callers pass single UTF-16 units, so half of a surrogate pair can arrive here. Alone it is
    // no character and would spoil the sentence if quoted, so it is named by code, for instance
    // U+D83D.
    if ((c >= 0xd800 && c <= 0xdfff) || !QChar::isPrint(c))
        return QStringLiteral("знак с кодом ") + code(c);
    return QStringLiteral("«%1»").arg(QString::fromUcs4(&c, 1));
}

// For characters that a look-alike reading replaced: lookAlike gives the character that was meant.
// The script is checked only when a digit was meant, since both Cyrillic and Latin letters are
// expected there.
QString whatLookAlikeIs(QChar c)
{
    const QChar meant(lookAlike(c));
    const bool cyrillic = c.script() == QChar::Script_Cyrillic;
    const QString seen = QStringLiteral("«%1»").arg(c);
    if (meant.isDigit())
        return (cyrillic ? QStringLiteral("кириллическая ") : QStringLiteral("латинская ")) + seen
             + QStringLiteral(" вместо цифры ") + meant;
    // A letter taken for another letter is called Cyrillic without looking at its script, so this
    // wording holds only while lookAlike maps no Latin letter to another letter.
    return QStringLiteral("кириллическая %1 вместо латинской «%2»").arg(seen, meant);
}

// Takes both kinds of slash, whichever comes last, so "C:\a/b.iso" gives "b.iso". With no slash
// both searches return -1 and the whole text is kept from position 0; a path that ends in a slash
// gives an empty name, which callers treat as no file.
QString fileNameOf(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1).trimmed();
}

// How a slot is called in a sentence.
struct SlotWords
{
    QString field;      // "поле hash-суммы файла 1" (in the prepositional: "в поле …")
    QString fieldGen;   // "поля hash-суммы файла 1"
    QString sum;        // "hash-сумма файла 1"
    QString sumGen;     // "hash-суммы файла 1"
    QString sumAcc;     // "hash-сумму файла 1"
    QString sumPrep;    // "hash-сумме файла 1"
    QString sumInst;    // "hash-суммой файла 1"
};
// Slots count from 0 in the code and from 1 in the sentences: slot 0 is "файла 1".
SlotWords slotWords(size_t slot)
{
    const QString n = QString::number(slot + 1);
    // Filled by position, and every member is a QString, so the compiler would not notice two
    // swapped cases. Keep this order the same as the members of SlotWords.
    return {QStringLiteral("поле hash-суммы файла ") + n, QStringLiteral("поля hash-суммы файла ") + n,
            QStringLiteral("hash-сумма файла ") + n, QStringLiteral("hash-суммы файла ") + n,
            QStringLiteral("hash-сумму файла ") + n, QStringLiteral("hash-сумме файла ") + n,
            QStringLiteral("hash-суммой файла ") + n};
}

// "64 знака (как у SHA256)".
QString lengthWithAlgorithm(qsizetype length)
{
    // A length that belongs to no known algorithm gives a null pointer here, and then the length
    // is said alone, without the part in brackets.
    const KnownAlgorithm *a = algorithmByDigits(length);
    return characters(length) + (a ? QStringLiteral(" (как у %1)").arg(QString::fromUtf16(a->name)) : QString());
}

// Decides between two kinds of advice: choose this algorithm and compute again, or, through
// notComputed, look for another checksum. A known algorithm may well be one that the program
// cannot compute.
bool computes(const QString &name)
{
    return algorithmFromName(name).has_value();
}

// Like the other steps, this is a fragment with a small first letter and no full stop, because
// finish joins the steps with semicolons after "Что сделать:".
QString notComputed(const QString &name)
{
    return QStringLiteral("найдите для этого файла hash-сумму SHA256, SHA1 или MD5 (%1 программа не вычисляет) "
                          "и сравните с ней")
        .arg(name);
}

// What the explanation says of one text.
struct Said
{
    // Whole sentences with their full stops; each becomes a line of the explanation, in the order
    // added.
    QStringList causes;
    // Fragments for the single line of steps. Their order is what the user reads, and keepOnlyAt
    // and checksumStepAt point into it, so steps may be appended after those are taken but not
    // removed or put in front.
    QStringList steps;
    QString digitsToPaste; // shown on a line of its own, never inside a sentence
    bool listWithoutLine = false; // a list with no line for the file and none that matches
    QString algorithm;            // the one the form around the checksum names, or empty
    bool notFile = false;         // the form holds no checksum of a file (Form::notFile)
    // Other text stands around the checksum: the step to keep only it goes
    // in at keepOnlyAt, unless the checksum is to be pasted in another form.
    bool keepOnly = false;
    // An index into steps, meaningful only while keepOnly is set. The step is inserted late
    // because Base64 or an encoding found afterwards replaces it with another one.
    qsizetype keepOnlyAt = 0;
    // The field holds no checksum: the step is to paste one (said once for
    // both fields where both need it).
    bool needsChecksum = false;
};

// Characters nobody sees, each with every place it stands in: at the
// beginning, at the end, or after a given character of the checksum.
void sayInvisibles(const PastedText &t, const Candidate *c, const QList<qsizetype> &positions, const SlotWords &w,
                   Said &said)
{
    // With no positions nothing is added, so callers may pass an empty list without checking it
    // first.
    if (positions.isEmpty())
        return;
    struct Places
    {
        // One kind of character with up to three places in words; more counts the further ones.
        // Five places give three named and "ещё в 2 местах".
        char32_t c;
        QStringList where;
        qsizetype more = 0;
    };
    std::vector<Places> seen;
    // These two flags choose the step at the end: plain blanks at the ends alone can be deleted by
    // hand, while anything inside or unusual is hard to find, and clearing the field is simpler.
    bool onlyAtTheEnds = true, onlyPlainBlanks = true;
    qsizetype counting = 0; // invisible characters, a Windows line break one
    QString lastWhere;
    // The digits before each place, counted once along the text (the
    // places come in order): linear, however many invisible characters.
    qsizetype counted = c ? c->begin : 0, digitsBefore = 0;
    for (const qsizetype p : positions) {
        // A character outside the basic plane takes two units. They are joined here, so that it is
        // named by its real code and not by that of its first half.
        char32_t ch = t.text.at(p).unicode();
        if (t.text.at(p).isHighSurrogate() && p + 1 < t.text.size())
            ch = QChar::surrogateToUcs4(t.text.at(p), t.text.at(p + 1));
        if (ch == U'\r' && p + 1 < t.text.size() && t.text.at(p + 1) == u'\n')
            continue; // a line break of Windows: one line break
        QString where;
        // The place is told relative to the chosen candidate, whose end is exclusive: p equal to
        // c->end already counts as after it.
        if (!c || p < c->begin) {
            where = QStringLiteral("в начале");
        } else if (p >= c->end) {
            where = QStringLiteral("в конце");
        } else {
            if (p < counted) // out of order: counted again from the start
                counted = c->begin, digitsBefore = 0;
            // Only letters and digits are counted, since the user counts the characters of the
            // checksum and not the blanks. In "ab  cd" both blanks stand after the 2nd character,
            // so they give the same place.
            for (; counted < p; ++counted)
                digitsBefore += t.text.at(counted).isLetterOrNumber() ? 1 : 0;
            where = QStringLiteral("после %1 знака").arg(number(digitsBefore) + QStringLiteral("-го"));
            onlyAtTheEnds = false;
        }
        // Without a candidate there is nothing to stand before or after, so the position in the
        // text is given, counted from 1. Position 0 keeps the words for the beginning.
        if (!c && p > 0)
            where = QStringLiteral("в %1-й позиции").arg(number(p + 1));
        onlyPlainBlanks = onlyPlainBlanks && isPlainBlank(ch);
        ++counting;
        lastWhere = where;
        auto it = std::find_if(seen.begin(), seen.end(), [ch](const Places &s) { return s.c == ch; });
        if (it == seen.end()) {
            seen.push_back({ch, {}, 0});
            // push_back may move the vector's memory and leave the old iterator dangling, so it is
            // taken anew.
            it = seen.end() - 1;
        }
        // A run of the same blank in one place is named once. It still raised counting above,
        // which is what makes the sentence plural.
        if (it->where.contains(where))
            continue;
        if (it->where.size() < 3)
            it->where << where;
        else
            ++it->more;
    }
    QStringList named;
    for (const Places &s : seen) {
        // The sixth kind of character ends the list with "и другие", so a long paste of odd
        // characters keeps the sentence short.
        if (named.size() == kNamedAtMost) {
            named << QStringLiteral("и другие");
            break;
        }
        QStringList where = s.where;
        if (s.more > 0)
            where << QStringLiteral("ещё в %1 %2").arg(number(s.more), pluralForm(s.more, u"месте", u"местах", u"местах"));
        named << invisibleName(s.c) + kDash + listed(where);
    }
    said.causes << QStringLiteral("В %1 %2: %3.")
                       .arg(w.field, counting == 1 ? QStringLiteral("есть невидимый знак") : QStringLiteral("есть невидимые знаки"),
                            named.join(QStringLiteral("; ")));
    // One blank alone is named as what it is, and where.
    if (onlyPlainBlanks && onlyAtTheEnds && counting == 1) {
        // Exactly one character was counted, so seen has a first element and lastWhere is its
        // place. Tab needs words of its own because the step wants the accusative; the names of
        // the space, the line feed and the carriage return read the same in both cases.
        const QString what = seen.front().c == U'\t' ? QStringLiteral("знак табуляции") : invisibleName(seen.front().c);
        said.steps << QStringLiteral("удалите %1 %2 %3").arg(what, lastWhere, w.fieldGen);
        return;
    }
    said.steps << (onlyPlainBlanks && onlyAtTheEnds
                       ? QStringLiteral("удалите пробелы и переводы строк в начале и в конце %1").arg(w.fieldGen)
                       : QStringLiteral("удалите %1: проще всего стереть %2 и вставить hash-сумму заново, без лишнего")
                             .arg(counting == 1 ? QStringLiteral("невидимый знак") : QStringLiteral("невидимые знаки"), w.field));
}

// The names are in the instrumental plural, to follow "разделены". Any character other than a
// space, a colon or a line feed counts as a hyphen, and hyphens of several kinds are said once.
// The other three are not checked for repeats, so the argument should hold each separator once.
QString separatorsSaid(const QString &separators)
{
    QStringList names;
    for (const QChar s : separators) {
        if (s == u' ')
            names << QStringLiteral("пробелами");
        else if (s == u':')
            names << QStringLiteral("двоеточиями");
        else if (s == u'\n')
            names << QStringLiteral("переводами строки");
        else if (!names.contains(QStringLiteral("дефисами")))
            names << QStringLiteral("дефисами");
    }
    return listed(names);
}

// Which characters of the reading were taken for others, said with their
// places.
void sayLetters(const PastedText &t, const Reading &r, const SlotWords &w, Said &said)
{
    // The reading keeps an index into the candidates. Its hex and the candidate's digits are
    // compared place by place, so both must have the same length. A reading taken as typed enters
    // neither branch and adds nothing.
    const Candidate &c = t.candidates[size_t(r.candidate)];
    if (r.letters == Letters::LookAlikes) {
        QStringList places;
        qsizetype count = 0;
        for (qsizetype i = 0; i < c.digits.size(); ++i) {
            // The increment sits behind the comparison, so count covers every changed character
            // while only the first five are put into words. Seven changed characters give five
            // places and "и ещё" for the other two.
            if (c.digits.at(i) != r.hex.at(i) && ++count <= kNamedAtMost)
                places << QStringLiteral("%1 знак").arg(ordinal(i + 1)) + kDash + whatLookAlikeIs(c.digits.at(i));
        }
        if (count > kNamedAtMost)
            places << QStringLiteral("и ещё %1").arg(characters(count - kNamedAtMost));
        said.causes << QStringLiteral("В %1 есть %2: %3.")
                           .arg(w.sumPrep,
                                count == 1 ? QStringLiteral("буква, похожая на цифру или латинскую букву")
                                           : QStringLiteral("буквы, похожие на цифры и латинские буквы"),
                                places.join(QStringLiteral("; ")));
        said.steps << QStringLiteral("наберите %1 заново цифрами и латинскими буквами a–f").arg(w.sumAcc);
    } else if (r.letters == Letters::RussianLayout) {
        // Two parallel lists: a pair is added to both at once and only for a letter not seen yet,
        // so the n-th Latin letter answers the n-th Russian one. A checksum with «ф» typed ten
        // times for «a» names that pair once.
        QStringList russian, latin;
        for (qsizetype i = 0; i < c.digits.size(); ++i) {
            const QString typed = QStringLiteral("«%1»").arg(c.digits.at(i));
            if (c.digits.at(i) != r.hex.at(i) && !russian.contains(typed)) {
                russian << typed;
                latin << QStringLiteral("«%1»").arg(r.hex.at(i));
            }
        }
        said.causes << (russian.size() == 1
                            ? QStringLiteral("В %1 hash-сумма набрана в русской раскладке: русская буква %2 стоит "
                                             "вместо латинской %3 (на той же клавише).")
                                  .arg(w.field, russian.constFirst(), latin.constFirst())
                            : QStringLiteral("В %1 hash-сумма набрана в русской раскладке: русские буквы %2 стоят "
                                             "вместо латинских %3 (на тех же клавишах).")
                                  .arg(w.field, listed(russian), listed(latin)));
        said.steps << QStringLiteral("переключите раскладку на английскую и наберите %1 заново").arg(w.sumAcc);
    }
}

// Describes one text around its chosen reading: the form it was pasted in,
// invisible characters, letters taken for others, Base64.
Said describeText(const PastedText &t, const Choice &choice, const SlotWords &w, const SlotWords &other,
                  const QString &fileName, bool matches, qsizetype otherLength)
{
    Said said;
    // An empty field only sets needsChecksum; the step itself is written by finish, which can say
    // it once for both fields.
    if (t.text.isEmpty()) {
        QString field = w.field;
        // The slot's words start with a small letter for use inside a sentence; here they open
        // one, so a copy is capitalised.
        field[0] = field.at(0).toUpper();
        said.causes << field + QStringLiteral(" пусто.");
        said.needsChecksum = true;
        return said;
    }
    // Text without a reading falls into two cases, only invisible characters or something visible
    // that is no checksum. Both end here, because everything below relies on a reading and its
    // candidate.
    if (!choice.reading) {
        QList<qsizetype> invisibles;
        bool onlyInvisible = true;
        for (qsizetype i = 0; i < t.text.size(); ++i) {
            if (isInvisible(t.text.at(i).unicode()))
                invisibles << i;
            else
                onlyInvisible = false;
        }
        // The user sees an apparently empty field, so the characters are named, each kind once and
        // at most five. Quoting the text, as the other branch does, would show nothing.
        if (onlyInvisible) {
            QStringList names;
            for (const qsizetype p : invisibles) {
                const QString name = invisibleName(t.text.at(p).unicode());
                if (!names.contains(name) && names.size() < kNamedAtMost)
                    names << name;
            }
            said.causes << QStringLiteral("В %1 только невидимые знаки: %2.").arg(w.field, listed(names));
        } else {
            said.causes << QStringLiteral("В %1 нет hash-суммы ни в каком виде: %2.").arg(w.field, quoted(t.text.simplified()));
        }
        said.needsChecksum = true;
        return said;
    }

    const Reading &r = *choice.reading;
    const Candidate &c = t.candidates[size_t(r.candidate)];
    if (t.compatible == 1) {
        // U+FF01–U+FF5E repeat the printable ASCII characters at a fixed distance of 0xFEE0:
        // U+FF21 minus 0xFEE0 is 0x41, «A». A compatible character outside that range is taken for
        // a digit of another script and shown by its digit value, so U+0665 is shown as 5.
        const bool wide = t.firstCompatible.unicode() >= 0xFF01 && t.firstCompatible.unicode() <= 0xFF5E;
        const QString plain = wide ? QString(QChar(char16_t(t.firstCompatible.unicode() - 0xFEE0)))
                                   : QString::number(t.firstCompatible.digitValue());
        // The noun and its pronoun must agree in gender, «знак … он» or «цифра … она», so both
        // depend on the same flag.
        said.causes << QStringLiteral("В %1 есть %2 «%3»: %4 как «%5».")
                           .arg(w.field, wide ? QStringLiteral("знак полной ширины") : QStringLiteral("цифра другой письменности"),
                                QString(t.firstCompatible), wide ? QStringLiteral("он прочитан") : QStringLiteral("она прочитана"),
                                plain);
        said.steps << QStringLiteral("замените в %1 «%2» на «%3»").arg(w.field, QString(t.firstCompatible), plain);
    } else if (t.compatible > 1) {
        said.causes << QStringLiteral("В %1 есть знаки полной ширины или цифры другой письменности (например, «%2»): они "
                                      "прочитаны как обычные латинские буквы и цифры.")
                           .arg(w.field, QString(t.firstCompatible));
        said.steps << QStringLiteral("замените в %1 эти знаки обычными латинскими буквами и цифрами").arg(w.field);
    }
    const int sums = t.checksumCount();
    // A list needs two checksums or more and a chosen one that stays on its line. A checksum
    // wrapped over several lines, or one in Base64, is described as a single checksum instead.
    const bool list = sums >= 2 && !c.base64 && c.firstLine == c.lastLine;
    const bool bare = t.bare(c);

    if (list) {
        // Of the form only the algorithm is needed here; explainText uses it later to tell apart
        // algorithms whose checksums have the same length.
        said.algorithm = formAround(t, c).algorithm;
        const bool signedList = t.text.contains(QStringLiteral("-----BEGIN PGP SIGNED MESSAGE-----"));
        // The lines of the text, as its line numbers count them (a last
        // line break ends the last line, it begins none).
        int textLines = t.lineCount();
        if (textLines > 1 && t.line(textLines - 1).isEmpty())
            --textLines;
        QString sentence = QStringLiteral("В %1%2%3 из %4 %5 (%6 %7 текста)")
                               .arg(w.field, kDash, signedList ? QStringLiteral("подписанный список") : QStringLiteral("список"),
                                    number(sums), pluralForm(sums, u"hash-суммы", u"hash-сумм", u"hash-сумм"),
                                    number(textLines), pluralForm(textLines, u"строка", u"строки", u"строк"));
        const QString lineNumber = number(c.firstLine + 1);
        // The line for the file wins over a line that merely matches, and only when neither is
        // known is the missing name mentioned. If no file name is known either, the sentence just
        // ends after the size of the list.
        if (choice.fileLine) {
            sentence += QStringLiteral("; для файла %1 в нём строка %2").arg(quotedName(fileName), lineNumber);
            // Found with letter case aside: said, so that nobody takes it
            // for the very name.
            const QString written = t.nameOnLine(c.firstLine, fileName);
            if (!written.isEmpty() && written != fileName)
                sentence += QStringLiteral(" (имя в ней записано в другом регистре: %1)").arg(quotedName(written));
        }
        else if (matches)
            sentence += QStringLiteral("; с %1 совпадает строка %2").arg(other.sumInst, lineNumber);
        else if (!fileName.isEmpty())
            sentence += QStringLiteral("; строки для файла %1 в нём нет").arg(quotedName(fileName));
        // This makes explainText stop before comparing digits: the reading is then just some line
        // of the list, and a difference from it would mean nothing.
        said.listWithoutLine = !choice.fileLine && !matches;
        said.causes << sentence + QLatin1Char('.');
        if (choice.fileLine || matches)
            said.steps << QStringLiteral("оставьте в %1 только hash-сумму из строки %2").arg(w.field, lineNumber);
        else
            said.steps << QStringLiteral("найдите в источнике hash-сумму именно этого файла и вставьте в %1 только её")
                              .arg(w.field);
    } else if (!bare) {
        const Form form = formAround(t, c);
        said.algorithm = form.algorithm;
        // Leaves at once, so separators, invisible characters and letters go unmentioned: tidying
        // up a value that is not the file's checksum would not help the user.
        if (form.notFile) {
            said.notFile = true;
            said.causes << QStringLiteral("В %1%2%3.").arg(w.field, kDash, form.what);
            said.steps << QStringLiteral("найдите в источнике hash-сумму самого файла (SHA256, SHA1 или MD5) и вставьте "
                                         "её в %1")
                              .arg(w.field);
            return said;
        }
        // Three wordings, from the most exact to the vaguest: a label before the checksum, a
        // recognised form, or simply the other text quoted from both sides.
        if (!form.label.isEmpty()) {
            said.causes << QStringLiteral("В %1 перед hash-суммой стоит %2.").arg(w.field, quoted(form.label));
        } else if (!form.what.isEmpty()) {
            QString sentence = QStringLiteral("В %1%2%3").arg(w.field, kDash, form.what);
            // The colon and "hash-сумма" appear only when the form names an algorithm or a file to
            // follow them; otherwise the sentence ends with the form itself.
            if (!form.algorithm.isEmpty() || !form.fileName.isEmpty())
                sentence += QStringLiteral(": hash-сумма");
            if (!form.algorithm.isEmpty())
                sentence += QLatin1Char(' ') + form.algorithm;
            if (!form.fileName.isEmpty())
                sentence += QStringLiteral(" файла ") + quotedName(form.fileName);
            said.causes << sentence + QLatin1Char('.');
        } else {
            QStringList around;
            // simplified() turns text made only of blanks into an empty string, so a side holding
            // nothing but line breaks is not quoted.
            const QString before = t.text.left(c.begin).simplified();
            const QString after = t.text.mid(c.end).simplified();
            if (!before.isEmpty())
                around << quoted(before) + QStringLiteral(" перед ней");
            if (!after.isEmpty())
                around << quoted(after) + QStringLiteral(" после неё");
            said.causes << QStringLiteral("В %1 кроме hash-суммы есть другой текст: %2%3.")
                               .arg(w.field, around.join(QStringLiteral(", ")),
                                    form.algorithm.isEmpty() ? QString()
                                                             : QStringLiteral(" (в нём назван алгоритм %1)").arg(form.algorithm));
        }
        // The step is only noted here, with its place after any step about full-width characters
        // and before those added below. Base64 in this method and an encoding in explainText clear
        // the flag, because they ask for the whole entry to be replaced.
        said.keepOnly = true;
        said.keepOnlyAt = said.steps.size();
    }
    // A blank or two inside are stray characters; many groups apart are a
    // way of writing the checksum.
    const bool strayBlanks = c.groups <= 3 && c.separators == QStringLiteral(" ");
    // Said only for a bare checksum or a line of a list. Two groups with one space between them
    // count as a stray blank and go to sayInvisibles; eight groups separated by spaces are
    // reported here as a way of writing.
    if (!c.separators.isEmpty() && (bare || list) && !strayBlanks) {
        said.causes << QStringLiteral("В %1 группы знаков разделены %2.").arg(w.sumPrep, separatorsSaid(c.separators));
        said.steps << QStringLiteral("удалите разделители между знаками %1").arg(w.sumGen);
    }
    if (bare) {
        QList<qsizetype> invisibles;
        for (qsizetype i = 0; i < t.text.size(); ++i) {
            // The second half of a pair is skipped, as the pair was already judged whole at its
            // first half; otherwise one character would be reported twice.
            if (t.text.at(i).isLowSurrogate() && i > 0 && t.text.at(i - 1).isHighSurrogate())
                continue;
            char32_t ch = t.text.at(i).unicode();
            if (t.text.at(i).isHighSurrogate() && i + 1 < t.text.size())
                ch = QChar::surrogateToUcs4(t.text.at(i), t.text.at(i + 1));
            // Plain blanks between groups were already explained as separators, so they are not
            // listed again as invisible characters. A no-break space inside the digits does not
            // pass this test and is still reported.
            const bool separator = !strayBlanks && i > c.begin && i < c.end
                                && (ch == U' ' || ch == U'\n' || ch == U'\r' || ch == U'\t');
            if (isInvisible(ch) && !separator)
                invisibles << i;
        }
        sayInvisibles(t, &c, invisibles, w, said);
    } else {
        // With other text around, blanks are ordinary, so only the invisible characters recorded
        // for the candidate itself are told.
        sayInvisibles(t, &c, c.invisibleAt, w, said);
    }
    sayLetters(t, r, w, said);
    if (c.base64) {
        // For Base64 the candidate's digits already hold the decoded value in hex, two digits a
        // byte: 64 digits are 32 bytes, as in SHA256. The pointer is used below without a check,
        // so a Base64 candidate must have the length of a known algorithm.
        const KnownAlgorithm *a = algorithmByDigits(c.digits.size());
        said.causes << QStringLiteral("В %1 hash-сумма записана в кодировке Base64 (буквами, цифрами и знаками «+», «/», «=»), "
                                      "а не цифрами 0–9 и буквами a–f: это %2, как у %3.")
                           .arg(w.field, byteCount(c.digits.size() / 2), QString::fromUtf16(a->name));
        // The same checksum in the usual form helps only where it can be
        // compared.
        if (c.digits.size() == otherLength || computes(QString::fromUtf16(a->name))) {
            // Replacing the entry with hex makes "keep only the checksum" wrong advice, so that
            // step is withdrawn before the new one is added.
            said.keepOnly = false;
            said.steps << QStringLiteral("вставьте в %1 вместо этой записи ту же hash-сумму цифрами и буквами a–f "
                                         "(она ниже)")
                              .arg(w.field);
            said.digitsToPaste = c.digits;
        }
    } else if (list && (choice.fileLine || matches) && !said.steps.isEmpty() && r.hex.size() <= kLongestDigest) {
        // The user need not pick the checksum out of a long list: the step points to the digits,
        // which finish puts on a line of their own. The length limit keeps a long run of digits
        // from being offered as a checksum.
        said.steps.last() += QStringLiteral(" (она ниже)");
        said.digitsToPaste = r.hex;
    }
    return said;
}

// Declared ahead because explainInDetail, outside the unnamed namespace, calls it before its body
// appears. It returns the text and fills the other members of explained on the way.
QString explainText(const QString &hash1, const QString &hash2, bool caseSensitive, std::optional<Algorithm> selected,
                    const std::array<QString, 2> &paths, const std::array<std::optional<Algorithm>, 2> &computedWith,
                    Explained &explained);

} // namespace

// For callers that want the text alone: the digits found on the way are dropped.
QString explainComparison(const QString &hash1, const QString &hash2, bool caseSensitive,
                          std::optional<Algorithm> selected, const std::array<QString, 2> &paths)
{
    return explainInDetail(hash1, hash2, caseSensitive, selected, paths).text;
}

Explained explainInDetail(const QString &hash1, const QString &hash2, bool caseSensitive,
                          std::optional<Algorithm> selected, const std::array<QString, 2> &paths,
                          const std::array<std::optional<Algorithm>, 2> &computedWith)
{
    Explained explained;
    // explainText writes digits, digitsMatch and written through the reference and must leave text
    // alone, as its result is assigned there afterwards. When it returns early, those members keep
    // their defaults.
    explained.text = explainText(hash1, hash2, caseSensitive, selected, paths, computedWith, explained);
    return explained;
}

namespace {

QString explainText(const QString &hash1, const QString &hash2, bool caseSensitive, std::optional<Algorithm> selected,
                    const std::array<QString, 2> &paths, const std::array<std::optional<Algorithm>, 2> &computedWith,
                    Explained &explained)
{
    // Folds ASCII letters only, and only when case does not count. The same rule serves the whole
    // texts here and the digits later, so both stages agree on what is equal.
    const auto folded = [caseSensitive](const QString &s) { return caseSensitive ? s : upperAscii(s); };
    const auto same = [&folded](const QString &a, const QString &b) { return folded(a) == folded(b); };
    // The texts are compared untouched before any parsing, so equal texts match even when they are
    // no checksums. Everything below may therefore rely on the two texts being different.
    if (same(hash1, hash2)) {
        const QString unfolded = caseSensitive ? QString() : QStringLiteral(" (регистр латинских букв не учитывался)");
        // Counted in characters, not in UTF-16 units, as a user would count them. Lengths 0 and 1
        // need sentences of their own, since «Совпадают все» would not fit them.
        const qsizetype length = pointCount(hash1);
        if (length == 0)
            return QStringLiteral("Обе hash-суммы пусты.");
        if (length == 1)
            return QStringLiteral("Совпадает единственный знак") + unfolded + QLatin1Char('.');
        return QStringLiteral("Совпадают все %1").arg(characters(length)) + unfolded + QLatin1Char('.');
    }

    const std::array<SlotWords, 2> words = {slotWords(0), slotWords(1)};
    const std::array<const QString *, 2> texts = {&hash1, &hash2};
    // A text this long is no checksum, whatever it holds: a file's content
    // pasted by mistake, say. It is not read closer.
    if (hash1.size() > kLongestFieldRead || hash2.size() > kLongestFieldRead) {
        // Only the field that is too long is mentioned, and the other is not examined either.
        // Returning here leaves the digits in explained empty.
        QStringList said, steps;
        for (size_t slot = 0; slot < 2; ++slot) {
            if (texts[slot]->size() <= kLongestFieldRead)
                continue;
            const qsizetype points = pointCount(*texts[slot]);
            said << QStringLiteral("В %1%2%3: это не hash-сумма (самая длинная, у SHA512,%2%4).")
                        .arg(words[slot].field, kDash, characters(points), characters(128));
            steps << QStringLiteral("вставьте в %1 только саму hash-сумму").arg(words[slot].field);
        }
        if (steps.size() == 2) // one step for both fields
            steps = QStringList{QStringLiteral("вставьте в каждое поле только саму hash-сумму")};
        said << QStringLiteral("Что сделать: ") + steps.join(QStringLiteral("; ")) + QLatin1Char('.');
        return said.join(QLatin1Char('\n'));
    }

    // An encoding the text itself shows (an e-mail's quoted-printable, an
    // address's percent-encoding, escaped bytes) is read decoded, and said.
    const std::array<Decoded, 2> plain = {decoded(hash1), decoded(hash2)};
    // Parsing works on the decoded text, so positions and line counts in the explanation refer to
    // it and not to what stands in the field.
    const std::array<PastedText, 2> t = {PastedText(plain[0].text), PastedText(plain[1].text)};
    // A list names its files: the line for the file in the other slot is
    // the one meant (or, for a loaded checksum file, the slot's own file).
    std::array<QString, 2> fileNames;
    for (size_t slot = 0; slot < 2; ++slot) {
        // Note the crossing: the name looked for in this slot's text is that of the file in the
        // other slot.
        fileNames[slot] = fileNameOf(paths[1 - slot]);
        QString own = fileNameOf(paths[slot]);
        // Only when the other slot has no file does the slot's own path help: "a.iso.checksum"
        // without its last 9 characters, the length of ".checksum", gives "a.iso".
        if (fileNames[slot].isEmpty() && own.endsWith(QStringLiteral(".checksum"), Qt::CaseInsensitive))
            fileNames[slot] = own.chopped(9);
    }
    // Both texts are chosen from in one call, since a checksum in one may be picked because it
    // matches the other; matches reports that for the pair.
    const ChosenReadings choice = chooseReadings(t, fileNames);
    const std::array<Choice, 2> &chosen = choice.chosen;
    const bool matches = choice.matches;

    QStringList causes, steps, digitsToPaste;
    std::array<QString, 2> hex, algorithmNamed;
    bool listWithoutLine = false;
    bool notFile = false; // comparing its digits with a file's says nothing
    bool shortenedOnly = false; // a checksum shortened in its middle: its ends said, nothing more
    std::array<qsizetype, 2> checksumStepAt = {-1, -1}; // for a field with no checksum: where its step goes
    // A separate pass, so that the byte-order mark and the encoding of both fields are told before
    // either checksum is described.
    for (size_t slot = 0; slot < 2; ++slot) {
        if (plain[slot].byteOrderMarkAsText) {
            causes << QStringLiteral("В начале %1 стоят знаки «п»ї»: это метка порядка байтов (BOM) UTF-8, прочитанная "
                                     "как текст в кодировке Windows-1251.")
                          .arg(words[slot].fieldGen);
            steps << QStringLiteral("удалите «п»ї» из начала %1").arg(words[slot].fieldGen);
        }
        if (!plain[slot].encoding.isEmpty())
            causes << QStringLiteral("В %1 текст записан в %2: он прочитан раскодированным.")
                          .arg(words[slot].field, plain[slot].encoding);
    }
    for (size_t slot = 0; slot < 2; ++slot) {
        hex[slot] = chosen[slot].reading ? chosen[slot].reading->hex : QString();
        // Zero when the other field has no reading. describeText uses it to decide whether the hex
        // form of a Base64 checksum could be compared at all.
        const qsizetype otherLength = chosen[1 - slot].reading ? chosen[1 - slot].reading->hex.size() : 0;
        // A checksum shortened in its middle, as web pages show one
        // («b7fa646…4e09f6c»): both ends compared, the middle unknown.
        if (chosen[1 - slot].reading) {
            // Two ends of at least four hex digits around an ellipsis or two to three dots. The
            // look-around on both sides keeps an end from starting or stopping in the middle of a
            // longer run of digits.
            static const QRegularExpression shortenedSum(
                QStringLiteral("(?<![0-9A-Fa-f])([0-9A-Fa-f]{4,}) ?(?:…|\\.{2,3}) ?([0-9A-Fa-f]{4,})(?![0-9A-Fa-f])"));
            // Searched in the text as pasted, not in the decoded one.
            const QRegularExpressionMatch m = shortenedSum.match(*texts[slot]);
            const QString &full = chosen[1 - slot].reading->hex;
            // Only where what was read of this text is no more than one end.
            const qsizetype longerEnd = m.hasMatch() ? std::max(m.capturedLength(1), m.capturedLength(2)) : 0;
            // Both ends together must be shorter than the full checksum: 7 and 7 digits against
            // 64, for example. If a reading longer than either end was found, the field holds more
            // than the shortened form, and the usual description applies.
            if (m.hasMatch() && m.capturedLength(1) + m.capturedLength(2) < full.size()
                && (!chosen[slot].reading || chosen[slot].reading->hex.size() <= longerEnd)) {
                // Letter case is ignored here whatever the user's setting, because only the two
                // ends can be checked and the user is asked for the whole checksum anyway.
                const bool head = upperAscii(full).startsWith(upperAscii(m.captured(1)));
                const bool tail = upperAscii(full).endsWith(upperAscii(m.captured(2)));
                const QString start = QStringLiteral("начало (%1)").arg(characters(m.capturedLength(1)));
                const QString end = QStringLiteral("конец (%1)").arg(characters(m.capturedLength(2)));
                const QString &with = words[1 - slot].sumInst;
                causes << QStringLiteral("В %1 hash-сумма сокращена в середине: %2.").arg(words[slot].field, quoted(m.captured(0)));
                if (head && tail)
                    causes << QStringLiteral("Её %1 и %2 совпадают с %3, а середину проверить нельзя.").arg(start, end, with);
                else if (head || tail)
                    causes << QStringLiteral("Её %1 совпадает с %2, а %3%4нет.")
                                  .arg(head ? start : end, with, head ? end : start, kDash);
                else
                    causes << QStringLiteral("Ни её начало, ни конец не совпадают с %1.").arg(with);
                steps << QStringLiteral("найдите в источнике hash-сумму целиком и вставьте её в %1").arg(words[slot].field);
                shortenedOnly = true;
                // Skips describeText for this slot, which would otherwise describe one of the ends
                // as if it were the checksum. The other slot still gets its description.
                continue;
            }
        }
        Said said = describeText(t[slot], chosen[slot], words[slot], words[1 - slot], fileNames[slot], matches,
                                       otherLength);
        // Which line of a list is meant is not known: comparing with any of
        // them would say nothing true.
        if (said.listWithoutLine && chosen[1 - slot].reading)
            said.causes << QStringLiteral("Ни одна из hash-сумм списка не совпадает с %1.").arg(words[1 - slot].sumInst);
        // Decoded: the checksum in the usual form, to paste.
        if (!plain[slot].encoding.isEmpty() && chosen[slot].reading && !said.listWithoutLine && !said.notFile
            && chosen[slot].reading->hex.size() <= kLongestDigest) {
            // As with Base64, the whole entry is to be replaced, so the step to keep only the
            // checksum is dropped before it could be inserted below.
            said.keepOnly = false;
            said.steps << QStringLiteral("вставьте в %1 вместо этой записи ту же hash-сумму цифрами и буквами a–f "
                                         "(она ниже)")
                              .arg(words[slot].field);
            said.digitsToPaste = chosen[slot].reading->hex;
        }
        // Inserted while the list is still this slot's own; keepOnlyAt would point to a wrong
        // place once the steps are merged with those of the other slot.
        if (said.keepOnly)
            said.steps.insert(said.keepOnlyAt, QStringLiteral("оставьте в %1 только саму hash-сумму").arg(words[slot].field));
        // The index in the merged list, just behind this slot's own steps, so it has to be taken
        // before they are appended. With one step gathered so far and none from this slot it is 1.
        if (said.needsChecksum)
            checksumStepAt[slot] = steps.size() + said.steps.size();
        listWithoutLine = listWithoutLine || said.listWithoutLine;
        notFile = notFile || said.notFile;
        algorithmNamed[slot] = said.algorithm;
        causes << said.causes;
        steps << said.steps;
        if (!said.digitsToPaste.isEmpty())
            digitsToPaste << said.digitsToPaste;
    }
    const auto finish = [&] {
        // Where each field's step to paste a checksum goes; one for both.
        if (checksumStepAt[0] >= 0 && checksumStepAt[1] >= 0) {
            // Both fields lack a checksum: one step, at the place of the first, stands for both.
            steps.insert(checksumStepAt[0], QStringLiteral("вставьте в каждое поле саму hash-сумму"));
        } else {
            // From the last slot to the first: the second index is never smaller than the first,
            // so inserting there first leaves the other one valid.
            for (size_t slot = 2; slot-- > 0;) {
                if (checksumStepAt[slot] >= 0)
                    steps.insert(checksumStepAt[slot], QStringLiteral("вставьте в %1 саму hash-сумму").arg(words[slot].field));
            }
        }
        // Has to follow the insertions, whose indexes count the repeated steps too. Both fields
        // can ask for the same thing, such as the advice of notComputed for one algorithm.
        steps.removeDuplicates();
        if (!steps.isEmpty())
            causes << QStringLiteral("Что сделать: ") + steps.join(QStringLiteral("; ")) + QLatin1Char('.');
        causes << digitsToPaste;
        return causes.join(QLatin1Char('\n'));
    };
    // From here on both readings exist and may be compared. Digits that are not a file's checksum
    // still go on if they match, since that match is worth telling; a difference between them is
    // not.
    if (!chosen[0].reading || !chosen[1].reading || listWithoutLine || (notFile && !matches) || shortenedOnly)
        return finish();

    const QString &a = hex[0], &b = hex[1];
    const qsizetype la = a.size(), lb = b.size();
    const KnownAlgorithm *ka = algorithmByDigits(la), *kb = algorithmByDigits(lb);
    // Letters that are no hex digit in the reading taken, where they are
    // not the difference said below.
    const auto foreignSaid = [&](size_t slot) {
        // Hex digits are skipped, and count runs over every foreign character while at most five
        // are shown with their places. A reading made only of hex digits adds nothing.
        QStringList shown;
        qsizetype count = 0;
        for (qsizetype i = 0; i < hex[slot].size(); ++i) {
            if (!isHexDigit(hex[slot].at(i)) && ++count <= kNamedAtMost)
                shown << QStringLiteral("«%1» (%2)").arg(QString(hex[slot].at(i)), ordinal(i + 1));
        }
        if (count > 0)
            causes << QStringLiteral("В %1 есть %2, каких в hash-сумме не бывает: %3.")
                          .arg(words[slot].sumPrep, count == 1 ? QStringLiteral("знак") : QStringLiteral("знаки"),
                               shown.join(QStringLiteral(", ")));
    };

    // Set only once comparing makes sense, so empty digits tell the caller that the explanation
    // ended earlier.
    explained.digits = hex;
    for (size_t slot = 0; slot < 2; ++slot) {
        const Reading &r = *chosen[slot].reading;
        const Candidate &c = t[slot].candidates[size_t(r.candidate)];
        // written is filled only when the digits stand in the field exactly as read: no letters
        // replaced, no Base64, nothing decoded and no mark removed. Otherwise positions in the
        // digits would not correspond to what the user sees.
        if (r.letters == Letters::AsTyped && !c.base64 && c.digits == r.hex && plain[slot].encoding.isEmpty()
            && !plain[slot].byteOrderMarkAsText)
            explained.written[slot] = c.digits;
    }
    // The whole texts differed, so the sentences gathered above already tell what stands around
    // the digits; here only their agreement is added.
    if (same(a, b)) {
        explained.digitsMatch = true;
        causes << QStringLiteral("Если оставить только hash-суммы, они совпадают.");
    } else if (upperAscii(a) == upperAscii(b)) {
        causes << QStringLiteral("Если оставить только hash-суммы, у них различается только регистр латинских букв, "
                                 "а флажок «Учитывать регистр» установлен.");
        // When both fields hold nothing but the digits, there is nothing to leave out, so the
        // shorter sentence replaces the one just added.
        if (a == hash1 && b == hash2)
            causes.last() = QStringLiteral("Различается только регистр латинских букв, а флажок «Учитывать регистр» установлен.");
        steps << QStringLiteral("снимите флажок «Учитывать регистр»");
    } else if (la != lb) {
        const size_t shortSlot = la < lb ? 0 : 1;
        const QString &shortText = hex[shortSlot], &longText = hex[1 - shortSlot];
        // The order of the cases below matters: one character inside, then extra characters around
        // a complete checksum, then an incomplete copy, and only then different lengths in
        // general.
        const bool prefix = same(longText.left(shortText.size()), shortText);
        const bool suffix = same(longText.right(shortText.size()), shortText);
        const KnownAlgorithm *shortKnown = algorithmByDigits(shortText.size());
        const KnownAlgorithm *longKnown = algorithmByDigits(longText.size());
        // One character lost or one too many inside: the texts agree before
        // it and after it (a single pass each way).
        qsizetype oneAt = -1;
        // A missing first or last character makes the short text a suffix or a prefix and is left
        // to the cases below.
        if (longText.size() == shortText.size() + 1 && !prefix && !suffix) {
            // Stops at the first difference, then skips one character of the longer text. For
            // "abcd" and "abd" it stops at 2, and the rests "d" and "d" agree, so the 3rd
            // character is the odd one. As the short text is no prefix, i stays inside both.
            qsizetype i = 0;
            while (i < shortText.size() && same(QString(longText.at(i)), QString(shortText.at(i))))
                ++i;
            if (same(longText.mid(i + 1), shortText.mid(i)))
                oneAt = i;
        }
        if (oneAt >= 0) {
            const size_t longSlot = 1 - shortSlot;
            // The scan runs past the first of two equal characters and stops at the second: for
            // "abbc" against "abc" it stops at 2, where the neighbour before it is also «b».
            const bool doubled = (oneAt > 0 && longText.at(oneAt) == longText.at(oneAt - 1))
                              || (oneAt + 1 < longText.size() && longText.at(oneAt) == longText.at(oneAt + 1));
            // The length decides which side is wrong: 63 against 64 means the shorter lost a
            // character, 64 against 65 means the longer has one too many. If the longer length is
            // not known, the longer text is blamed.
            if (longKnown) {
                causes << QStringLiteral("В %1 пропущен один знак: %2 %3, %4.")
                              .arg(words[shortSlot].sumPrep, ordinal(oneAt + 1), words[longSlot].sumGen,
                                   describe(longText.at(oneAt).unicode()));
                steps << QStringLiteral("добавьте пропущенный знак в %1, сверив её с источником").arg(words[shortSlot].sumAcc);
            } else {
                const QString character = describe(longText.at(oneAt).unicode());
                causes << (doubled ? QStringLiteral("В %1 знак %2 набран дважды подряд: один из них лишний.")
                                         .arg(words[longSlot].sumPrep, character)
                                   : QStringLiteral("В %1 один знак лишний%2%3, %4.")
                                         .arg(words[longSlot].sumPrep, kDash, ordinal(oneAt + 1), character));
                steps << QStringLiteral("удалите лишний знак из %1, сверив её с источником").arg(words[longSlot].sumGen);
            }
        } else if ((prefix || suffix) && shortKnown && !longKnown) {
            // The short text is a complete checksum and the long one is not, so the surplus is
            // what must go. When it fits at both ends, the surplus is taken from behind.
            const QString extra = prefix ? longText.mid(shortText.size()) : longText.left(longText.size() - shortText.size());
            const bool one = extra.size() == 1;
            causes << QStringLiteral("В %1 %2 %3: %4. Без %5 hash-суммы совпадают.")
                          .arg(words[1 - shortSlot].field,
                               prefix ? QStringLiteral("после hash-суммы") : QStringLiteral("перед hash-суммой"),
                               one ? QStringLiteral("стоит лишний знак") : QStringLiteral("стоят лишние знаки"),
                               quoted(extra), one ? QStringLiteral("него") : QStringLiteral("них"));
            steps << (one ? QStringLiteral("удалите лишний знак из %1") : QStringLiteral("удалите лишние знаки из %1"))
                         .arg(words[1 - shortSlot].fieldGen);
        } else if ((prefix || suffix) && !t[shortSlot].candidates[size_t(chosen[shortSlot].reading->candidate)].part) {
            // A short text of a known length also comes here when the long one is known too: 32
            // digits equal to the first 32 of 64 are more likely half a copy than another
            // algorithm's checksum.
            causes << QStringLiteral("В %1 только %2 %3: она короче на %4; скорее всего, её скопировали не целиком.")
                          .arg(words[shortSlot].field, prefix ? QStringLiteral("начало") : QStringLiteral("конец"),
                               words[1 - shortSlot].sumGen, characters(longText.size() - shortText.size()));
            steps << QStringLiteral("скопируйте %1 целиком").arg(words[shortSlot].sumAcc);
        } else {
            foreignSaid(0);
            foreignSaid(1);
            causes << QStringLiteral("Длина разная: в %1%2%3, в %4%5%6%7.")
                          .arg(words[0].sumPrep, kDash, lengthWithAlgorithm(la), words[1].sumPrep, kDash,
                               lengthWithAlgorithm(lb),
                               ka && kb ? QStringLiteral(". Это hash-суммы разных алгоритмов") : QString());
            // A side the program computed, and with the algorithm its length
            // says: that one is computed again with the other side's.
            std::optional<size_t> computedSide;
            // Trusts the record of a computed checksum only while the digits still have that
            // algorithm's length, as the field may hold something else by now.
            for (size_t slot = 0; slot < 2; ++slot) {
                if (computedWith[slot] && hex[slot].size() == digestTextLength(*computedWith[slot]))
                    computedSide = slot;
            }
            // With exactly one side computed by the program, the other is the one to check
            // against, so the advice can name the file and the button. If both were computed,
            // there is no such side, and the general advice below is used.
            if (ka && kb && computedSide && !(computedWith[0] && computedWith[1])) {
                const size_t s = *computedSide;
                // The algorithm wanted is that of the opposite side: for slot 0 the one belonging
                // to the length of b.
                const QString wanted = QString::fromUtf16((s == 0 ? kb : ka)->name);
                causes << QStringLiteral("Для файла %1 hash-сумма вычислена по алгоритму %2.")
                              .arg(s + 1)
                              .arg(algorithmName(*computedWith[s]));
                if (!computes(wanted)) {
                    steps << notComputed(wanted);
                } else {
                    const QString button = QStringLiteral("нажмите «Получить Hash файла» у файла %1 (%2)")
                                               .arg(s + 1)
                                               .arg(s == 0 ? QStringLiteral("Ctrl+H") : QStringLiteral("Ctrl+Shift+H"));
                    // Choosing the algorithm is left out of the step when it is already selected
                    // and only the button remains to be pressed.
                    steps << (selected && algorithmName(*selected) == wanted
                                  ? button
                                  : QStringLiteral("выберите алгоритм %1 и ").arg(wanted) + button);
                }
            } else if (ka && kb) {
                const QString na = QString::fromUtf16(ka->name), nb = QString::fromUtf16(kb->name);
                if (selected) {
                    // The side that is not of the algorithm chosen is the
                    // one the file is to be checked against.
                    const QString chosenName = algorithmName(*selected);
                    // If neither side is of the chosen algorithm, both get a step. The comparison
                    // with na also picks the length to print, which works because different
                    // lengths stand for different algorithms.
                    for (const QString &n : {na, nb}) {
                        if (n == chosenName)
                            continue;
                        steps << (computes(n) ? QStringLiteral("выберите алгоритм %1 (его hash-сумма%2%3) и вычислите "
                                                               "hash-сумму файла заново")
                                                    .arg(n, kDash, characters(n == na ? la : lb))
                                              : notComputed(n));
                    }
                } else {
                    steps << QStringLiteral("выберите алгоритм, которым вычислена hash-сумма из источника (%1 или %2), "
                                            "и вычислите hash-сумму файла заново")
                                 .arg(na, nb);
                }
            } else {
                // Reached when at least one length is unknown. A side with a known length is
                // passed over, so only the doubtful one is to be checked against its source.
                for (size_t slot = 0; slot < 2; ++slot) {
                    if (algorithmByDigits(hex[slot].size()))
                        continue;
                    // The text names an algorithm of that length (CRC64 in a
                    // 7-Zip table): one the program does not compute.
                    const KnownAlgorithm *named = algorithmByName(algorithmNamed[slot]);
                    // The name found in the text counts only if its length fits the digits;
                    // otherwise it says nothing about this value and the general advice is given.
                    if (named && named->digits == hex[slot].size())
                        steps << notComputed(QString::fromUtf16(named->name));
                    else
                        steps << QStringLiteral("сверьте %1 с источником: hash-сумм такой длины у распространённых "
                                                "алгоритмов нет")
                                     .arg(words[slot].sumAcc);
                }
            }
        }
    } else {
        // The same length: how many characters differ tells a typo from
        // another file. A changed file changes nearly every character.
        const auto sameAt = [&](qsizetype i, qsizetype j) {
            // Takes two indexes, so that the same test also serves for swapped neighbours, where
            // place i of one text is compared with place j of the other. Case is folded for ASCII
            // letters only.
            const QChar x = a.at(i), y = b.at(j);
            return x == y || (!caseSensitive && x.unicode() < 128 && y.unicode() < 128 && x.toUpper() == y.toUpper());
        };
        std::vector<qsizetype> differ;
        for (qsizetype i = 0; i < la; ++i) {
            if (!sameAt(i, i))
                differ.push_back(i);
        }
        // Letter case counts, and differs too: said once, and the rest is
        // told as if it did not count.
        QString besidesCase;
        // Differences of case alone are taken out of differ here, so that one changed digit among
        // many letters of the other case is still recognised as a single typo.
        if (caseSensitive) {
            std::vector<qsizetype> notCase;
            for (const qsizetype i : differ) {
                if (upperAscii(QString(a.at(i))) != upperAscii(QString(b.at(i))))
                    notCase.push_back(i);
            }
            if (notCase.size() < differ.size()) {
                causes << QStringLiteral("Различается регистр латинских букв, а флажок «Учитывать регистр» установлен.");
                steps << QStringLiteral("снимите флажок «Учитывать регистр»");
                besidesCase = QStringLiteral("Кроме регистра, ");
                differ = notCase;
            }
        }
        // Between the checksums of two different files nearly every place
        // differs: 15 of 16 on average (60 of 64), rarely much fewer.
        const bool slips = differ.size() * 4 < size_t(la) * 3;
        const auto charAt = [](const QString &s, qsizetype i) { return describe(s.at(i).unicode()); };
        const QString fixOne = QStringLiteral("исправьте этот знак, сверив его с источником hash-суммы");
        const QString fixFew = QStringLiteral("исправьте эти знаки, сверив их с источником hash-суммы");
        // Puts "Кроме регистра, " in front and makes the sentence's own first letter small, since
        // it no longer opens the line.
        const auto startWith = [&besidesCase](const QString &sentence) {
            return besidesCase.isEmpty() ? sentence : besidesCase + sentence.at(0).toLower() + sentence.mid(1);
        };
        if (differ.empty()) {
            // Case alone, said above.
        } else if (differ.size() == 1) {
            const qsizetype i = differ[0];
            // "только" is left out when letter case differs as well, because the character is then
            // not the only difference.
            causes << startWith(QStringLiteral("Различается %1один знак%2%3: %4 в %5, %6 в %7. Похоже на опечатку.")
                                    .arg(besidesCase.isEmpty() ? QStringLiteral("только ") : QString(), kDash,
                                         ordinal(i + 1), charAt(a, i), words[0].sumPrep, charAt(b, i), words[1].sumPrep));
            steps << fixOne;
        } else if (differ.size() == 2 && differ[1] == differ[0] + 1 && sameAt(differ[0], differ[1])
                   && sameAt(differ[1], differ[0])) {
            // Two neighbours that differ, each equal to the other's counterpart: "ab" against
            // "ba". It is tested before the general case of two or three differences, which would
            // otherwise take it for two separate typos.
            const qsizetype i = differ[0];
            causes << QStringLiteral("Переставлены соседние знаки%1%2 и %3: %4, %5 в %6 и %7, %8 в %9. Похоже на опечатку.")
                          .arg(kDash, ordinal(i + 1), ordinal(i + 2), charAt(a, i), charAt(a, i + 1), words[0].sumPrep,
                               charAt(b, i), charAt(b, i + 1), words[1].sumPrep);
            steps << fixFew;
        } else if (differ.size() <= 3) {
            QStringList places;
            for (const qsizetype i : differ)
                places << ordinal(i + 1);
            causes << startWith(QStringLiteral("Различаются %1%2 из %3: %4. Похоже на опечатки.")
                                    .arg(besidesCase.isEmpty() ? QStringLiteral("только ") : QString(),
                                         characters(qsizetype(differ.size())), number(la), listed(places)));
            steps << fixFew;
        } else if (slips) {
            foreignSaid(0);
            foreignSaid(1);
            QStringList places;
            // differ is in ascending order, so these are the first five places in the checksum.
            for (size_t k = 0; k < differ.size() && k < size_t(kNamedAtMost); ++k)
                places << ordinal(differ[k] + 1);
            if (differ.size() > size_t(kNamedAtMost))
                places << QStringLiteral("и ещё %1").arg(number(qsizetype(differ.size()) - kNamedAtMost));
            // The average is 15/16 of the length, and adding 8 before dividing rounds it to the
            // nearest: 40 gives 608 / 16 = 38. A list ending in "и ещё" is joined by hand, with no
            // comma before that last part.
            causes << startWith(QStringLiteral("Различаются %1 из %2: %3. У hash-сумм разных файлов различаются почти "
                                               "все знаки (в среднем %4 из %2), поэтому это, скорее всего, опечатки или "
                                               "ошибка при копировании, а не другой файл.")
                                    .arg(characters(qsizetype(differ.size())), number(la),
                                         places.size() > 1 && differ.size() > size_t(kNamedAtMost)
                                             ? places.mid(0, places.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ')
                                                   + places.last()
                                             : listed(places),
                                         number((la * 15 + 8) / 16)));
            steps << QStringLiteral("скопируйте hash-сумму из источника заново или сверьте её знак за знаком");
        } else {
            foreignSaid(0);
            foreignSaid(1);
            const qsizetype n = qsizetype(differ.size());
            // The verb agrees with the number, so 21 differing characters take the singular form
            // and 60 the plural.
            const QString differs = QStringLiteral("%1 %2 из %3")
                                        .arg(pluralForm(n, u"Различается", u"Различаются", u"Различаются"), characters(n),
                                             number(la));
            // A form that names an algorithm other than the one of this
            // length the program computes says which one it is.
            QString named;
            size_t namedIn = 0;
            // Takes the first field whose text names an algorithm other than the usual one of this
            // length. Without a known algorithm for the length there is nothing to contrast with,
            // and named stays empty.
            for (size_t slot = 0; slot < 2 && named.isEmpty(); ++slot) {
                if (!algorithmNamed[slot].isEmpty() && ka && algorithmNamed[slot] != QString::fromUtf16(ka->name))
                    named = algorithmNamed[slot], namedIn = slot;
            }
            const QStringList others = othersOfLength(la);
            const QString usual = ka ? QString::fromUtf16(ka->name) : QString();
            if (!named.isEmpty()) {
                causes << QStringLiteral("%1, но в %2 названа hash-сумма %3: она той же длины, что и %4, но "
                                         "вычисляется иначе и не совпадает с ней даже для целого файла.")
                              .arg(differs, words[namedIn].field, named, usual);
                // A named algorithm that the program offers can simply be chosen; for one it does
                // not, only another checksum from the source helps.
                steps << (computes(named) ? QStringLiteral("выберите алгоритм %1 и вычислите hash-сумму файла заново").arg(named)
                                          : notComputed(named));
            } else {
                QString cause = differs + QStringLiteral(": это hash-сумма другого файла, или файл повреждён (например, "
                                                         "скачан не полностью)");
                if (!others.isEmpty())
                    cause += QStringLiteral(", или hash-сумма другого алгоритма той же длины (%1)").arg(listed(others));
                causes << cause + QLatin1Char('.');
                // Where another algorithm has the same length, the algorithm has to be settled
                // first, as downloading again would not cure that difference. Without such a
                // doubt, or without a usual name to mention, the step goes straight to the file.
                steps << (others.isEmpty() || usual.isEmpty()
                              ? QStringLiteral("проверьте, что hash-сумма взята именно для этого файла; если да%1скачайте "
                                               "файл заново и вычислите hash-сумму ещё раз")
                                    .arg(kDash)
                              : QStringLiteral("узнайте в источнике, каким алгоритмом вычислена hash-сумма; если %1%2"
                                               "проверьте, что она взята именно для этого файла, и скачайте файл заново")
                                    .arg(usual, kDash));
            }
        }
    }
    // Added after any outcome with equal lengths, a match included: two checksums of 64 characters
    // while an algorithm with 32 is selected would not agree with what the program computes next.
    if (selected && la == lb && ka && la != digestTextLength(*selected)) {
        causes << QStringLiteral("В обеих hash-суммах по %1, а выбран %2 (%3).")
                      .arg(lengthWithAlgorithm(la), algorithmName(*selected), characters(digestTextLength(*selected)));
        // The cause stands in any case, but the step is given only for an algorithm the program
        // can be set to.
        if (computes(QString::fromUtf16(ka->name)))
            steps << QStringLiteral("выберите алгоритм %1").arg(QString::fromUtf16(ka->name));
    }
    return finish();
}

} // namespace

} // namespace sumvera
