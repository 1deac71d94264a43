/*
 * Shuts down the main window's subsystems in two stages, through the interfaces in TLinks.
 * RunCloseCancelPoints comes first and stops at the first refusal; FinishClose belongs after a
 * true result and asks nothing.
 */
#include "CloseSequence.h"

#include "Helperfunctions.h"
#include "Links.h"
#include "PromptService.h"

int AskStopBuild() {
    return ShowInfoMessage("It is doing building command, do you want to stop it?", 76010,
                           MB_OKCANCEL | MB_ICONWARNING);
}

bool RunCloseCancelPoints(const TLinks& links, TCloseFlags& flags) {
    if (links.Build->BuildThreadRunning()) {
        if (AskStopBuild() != IDOK)
            return false;
        links.Build->StopBuildAndWait();
    }
    if (links.Debug->HasDebugger())
        links.Debug->StopAndFreeDebugger();
    if (links.Tools->HasRunningTools()) {
        // From here on a tool's done message is ignored: the close frees the threads itself.
        flags.ClosingTools = true;
        links.Tools->StopRunningTools();
    }
    // True means cancelled here, the reverse of this function's own result.
    if (links.Editors->CloseAllEditors())
        return false;
    if (links.Projects->HasProjectGroup()) {
        // The flag keeps the answer for the caller, who otherwise sees only false.
        flags.ProjectCloseAborted = links.Projects->CloseProjectGroupOnExit();
        if (flags.ProjectCloseAborted)
            return false;
    }
    return true;
}

void FinishClose(const TLinks& links, const TShellCloseSteps& shell, std::string& fileBrowserDir) {
    // Both window steps are optional; an empty function is skipped.
    if (shell.SaveDockingLayout)
        shell.SaveDockingLayout();
    if (shell.DirectoryWindowFolder)
        if (auto folder = shell.DirectoryWindowFolder())
            fileBrowserDir = *folder;
    // The parser thread has ended before the highlighters are freed.
    if (links.CodeIntel->HasParserThread())
        links.CodeIntel->StopParserThreadAndWait();
    links.Editors->FreeHighlighters();
}
