#pragma once

// Names, icon, translation and font of the application: everything main()
// sets up before the window is created, shared with the GUI tests.
void setUpApplication();
