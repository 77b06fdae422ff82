#pragma once

// Makes Tahoma, the font the window is laid out for, usable: the system's
// own, or one registered from a folder where systems keep a copy that may be
// used freely. True when the font can be used afterwards.
bool findTahoma();
