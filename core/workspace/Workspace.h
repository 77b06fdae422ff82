#pragma once

#include "Algorithm.h"
#include "TextRules.h"

#include <QString>

#include <array>
#include <optional>

namespace sumvera {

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
