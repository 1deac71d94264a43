#pragma once
// Pairs the key releases that reach the edit control with the presses it took as typing: a press without Ctrl,
// matched with its release by the physical key (by the key code where the event names no physical key). A chord with
// Ctrl ends in releases that pair with nothing, in whatever order its keys are let go: its press went to a command's
// shortcut or reached the text with Ctrl held. Only a paired release may offer a list or a hint.
#include <cstdint>

class QKeyEvent;

class TTypedKeys {
public:
    void Pressed(const QKeyEvent& key);
    // True once, for the release of the last press taken as typing.
    bool Released(const QKeyEvent& key);

private:
    bool held = false;
    uint32_t scanCode = 0;
    int code = 0;
};
