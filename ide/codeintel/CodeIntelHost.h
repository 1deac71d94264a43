#pragma once
// What code intelligence asks of the main window. The main window implements it in its wiring; tests stand in a
// small host of their own.
#include <string>
#include <vector>

class QWidget;
class TEditorForm;
class TFuncViewForm;
class TNavigation;
class TParserStatusPanel;
struct TEditorOptions;

class TCodeIntelHost {
public:
    virtual ~TCodeIntelHost() = default;

    virtual std::string InstallDir() = 0;
    // The open editors, last MDI child first, and the active one.
    virtual std::vector<TEditorForm*> EditorsLastToFirst() = 0;
    virtual TEditorForm* ActiveEditor() = 0;
    virtual bool IsCppFile(const std::string& fileName) = 0;
    // The include folders of the configuration in force, in list order, "$(QVRoot)" already resolved.
    virtual std::vector<std::string> IncludeFolders() = 0;
    virtual TNavigation& Navigation() = 0;
    // The editors' shared options (the symbol-window options among them), loaded.
    virtual TEditorOptions& EditorOptions() = 0;
    virtual QWidget* DialogOwner() = 0;
    // The parser panel's buttons may have changed state.
    virtual void ParserButtonsChanged() = 0;
    // The status bar's parser panel, whose buttons show the parser commands' states; null without one.
    virtual TParserStatusPanel* ParserPanel() { return nullptr; }
    // The one-second timer's automatic-save step, after the symbols' step.
    virtual void AutoSaveStep() = 0;
    // WM_QV_FILEPARSED to the main window (a copy of the name travels).
    virtual void PostFileParsed(const std::string& fileName, int handle) = 0;
    // The symbol tree's sort commands record the choice (0 alphabetical, 1 by type, 2 by line).
    virtual void SetFuncSortType(int value) = 0;
    // The File Properties dialog with the file's dependencies.
    virtual void ShowFilePropertiesDialog(const std::string& fileName, const std::vector<std::string>& names) = 0;
    // The Functions view, or null.
    virtual TFuncViewForm* FuncView() = 0;
};
