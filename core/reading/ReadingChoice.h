#pragma once

#include "PastedText.h"

#include <QString>

#include <array>

namespace sumvera {

// One text's reading chosen to be spoken of, or none.
struct Choice
{
    const Reading *reading = nullptr;
    bool fileLine = false; // on the line of a list that names the file meant
};

struct ChosenReadings
{
    std::array<Choice, 2> chosen;
    bool matches = false; // the two readings' digits are the same (letter case aside)
};

// Which reading of each of two texts the explanation speaks of. fileNames:
// the file each text's list is read for (empty: none). The pair whose digits
// match wins, among several the cheapest, a list's line for its file first;
// otherwise the cheapest pair, a length no common algorithm has and two
// different lengths costing more; otherwise, where a text holds no checksum,
// each text's cheapest by itself.
ChosenReadings chooseReadings(const std::array<PastedText, 2> &t, const std::array<QString, 2> &fileNames);

} // namespace sumvera
