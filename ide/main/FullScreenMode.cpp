/*
 * Switches full-screen mode on and off through the host's callbacks. Entering records the tool
 * windows, the message window, the tab page and the frame style while hiding things; leaving
 * brings back what was recorded as shown. Both ways of leaving share one routine and differ only
 * in whether the frame returns.
 */
#include "FullScreenMode.h"

#include "DockLayout.h"

namespace {

constexpr int FuncViewTag = 1, DirFileTag = 2, FileTreeTag = 3;

} // namespace

TFullScreenMode::TFullScreenMode(TDockLayout& layout, TFullScreenHost host) : layout(layout), host(std::move(host)) {}

bool TFullScreenMode::Showed(int tag) const {
    const TDockNode* n = layout.Node(tag);
    return n && n->Showed;
}

void TFullScreenMode::Execute(bool editorActive) {
    if (FullScreen)
        ExitFullScreen();
    else if (editorActive)
        Enter();
}

void TFullScreenMode::Enter() {
    host.SetControlBarVisible(false);
    host.SetStatusBarVisible(false);
    // The active page is read before the tool windows are hidden, since hiding may change the tab
    // host; -1 means no page to restore.
    SavedTabTag = -1;
    if (layout.TabDockHostCount() > 0) {
        const TDockNode* tab = layout.Node(layout.TabDockHost().back());
        if (const TDockNode* page = layout.Node(tab->ActivePage))
            SavedTabTag = page->Tag;
    }
    // A window in a tab host hides the whole host, so a later window of the same host counts as not shown.
    struct TEntry {
        int tag;
        bool* saved;
    };
    // With the file tree and the directory window in one tab host, hiding the tree hides both:
    // FileTreeShowed becomes true, DirFileShowed false, and leaving runs the command for the tree
    // alone.
    for (TEntry e :
         {TEntry{FileTreeTag, &FileTreeShowed}, {DirFileTag, &DirFileShowed}, {FuncViewTag, &FuncViewShowed}}) {
        *e.saved = Showed(e.tag);
        if (Showed(e.tag))
            host.GenericViewWindowExecute(e.tag, true);
    }
    MessageWasVisible = !host.MessageHidden();
    if (MessageWasVisible)
        host.ViewMessage();
    SavedStyle = host.SaveStyleAndGoFrameless();
    host.SetFullScreenFormVisible(true);
    host.FocusEditor();
    FullScreen = true;
}

void TFullScreenMode::ExitFullScreen() {
    Leave(true);
}

void TFullScreenMode::LeaveForClose() {
    Leave(false);
}

void TFullScreenMode::Leave(bool restoreFrame) {
    if (!FullScreen)
        return;
    if (restoreFrame)
        host.RestoreStyle(SavedStyle);
    host.SetControlBarVisible(true);
    // ViewMessage toggles, so it runs only while the window is still hidden; one reopened during
    // the mode stays open.
    if (host.MessageHidden() && MessageWasVisible)
        host.ViewMessage();
    struct TEntry {
        int tag;
        bool saved;
    };
    for (TEntry e : {TEntry{FuncViewTag, FuncViewShowed}, {DirFileTag, DirFileShowed}, {FileTreeTag, FileTreeShowed}})
        if (e.saved)
            host.GenericViewWindowExecute(e.tag, Showed(e.tag));
    host.SetStatusBarVisible(true);
    if (SavedTabTag > 0 && layout.TabDockHostCount() > 0) {
        TDockNode* tab = layout.Node(layout.TabDockHost().back());
        for (int id : tab->Clients)
            if (layout.Node(id)->Tag == SavedTabTag) {
                tab->ActivePage = id;
                break;
            }
    }
    SavedTabTag = -1;
    host.SetFullScreenFormVisible(false);
    FullScreen = false;
}
