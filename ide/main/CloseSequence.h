#pragma once
// The main window's close, apart from its widgets: the steps that may cancel (a running build, the debugger,
// user tools, the editors, the project group) and the steps after the point of no return (docking layout,
// directory window, parser thread, highlighters). Each cancel leaves the earlier steps done.
#include <functional>
#include <optional>
#include <string>

struct TLinks;

struct TCloseFlags {
    bool ClosingTools = false;
    bool ProjectCloseAborted = false;
};

// "It is doing building command, do you want to stop it?" (OK, Cancel).
int AskStopBuild();

// The steps up to the point of no return; false when one of them cancelled the close. A running build is
// stopped only when the user answers OK to "It is doing building command, do you want to stop it?".
bool RunCloseCancelPoints(const TLinks& links, TCloseFlags& flags);

// The main window's own steps after that point.
struct TShellCloseSteps {
    std::function<void()> SaveDockingLayout;
    // The directory window's folder; none without a directory window.
    std::function<std::optional<std::string>()> DirectoryWindowFolder;
};

// What the close does once it goes on; fileBrowserDir takes the directory window's folder.
void FinishClose(const TLinks& links, const TShellCloseSteps& shell, std::string& fileBrowserDir);
