/*
 * Passes requests about the project group to the attached main window. Without a window they
 * return false, while OpenFile still opens through TEditorLinks.
 */
#include "ProjectLinks.h"

#include "MainForm.h"
#include "SingleWindows.h"

// True means the close must not go on now, either because it was queued or because it was aborted.
bool TProjectLinks::CloseProjectGroup() {
    if (!mainForm)
        return false;
    if (mainForm->ProjectOperationRunning()) {
        // The window's close came in while a project operation waits: it is tried again afterwards.
        TMainForm* form = mainForm;
        mainForm->RunOrQueueProjectCommand([form] { form->close(); });
        return true;
    }
    // Cleared first, or an abort left from an earlier close would be returned for this one.
    mainForm->ProjectCloseAborted = false;
    mainForm->CloseProjectGroup();
    return mainForm->ProjectCloseAborted;
}

bool TProjectLinks::OpenFile(const std::string& path) {
    if (mainForm && mainForm->ProjectOperationRunning()) {
        // The caller gets false before the file is open, so the queued command shows the file
        // itself.
        mainForm->RunOrQueueProjectCommand([this, path] {
            if (TEditorLinks::OpenFile(path))
                ShowOpenedFile(path);
        });
        return false;
    }
    return TEditorLinks::OpenFile(path);
}

bool TProjectLinks::OpenProjectInGroup(const std::string& path, bool quiet) {
    return mainForm && mainForm->OpenProjectInGroup(path, quiet) != nullptr;
}

bool TProjectLinks::OpenProjectGroup(const std::string& path) {
    if (!mainForm)
        return false;
    mainForm->OpenProjectGroup(path);
    return CurrentProjectGroup != nullptr;
}

void TProjectLinks::ProjectCaptionsChanged() {
    if (FileTreeForm)
        FileTreeForm->UpdateCaptions();
}
