#include "ReadingChoice.h"

#include "TextRules.h"

#include <QHash>
#include <QMap>

#include <vector>

namespace sumvera {

namespace {

// The shortest checksum read as one (CRC32).
constexpr qsizetype kShortestChecksum = 8;

// Costs of choosing between readings when none matches the other text.
constexpr int kUncommonLengthCost = 12;
constexpr int kOtherLengthCost = 10;
constexpr int kFileLineBonus = 20;

// Whether the reading stands on the line of a list that names the file.
bool onFileLine(const PastedText &t, const std::vector<bool> &fileLines, const Reading &r)
{
    return fileLines[size_t(t.candidates[size_t(r.candidate)].firstLine)];
}

// How much a reading assumes, for choosing when nothing matches: a length
// no common algorithm has counts against it, the file's line of a list for.
int scoreOf(const Choice &c)
{
    return c.reading->cost + (algorithmByDigits(c.reading->hex.size()) ? 0 : kUncommonLengthCost)
         - (c.fileLine ? kFileLineBonus : 0);
}

// The cheapest of the choices, or none.
Choice cheapest(const QMap<qsizetype, Choice> &choices)
{
    Choice best;
    for (const Choice &c : choices) {
        if (!best.reading || scoreOf(c) < scoreOf(best))
            best = c;
    }
    return best;
}

// The best reading of each length a text has.
QMap<qsizetype, Choice> bestByLength(const PastedText &t, const std::vector<bool> &fileLines)
{
    QMap<qsizetype, Choice> best;
    for (const Reading &r : t.readings) {
        if (r.hex.size() < kShortestChecksum)
            continue;
        const Choice c{&r, onFileLine(t, fileLines, r)};
        const auto known = best.constFind(r.hex.size());
        if (known == best.constEnd() || scoreOf(c) < scoreOf(*known))
            best[r.hex.size()] = c;
    }
    return best;
}

} // namespace

ChosenReadings chooseReadings(const std::array<PastedText, 2> &t, const std::array<QString, 2> &fileNames)
{
    // A list names its files: the line for the file named is the one meant.
    std::array<std::vector<bool>, 2> fileLines;
    for (size_t slot = 0; slot < 2; ++slot) {
        const bool list = t[slot].checksumCount() >= 2;
        for (int l = 0; l < t[slot].lineCount(); ++l)
            fileLines[slot].push_back(list && t[slot].lineNamesFile(l, fileNames[slot]));
    }

    ChosenReadings result;
    std::array<Choice, 2> &chosen = result.chosen;
    {
        QHash<QString, const Reading *> other;
        for (const Reading &r : t[1].readings) {
            if (r.hex.size() < kShortestChecksum)
                continue;
            const QString key = upperAscii(r.hex);
            const Reading *&known = other[key];
            const auto score = [&](const Reading *x) {
                return x->cost - (onFileLine(t[1], fileLines[1], *x) ? kFileLineBonus : 0);
            };
            if (!known || score(&r) < score(known))
                known = &r;
        }
        int best = 0;
        for (const Reading &r : t[0].readings) {
            const auto it = other.constFind(upperAscii(r.hex));
            if (r.hex.size() < kShortestChecksum || it == other.constEnd())
                continue;
            const bool line0 = onFileLine(t[0], fileLines[0], r);
            const bool line1 = onFileLine(t[1], fileLines[1], **it);
            const int score = r.cost + (*it)->cost - (line0 ? kFileLineBonus : 0) - (line1 ? kFileLineBonus : 0);
            if (!chosen[0].reading || score < best) {
                best = score;
                chosen = {Choice{&r, line0}, Choice{*it, line1}};
            }
        }
        result.matches = chosen[0].reading != nullptr;
    }
    if (!result.matches) {
        const QMap<qsizetype, Choice> best0 = bestByLength(t[0], fileLines[0]);
        const QMap<qsizetype, Choice> best1 = bestByLength(t[1], fileLines[1]);
        int best = 0;
        for (const Choice &a : best0) {
            for (const Choice &b : best1) {
                const int score = scoreOf(a) + scoreOf(b) + (a.reading->hex.size() != b.reading->hex.size() ? kOtherLengthCost : 0);
                if (!chosen[0].reading || score < best) {
                    best = score;
                    chosen = {a, b};
                }
            }
        }
        if (!chosen[0].reading) // one text (or both) holds no checksum: each by itself
            chosen = {cheapest(best0), cheapest(best1)};
    }
    return result;
}

} // namespace sumvera
