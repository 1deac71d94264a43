#pragma once
// Where the debug windows were left: each of Locals, Watch and Memory docked in the debug window panel or
// floating at its rectangle, the side a dropped window took beside it, and whether the user closed it during a
// session; the console's closed flag and the panel's height. Part of the main settings, kept for the debugger's
// windows.
#include <cstdint>

struct TDebugWindowPlace {
    bool Docked = false;
    bool Hided = false; // the user closed it during a session
    uint8_t Align = 0;  // the side of the last window dropped beside it
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

struct TDebugWindowPlaces {
    TDebugWindowPlace Locals, Watch, Memory;
    bool ConsoleHided = false;
    int32_t DockHeight = 0; // the debug window panel's
};
