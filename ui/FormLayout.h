#pragma once

#include <QSize>

namespace Ui {
class TfrmMain;
}

// What the window's layout adds to ui/Main.ui, shared with the start-up
// bench's copy of the form.

// The area below the menu bar, at 96 dots per inch.
inline constexpr int kClientWidth = 571;
inline constexpr int kClientHeight = 407;
// The result line is at least as large as the design has it, and grows with
// its text.
inline constexpr QSize kResultSize(116, 13);

// Widens the captions and buttons whose text the font in use needs more room
// for than the design gives it (never with Tahoma, which the design is made
// for).
void fitCaptionsToFont(Ui::TfrmMain &ui);
