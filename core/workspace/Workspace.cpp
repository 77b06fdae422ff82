/*
 * Edits a slot's hash text and answers availability from the current state, storing no flags.
 */
#include "Workspace.h"

#include "TextRules.h"

namespace sumvera {

void setHashText(Workspace &ws, SlotId slot, const QString &text)
{
    QString &hash = ws.slot(slot).hash;
    // Setting an equal text keeps computedWith and the explanation, which still hold for it.
    if (hash == text)
        return;
    hash = text;
    // Set computedWith after this call, or it is lost here.
    ws.slot(slot).computedWith.reset();
    ws.explanation.clear();
    ws.advice = Advice();
}

bool canCompute(const Workspace &ws, SlotId slot)
{
    const Slot &s = ws.slot(slot);
    return !isBlank(s.path) && !s.bSaveFileLoaded;
}

bool canCompare(const Workspace &ws)
{
    return !isBlank(ws.slot(SlotId::One).hash) && !isBlank(ws.slot(SlotId::Two).hash);
}

bool canSave(const Workspace &ws, SlotId slot)
{
    // The algorithm need only be selected; it is not compared with computedWith.
    const Slot &s = ws.slot(slot);
    return !isBlank(s.path) && !isBlank(s.hash) && ws.algorithm.has_value() && !s.bSaveFileLoaded;
}

} // namespace sumvera
