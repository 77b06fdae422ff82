#pragma once

// What main() sets up before the window is created, shared with the GUI
// tests: names, icon, translation, font, no settings, and no death by
// SIGXFSZ.
enum class WindowFont {
    Tahoma,   // the font the window is laid out for, where it can be found
    System,   // the system's sans serif (the window then widens captions that need it)
};
void setUpApplication(WindowFont font = WindowFont::Tahoma);

// Before the QApplication is made: what the platform's connection must know
// from its start.
void setUpBeforeApplication();

// Ends the program with exitCode. A worker thread may still be stuck in a
// read on a hung file system; then the process ends at once, without running
// the destructors of what that thread may still use.
int leaveApplication(int exitCode);
