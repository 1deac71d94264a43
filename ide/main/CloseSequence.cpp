#include "CloseSequence.h"

#include "Helperfunctions.h"
#include "PromptService.h"
#include "SubsystemLinks.h"

int AskStopBuild() {
    return ShowInfoMessage("It is doing building command, do you want to stop it?", 76010,
                           MB_OKCANCEL | MB_ICONWARNING);
}

bool RunCloseCancelPoints(TSubsystemLinks& links, TCloseFlags& flags) {
    if (links.BuildThreadRunning()) {
        if (AskStopBuild() != IDOK)
            return false;
        links.StopBuildAndWait();
    }
    if (links.HasDebugger())
        links.StopAndFreeDebugger();
    if (links.HasRunningTools()) {
        // From here on a tool's done message is ignored: the close frees the threads itself.
        flags.ClosingTools = true;
        links.StopRunningTools();
    }
    if (links.CloseAllEditors())
        return false;
    if (links.HasProjectGroup()) {
        flags.ProjectCloseAborted = false;
        if (links.CloseProjectGroup())
            flags.ProjectCloseAborted = true;
        if (flags.ProjectCloseAborted)
            return false;
    }
    return true;
}

void FinishClose(TSubsystemLinks& links, std::string& fileBrowserDir) {
    links.SaveDockingLayout();
    if (auto folder = links.DirectoryWindowFolder())
        fileBrowserDir = *folder;
    if (links.HasParserThread())
        links.StopParserThreadAndWait();
    links.FreeHighlighters();
}
