#pragma once
// The user tools in the main window: the list from Tools.dat, the tool commands at the end of the Tools menu,
// and their runs (each on its thread; a console program in a console window of its own), reported back on the
// main thread by ToolDone.
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ToolMacros.h"
#include "ToolRun.h"
#include "Tools.h"
#include "ToolsLink.h"
#include "WindowMessage.h"

class QMenu;
class QWidget;
class TAction;
class TCommandRegistry;
class TConsoleForm;

// What the tools need of the main window and the other subsystems.
class TToolsHost {
public:
    virtual ~TToolsHost() = default;
    virtual std::string InstallDir() = 0;
    virtual QMenu* ToolsMenu() = 0;
    virtual QObject* ActionOwner() = 0;
    virtual QWidget* DialogOwner() = 0;
    // The facts the macros stand for, now (on the main thread).
    virtual TToolMacroValues MacroValues() = 0;
    virtual int PipeBufferSize() = 0;
    // Saves before a run: the active editor, or every editor from the last to the first; false when a save
    // failed or was cancelled.
    virtual bool SaveActiveEditor() = 0;
    virtual bool SaveAllEditors() = 0;
    // Output mode 0: the message window's build tab, cleared, the text and the exit line.
    virtual void ShowInMessageWindow(const std::string& text, const std::string& line) = 0;
    // Modes 1 and 2: a new console-output editor, or the active editor (nothing without one).
    virtual void InsertInNewFile(const std::string& text) = 0;
    virtual void InsertInActiveEditor(const std::string& text) = 0;
    virtual void CheckChangedFiles() = 0;
    virtual void Beep() = 0;
    // Whether another command answers the key already (only the first holder of a key answers it).
    virtual bool KeyTaken(int shortCut) = 0;
};

class TToolsController : public QObject, public TToolsLink, public TMessageTarget {
    Q_OBJECT
public:
    explicit TToolsController(TToolsHost& host);
    ~TToolsController() override;
    // Configure Tools: execution, update and place; the tools' entries of the Tools menu once it is laid out.
    void RegisterCommands(TCommandRegistry& commands);

    // Reads Tools.dat; a failure is reported once (76028) and the list stays empty. The menu follows at its
    // next rebuild.
    void LoadTools(const std::string& path);
    // False (and why, reported) when Tools.dat could not be written, or the user kept a list that did not load.
    bool SaveTools();
    void ApplyTools(const TTools& list);
    void RebuildToolsMenu();
    // The run command of a tool's action.
    void RunTool(const TTool& tool);
    // "Configure Tools...": the dialog on a copy of the list; Apply and OK apply it.
    void act_ConfigToolsExecute();
    // Whether the main window answers a shortcut already (the key map, the tools, the help entries); the
    // dialog refuses such a shortcut for a tool.
    std::function<bool(int shortCut)> IsShortCutUsed;

    bool HasRunningTools() override { return !running.empty(); }
    void StopRunningTools() override;
    // A run ended: its output where the tool sends it; ignored once StopRunningTools ran.
    void ToolDone(std::shared_ptr<void> run);
    // The tools' own message: WM_QV_TOOLDONE, a run ended.
    void Dispatch(TWindowMessage& message) override;

    // The main list (the key map reads and clears shortcuts through it).
    TTools* Tools() { return tools.get(); }
    // The actions of the tools, in list order.
    const std::vector<TAction*>& ToolActions() const { return actions; }

protected:
    bool event(QEvent* event) override;

private:
    struct TRunEntry;

    TToolsHost& host;
    std::unique_ptr<TTools> tools;
    std::vector<TAction*> actions;
    std::vector<std::shared_ptr<TRunEntry>> running;
    bool closing = false;
    // The code the list failed to load with (0: it loaded), so that it is not overwritten unasked.
    int loadError = 0;
};
