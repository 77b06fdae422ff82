#pragma once

#include "Workspace.h"

#include <QString>

#include <optional>

namespace sumvera {

// Why two hash texts gave the verdict they did, in Russian, one cause a
// line: for different texts every cause that applies (lengths and the
// algorithm each fits, blanks at either end, letter case, characters that are
// no hexadecimal digits, a prefix or a file name around the hash, the first
// character that differs); for identical ones how many characters matched.
// It explains the comparison, never makes it: the verdict is compareHashes'.
QString explainComparison(const QString &hash1, const QString &hash2, bool caseSensitive,
                          std::optional<Algorithm> selected);

// "1 знак", "3 знака", "11 знаков", "10 000 000 знаков": a count of
// characters, its digits grouped as Russian writes them.
QString characters(qsizetype count);

} // namespace sumvera
