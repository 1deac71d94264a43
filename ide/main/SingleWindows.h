#pragma once
// The ten single tool windows that the program's entry creates after the main window, in this order:
// message, locals, watch, memory, inspector, full screen, function view, directory, file tree, console.
// Each is reached through its process-wide pointer. Until their subsystems fill them they are empty tool
// windows with their captions; a subsystem that lands replaces its class here by its own.
#include <QWidget>

#include "ConsoleForm.h"
#include "DebugWindows.h"
#include "DirFileForm.h"
#include "DockableForm.h"
#include "FileTreeForm.h"
#include "FullScreenForm.h"
#include "FuncViewForm.h"
#include "MessageForm.h"

class TToolWindowShell : public QWidget {
    Q_OBJECT
public:
    TToolWindowShell(const QString& name, const QString& caption, QWidget* owner);

protected:
    // Closing a tool window by the user only hides it.
    void closeEvent(QCloseEvent* event) override;
};

extern TMessageForm* MessageForm;
extern TLocalsForm* LocalsForm;
extern TWatchForm* WatchForm;
extern TMemoryForm* MemoryForm;
extern TInspectorForm* InspectorForm;
extern TFullScreenForm* FullScreenForm;
extern TFuncViewForm* FuncViewForm;
extern TDirFileForm* DirFileForm;
extern TFileTreeForm* FileTreeForm;
extern TConsoleForm* ConsoleForm;

// Creates the ten windows in the order above with owner as their owner; the objects' names in that
// order are returned for checks. The main window's SingleWindowsCreated then hands the subsystems theirs.
QStringList CreateSingleWindows(QWidget* owner);
// Frees them (last created first) and clears the pointers.
void FreeSingleWindows();
