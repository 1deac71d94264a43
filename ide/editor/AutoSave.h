#pragma once
// Automatic saving of the editors: whether it is on, what it saves (Type 0: the active editor, else every one)
// and every how many minutes; a one-second timer counts towards the period. Part of the main settings.
#include <cstdint>

struct TAutoSaveSettings {
    bool Enabled = false;
    int32_t Type = 0, Period = 0;
    // Not stored: the period in seconds and the seconds counted towards it.
    int32_t Seconds = 0, Counter = 0;

    // The timer counts afresh towards the period.
    void Restart() {
        Seconds = Period * 60;
        Counter = 0;
    }
    // One second went by: true when the editors are due to be saved (the count starts again).
    bool Tick() {
        if (!Enabled || ++Counter < Seconds)
            return false;
        Counter = 0;
        return true;
    }
};
