#pragma once

#include <QString>

namespace sumvera {

// Removes every code unit up to U+0020 from both ends (QString::trimmed would
// also strip Unicode spaces such as U+00A0, which are part of the text here).
QString trimmed(const QString &text);
bool isBlank(const QString &text);

// Maps a-z to A-Z and leaves every other code unit alone.
QString upperAscii(const QString &text);

// How many characters a text has, a surrogate pair one, without making them
// (a field can hold millions).
qsizetype pointCount(const QString &text);

} // namespace sumvera
