#pragma once
// The links of a program with projects: the main window's questions about the project group go to its
// project operations, and the file tree follows the project's modified state.
#include "EditorLinks.h"

class TMainForm;

class TProjectLinks : public TEditorLinks {
public:
    // The main window hands itself over from its create handler.
    void AttachForm(TMainForm* form) { mainForm = form; }

    bool CloseProjectGroup() override;
    bool OpenFile(const std::string& path) override;
    bool OpenProjectInGroup(const std::string& path, bool quiet) override;
    bool OpenProjectGroup(const std::string& path) override;
    void ProjectCaptionsChanged() override;

private:
    TMainForm* mainForm = nullptr;
};
