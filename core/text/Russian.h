#pragma once

#include <QString>
#include <QStringList>

namespace sumvera {

// The word that goes with a count in Russian: 1 знак, 3 знака, 11 знаков.
QString pluralForm(qsizetype count, const char16_t *one, const char16_t *few, const char16_t *many);

// Digits grouped as Russian writes them: "10 000 000".
QString number(qsizetype n);

// "17-й": a position.
QString ordinal(qsizetype n);

// "а, б и в".
QString listed(const QStringList &items);

// "1 знак", "3 знака", "11 знаков", "10 000 000 знаков": a count of
// characters, its digits grouped as Russian writes them.
QString characters(qsizetype count);
// "1 байт", "2 байта", "1 048 576 байт".
QString byteCount(qsizetype count);

// Outside text quoted in «», control characters shown as their pictures
// (␀) and bidirectional controls by their code ([U+202E]): its beginning and
// end, the middle left out when it is longer than 40 code units, so that a
// sentence stays short whatever was pasted. Half a surrogate pair is no
// character: it is shown as the replacement character, as a font would.
QString quoted(const QString &text);
// A file's name quoted the same way, but whole up to 255 code units (as long
// as file systems allow a name to be); only a longer text loses its middle.
QString quotedName(const QString &name);

} // namespace sumvera
