#pragma once
// Full-screen mode without widgets: what entering hides and remembers and what leaving restores. The main
// window supplies the operations (tool bars, status bar, window frame, message window, the tool windows'
// View command) through TFullScreenHost; the tool windows' shown state and the tab hosts come from the dock
// layout.
#include <functional>

class TDockLayout;

struct TFullScreenHost {
    std::function<void(bool)> SetControlBarVisible;
    std::function<void(bool)> SetStatusBarVisible;
    std::function<bool()> MessageHidden;
    std::function<void()> ViewMessage;            // act_ViewMessageExecute: shows or hides the message window
    std::function<int()> SaveStyleAndGoFrameless; // returns the style before
    std::function<void(int)> RestoreStyle;        // restores it and shows the window maximized
    std::function<void(bool)> SetFullScreenFormVisible;
    std::function<void()> FocusEditor;
    std::function<void(int tag, bool showed)> GenericViewWindowExecute;
};

class TFullScreenMode {
public:
    TFullScreenMode(TDockLayout& layout, TFullScreenHost host);

    // act_FullScreenExecute: enters when an editor is active and the mode is off, leaves when it is on.
    void Execute(bool editorActive);
    // Leaves the mode (nothing when it is off); hides the small window too.
    void ExitFullScreen();
    // The main window closes in the mode: what the mode hid is brought back, so that the close stores the bars,
    // tool windows and message window as the user had them; the window keeps its frameless style.
    void LeaveForClose();

    bool FullScreen = false;
    int SavedStyle = 0;
    bool FileTreeShowed = false, DirFileShowed = false, FuncViewShowed = false;
    bool MessageWasVisible = false;
    int SavedTabTag = -1;

private:
    void Enter();
    void Leave(bool restoreFrame);
    bool Showed(int tag) const;

    TDockLayout& layout;
    TFullScreenHost host;
};
