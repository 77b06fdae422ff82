#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sumvera {

// Reads a text as people paste a checksum: where in it a checksum may stand,
// and how each such place can be read. One general mechanism for any text:
//
// - a candidate is a run of groups of hex digits (spaces, colons, dashes or,
//   where one line ends with digits and the next begins with them, a line
//   break may separate the groups), or a Base64 digest where the text gives
//   evidence of one;
// - a reading of a candidate takes its characters as typed, with Cyrillic
//   and Latin letters that look like digits taken for them, or as typed in
//   the Russian layout; each reading has a cost, the more it assumes the
//   higher;
// - what surrounds the chosen candidate is named from a table of known forms
//   (formAround()).
//
// Every step is linear in the text, or bounded by the longest digest.

// Digest algorithms people meet, by the names tools give them.
struct KnownAlgorithm
{
    const char16_t *name;  // as the explanation writes it: "SHA256", "SHA3-256"
    const char16_t *tool;  // the coreutils program that prints it, or null
    qsizetype digits;      // hex digits of its digest
};

const KnownAlgorithm *algorithmByName(const QString &name);
// The common algorithm of that digest length (CRC32, MD5, SHA1, SHA224,
// SHA256, SHA384, SHA512), or null.
const KnownAlgorithm *algorithmByDigits(qsizetype digits);
// Other algorithms whose digest has that length: "SHA3-256, BLAKE2s, …".
QStringList othersOfLength(qsizetype digits);

enum class Letters { AsTyped, LookAlikes, RussianLayout };

struct Candidate
{
    qsizetype begin = 0, end = 0;   // the span in the text, first digit to last
    int firstLine = 0, lastLine = 0;
    QString digits;                 // its groups' characters, separators left out
    QString separators;             // each separator between groups, once (a space for any blank)
    int groups = 1;
    QList<qsizetype> invisibleAt;   // text positions of invisible characters between groups
    bool part = false;              // only some of a run of groups
    bool base64 = false;
    QString base64Prefix;           // "sha256" of "sha256-…", or empty
    int cost = 0;                   // of taking this span at all
};

struct Reading
{
    int candidate = 0;
    Letters letters = Letters::AsTyped;
    QString hex;    // the digits as meant; what is still no hex digit stays
    int cost = 0;   // the candidate's and the letters'
};

// Whether nobody sees the character: blanks, line breaks, format characters.
bool isInvisible(char32_t c);
bool isHexDigit(QChar c);
// The Latin letter or digit a Cyrillic or Latin letter looks like, or 0.
char16_t lookAlike(QChar c);
// The Latin letter on the key that gives this letter in the Russian layout, or 0.
char16_t russianKey(QChar c);

struct PastedText
{
    // The text as read: full-width letters, digits and signs
    // («ＳＨＡ２５６：ｂ７ｆａ…») and the decimal digits of other scripts
    // («٣», «३») are taken for the ASCII they stand for, one character for
    // one, so that every position is the pasted one's.
    QString text;
    int compatible = 0;         // how many characters were taken so
    QChar firstCompatible;      // the first of them, as pasted
    struct Line
    {
        qsizetype begin, end; // without its line break
    };
    std::vector<Line> lines;
    std::vector<Candidate> candidates;
    std::vector<Reading> readings;

    explicit PastedText(const QString &text);

    int lineOf(qsizetype position) const;
    QString line(int index) const;     // without its line break
    int lineCount() const { return int(lines.size()); }
    // How many different checksums of a common length stand on lines of
    // their own: a list of checksums when there are two or more.
    int checksumCount() const;
    // Whether everything outside the candidate is invisible.
    bool bare(const Candidate &c) const;
    // Whether the line names the file, as a whole name (letter case aside).
    bool lineNamesFile(int line, const QString &fileName) const;
    // The file's name as the line writes it, or empty where it does not.
    QString nameOnLine(int line, const QString &fileName) const;
};

// What surrounds a candidate, named from the table of known forms.
struct Form
{
    QString what;       // "строка программы sha256sum"; empty when no known form fits, or a label
    QString label;      // a label before the checksum ("SHA256:"), as it stands, or empty
    QString algorithm;  // as the form names it, or empty
    QString fileName;   // as the form names it, or empty
    bool notFile = false; // what the form holds is never one file's checksum (a git object id, say)
};
Form formAround(const PastedText &text, const Candidate &c);

} // namespace sumvera
