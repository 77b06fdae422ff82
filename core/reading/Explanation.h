#pragma once

#include "Algorithm.h"

#include <QString>

#include <array>
#include <optional>

namespace sumvera {

// Why two hash texts gave the verdict they did, in plain Russian, a cause a
// line, ending with what to do («Что сделать: …»). Each text is read as
// people paste it (PastedText): the checksum is found among what surrounds
// it, whose form is named; invisible characters, letters that look like
// digits, the Russian layout and Base64 are readings of it. The reading that
// matches the other text wins; otherwise the cheapest. What is left is
// compared: the same, only letter case, other lengths (and the algorithm
// each fits), a part copied, typos, or most characters apart (another file,
// a damaged one, or another algorithm of the same length). A list of
// checksums is read for the line of the file in the other slot (paths: the
// slots' paths). The explanation explains the comparison, never makes it:
// the verdict is compareHashes'.
QString explainComparison(const QString &hash1, const QString &hash2, bool caseSensitive,
                          std::optional<Algorithm> selected, const std::array<QString, 2> &paths = {});

// The same, with what it took from each text. computedWith: the algorithm
// each text was computed with, where the program computed it; the advice to
// compute again names that slot's button.
struct Explained
{
    QString text;
    std::array<QString, 2> digits;  // the checksum read in each text, where one was compared
    std::array<QString, 2> written; // those digits as the text writes them, where it does (no look-alike
                                    // letters, layout or Base64 read into them)
    bool digitsMatch = false;        // they were found the same once read
};
Explained explainInDetail(const QString &hash1, const QString &hash2, bool caseSensitive,
                          std::optional<Algorithm> selected, const std::array<QString, 2> &paths = {},
                          const std::array<std::optional<Algorithm>, 2> &computedWith = {});

} // namespace sumvera
