#pragma once

#include "Workspace.h"

#include <QString>

#include <optional>

namespace sumvera {

// Why two hash texts gave the verdict they did, in plain Russian, a cause a
// line, ending with what to do («Что сделать: …»). Each text is read as
// people paste it: invisible characters (named in words, with their codes),
// another tool's line around the hash-сумма (sha256sum, md5sum, BSD-style,
// PowerShell's Get-FileHash, certutil), a Base64 digest, Cyrillic letters
// that look like hex digits, hex typed in the Russian layout. What is left
// is compared: the same once cleaned, only letter case, other lengths (and
// the algorithm each fits), a part copied, one typo or two swapped, or most
// characters apart (another file, or a damaged one). It explains the
// comparison, never makes it: the verdict is compareHashes'.
QString explainComparison(const QString &hash1, const QString &hash2, bool caseSensitive,
                          std::optional<Algorithm> selected);

// "1 знак", "3 знака", "11 знаков", "10 000 000 знаков": a count of
// characters, its digits grouped as Russian writes them.
QString characters(qsizetype count);

} // namespace sumvera
