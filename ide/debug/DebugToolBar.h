#pragma once
// The Debug tool bar: its commands, shown while a session runs, put where the user left it the first time a run
// shows it (docked at its place among the other bars, or floating at its point on the screen), and its place
// kept for the next run. A run that never showed it keeps the stored place.
#include <cstdint>

class QMainWindow;
class QToolBar;
class TCommandRegistry;

// The stored place, held by the window's settings.
struct TDebugToolBarPlace {
    bool& Docked;
    int32_t& Left;
    int32_t& Top;
    int32_t& DockLeft;
    int32_t& DockTop;
};

class TDebugToolBar {
public:
    // bar is the window's slot for the Debug tool bar, in its place among the other bars.
    TDebugToolBar(QMainWindow& window, QToolBar& bar, TDebugToolBarPlace place);

    // Places its commands in the bar and binds View > Toolbars > Debug.
    void RegisterCommands(TCommandRegistry& commands);
    // A session started or ended: the bar shows (placed the first time) or hides.
    void SessionStarted();
    void SessionEnded();
    // View > Toolbars > Debug: shows or hides the bar, placing it the first time.
    void Toggle();
    // The bar's place into the stored one, unless this run never placed it.
    void StorePlace();

private:
    void PlaceOnce();
    void Place();

    QMainWindow& window;
    QToolBar& bar;
    TDebugToolBarPlace place;
    // The width before the first placing, which a floating bar keeps.
    int width = 0;
    bool placePending = true;
};
