#pragma once
// The main window's close, apart from its widgets: the steps that may cancel (a running build, the debugger,
// user tools, the editors, the project group) and the steps after the point of no return (docking layout,
// directory window, parser thread, highlighters). Each cancel leaves the earlier steps done.
#include <string>

class TSubsystemLinks;

struct TCloseFlags {
    bool ClosingTools = false;
    bool ProjectCloseAborted = false;
};

// "It is doing building command, do you want to stop it?" (OK, Cancel).
int AskStopBuild();

// Steps 1 to 5; false when one of them cancelled the close. A running build is stopped only when the user
// answers OK to "It is doing building command, do you want to stop it?".
bool RunCloseCancelPoints(TSubsystemLinks& links, TCloseFlags& flags);

// Steps 9 to 12: what the close does once it goes on; fileBrowserDir takes the directory window's folder.
void FinishClose(TSubsystemLinks& links, std::string& fileBrowserDir);
