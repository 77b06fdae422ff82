#pragma once

#include <QString>

namespace sumvera {

// A text in an encoding people paste checksums in, decoded where the text
// itself is the evidence of it; what was decoded is named for the
// explanation. Each is linear in the text.
struct Decoded
{
    QString text;     // the text to read: decoded, or the pasted one
    QString encoding; // as the explanation names it («URL-кодировке (…)»), or empty
    // The text began with «п»ї»: a UTF-8 byte-order mark read as Windows-1251
    // text (a file saved by Notepad, opened as the Russian code page). Taken
    // out of the text to read.
    bool byteOrderMarkAsText = false;
};

// In this order, the first that fits:
// - quoted-printable: «=3D» or a soft line break («=» at a line's end), and
//   every «=» followed by two hex digits or a line break;
// - percent-encoding: «%3A» and the like, every «%» followed by two hex digits;
// - escaped bytes: eight or more «\x..» in a row (a Python bytes literal
//   b'\xe3\xb0…', a C string);
// - a byte array: eight or more «0x..» apart by commas or blanks.
// A byte-order mark read as Windows-1251 at the start is taken out first.
Decoded decoded(const QString &text);

} // namespace sumvera
