// The main window's side of the debug windows: the Locals, Watch and Memory commands.
#include <algorithm>

#include <QGuiApplication>
#include <QLayout>

#include "DebugLink.h"
#include "DebugWindowDocking.h"
#include "DebugWindows.h"
#include "DockSites.h"
#include "MainForm.h"
#include "SingleWindows.h"

// Ties three commands to their debug windows, with the docking as the one source for shown or
// hidden; neither handler keeps a state of its own.
void TMainForm::BindDebugWindowCommands() {
    struct TWindowCommand {
        const char* action;
        int window; // 0 Locals, 1 Watch, 2 Memory
    };
    for (TWindowCommand c : {TWindowCommand{"act_Locals", 0}, {"act_Watch", 1}, {"act_Memory", 2}}) {
        TAction* action = Action(c.action);
        if (!action)
            continue;
        action->setCheckable(true);
        const int which = c.window;
        // Reads the global form pointer on each call instead of capturing it, so the commands can
        // be bound while a window does not exist yet; the execute handler returns on null.
        const auto windowOf = [which]() -> TDebugForm* {
            return which == 0   ? static_cast<TDebugForm*>(LocalsForm)
                   : which == 1 ? static_cast<TDebugForm*>(WatchForm)
                                : static_cast<TDebugForm*>(MemoryForm);
        };
        action->OnUpdate = [this, windowOf](TAction& a) {
            a.setEnabled(links.Debug->HasDebugger());
            a.setChecked(!docking->DebugWindows().Hidden(windowOf()));
        };
        action->OnExecute = [this, windowOf, which](TAction& a) {
            TDebugForm* window = windowOf();
            if (!window)
                return;
            // A toggle: a window that is not hidden is closed, a hidden one is shown and then,
            // except for Memory, refreshed if a debugger is there.
            if (!docking->DebugWindows().Hidden(window)) {
                window->close();
            } else {
                docking->DebugWindows().Show(window);
                // Memory waits for the next stop or Enter in its address box.
                if (which != 2 && links.Debug->HasDebugger())
                    window->Refresh();
            }
            // Asks the docking again, so the check mark follows the outcome, not the intention.
            a.setChecked(!docking->DebugWindows().Hidden(window));
        };
    }
}
