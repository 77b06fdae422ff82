#pragma once

#include <QString>

#include <array>
#include <optional>

namespace sumvera {

enum class Algorithm { Sha256, Sha1, Md5 };

// The algorithm table, in the order the selector lists it.
inline constexpr std::array<Algorithm, 3> kAlgorithms = {Algorithm::Sha256, Algorithm::Sha1, Algorithm::Md5};

// The entry text as listed in the selector and stored in checksum files.
QString algorithmName(Algorithm algorithm);

// How many characters the algorithm's digest text has: 64, 40 or 32.
qsizetype digestTextLength(Algorithm algorithm);

// Case-insensitive match against the table; the first matching entry wins and
// an empty name matches nothing.
std::optional<Algorithm> algorithmFromName(const QString &name);

// Removes every code unit up to U+0020 from both ends (QString::trimmed would
// also strip Unicode spaces such as U+00A0, which are part of the text here).
QString trimmed(const QString &text);
bool isBlank(const QString &text);

// Maps a-z to A-Z and leaves every other code unit alone.
QString upperAscii(const QString &text);

enum class SlotId { One = 0, Two = 1 };

inline SlotId opposite(SlotId slot) { return slot == SlotId::One ? SlotId::Two : SlotId::One; }

struct Slot
{
    QString path;
    QString hash;
    // Set while the slot shows a loaded checksum file (bSaveFileLoaded1/2):
    // its compute and save commands stay unavailable until the slot gets a
    // new file or the workspace is cleared.
    bool bSaveFileLoaded = false;

    bool operator==(const Slot &other) const
    {
        return path == other.path && hash == other.hash && bSaveFileLoaded == other.bSaveFileLoaded;
    }
};

inline const QString kResultPrefix = QStringLiteral("Результат сравнения:");

// The whole state of the program: what the window shows and commands act on.
struct Workspace
{
    std::array<Slot, 2> fileSlots;
    std::optional<Algorithm> algorithm;
    bool caseSensitive = false;
    QString result = kResultPrefix + QLatin1Char(' ');
    // Why the verdict in the result line is what it is; empty while the line
    // shows no verdict.
    QString explanation;

    Slot &slot(SlotId id) { return fileSlots[static_cast<int>(id)]; }
    const Slot &slot(SlotId id) const { return fileSlots[static_cast<int>(id)]; }

    bool operator==(const Workspace &other) const
    {
        return fileSlots == other.fileSlots && algorithm == other.algorithm
            && caseSensitive == other.caseSensitive && result == other.result && explanation == other.explanation;
    }
};

// Puts text into a slot's hash text. The verdict in the result line stays,
// as the comparison's rules say, but its explanation spoke of the texts
// compared: when one of them changes, the explanation goes.
void setHashText(Workspace &ws, SlotId slot, const QString &text);

// Availability rules of the commands that have one.
bool canCompute(const Workspace &ws, SlotId slot);
bool canCompare(const Workspace &ws);
bool canSave(const Workspace &ws, SlotId slot);

} // namespace sumvera
