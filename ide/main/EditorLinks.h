#pragma once
// The links of a program that has editor windows: the main window's questions about editors go to its file
// commands. The links of further subsystems derive from this class.
#include "SubsystemLinks.h"

class TFileCommands;

class TEditorLinks : public TSubsystemLinks {
public:
    // The main window hands over its file commands when it creates them.
    void Attach(TFileCommands* commands) { fileCommands = commands; }
    TFileCommands* FileCommands() const { return fileCommands; }

    bool CloseAllEditors() override;
    bool HasActiveEditor() override;
    void CheckChangedFiles() override;
    std::optional<TEditorStatus> ActiveEditorStatus() override;
    bool ActiveEditorIsCppSource() override;
    void FocusActiveEditor() override;
    void FreeHighlighters() override;
    void WriteOtherSettings() override;
    bool OpenFile(const std::string& path) override;
    void ShowOpenedFile(const std::string& path) override;

private:
    TFileCommands* fileCommands = nullptr;
};
