#pragma once
// What the main window asks of code intelligence (the parser thread, the symbol panels, the function view).
// The defaults say "no parser", for a program that links none.
#include <string>

class TCodeIntelLink {
public:
    virtual ~TCodeIntelLink() = default;

    virtual bool HasParserThread() { return false; }
    virtual void StopParserThreadAndWait() {}
    // The active editor's symbol panel (the View menu's Symbol Window).
    virtual bool IsSymbolPanelVisible() { return false; }
    virtual void SetSymbolPanelVisible(bool) {}
    // The one-second symbol-refresh timer (it also drives automatic saving).
    virtual void RefreshSymbolsTimerTimer() {}
    // The project subsystem's steps: queue the current project's files, rebuild or empty the function view.
    virtual void ParseProject() {}
    virtual void ResetFunctionView() {}
    virtual void ClearFunctionView() {}
    // The file tree's requests: a file added to the project is parsed; its properties list its dependencies.
    virtual void ParseFile(const std::string& /*file*/) {}
    virtual void ShowFileProperties(const std::string& /*file*/) {}
    // The Symbol Window Properties dialog (the editor options dialog's button).
    virtual void ShowSymbolProperties() {}
    // The Edit menu's Code Templates: the template list in the active editor.
    virtual void ShowCodeTemplateList() {}
};
