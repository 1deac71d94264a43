/*
 * Drives full screen mode against a real dock layout and a fake host, and checks what is hidden on
 * entry and brought back on leaving. The host callbacks write to plain fixture members, and those
 * for the message window, the dock windows and the editor focus also append to one call log, so a
 * test can check order as well as final state. Each test arranges windows first, then enters, and
 * usually clears the log before leaving so that the two halves are compared separately.
 */
#include "FullScreenMode.h"
#include "DockLayout.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int FuncView = 1, DirFile = 2, FileTree = 3;

class FullScreenModeTest : public ::testing::Test {
protected:
    TDockLayout layout;
    std::vector<std::string> calls;
    bool controlBar = true, statusBar = true, messageHidden = false, smallWindow = false;
    // Nonzero, so that a restored style can be told from the 0 that going frameless sets.
    int style = 7;
    // Declared last and so destroyed first, while the members its callbacks reach through this
    // still exist.
    std::unique_ptr<TFullScreenMode> mode;

    void SetUp() override {
        layout.AddWindow(FuncView, "Functions", {0, 0, 100, 100});
        layout.AddWindow(DirFile, "Directory", {0, 0, 100, 100});
        layout.AddWindow(FileTree, "File Tree", {0, 0, 100, 100});
        layout.Panel(TDockPanel::Left).DockWidth = 150;
        TFullScreenHost host;
        host.SetControlBarVisible = [this](bool v) { controlBar = v; };
        host.SetStatusBarVisible = [this](bool v) { statusBar = v; };
        host.MessageHidden = [this] { return messageHidden; };
        host.ViewMessage = [this] {
            // A toggle, not a setter: calling it when the window is already hidden would show it,
            // so the mode has to ask MessageHidden first.
            messageHidden = !messageHidden;
            calls.push_back(messageHidden ? "HideMessage" : "ShowMessage");
        };
        host.SaveStyleAndGoFrameless = [this] {
            int before = style;
            style = 0;
            return before;
        };
        host.RestoreStyle = [this](int s) { style = s; };
        host.SetFullScreenFormVisible = [this](bool v) { smallWindow = v; };
        host.FocusEditor = [this] { calls.push_back("FocusEditor"); };
        host.GenericViewWindowExecute = [this](int tag, bool showed) {
            // The flag is the state before the call, so true is logged as a hide: tag 3 while
            // shown gives "Hide 3".
            calls.push_back((showed ? "Hide " : "Show ") + std::to_string(tag));
            layout.GenericViewWindowExecute(tag, showed);
        };
        mode = std::make_unique<TFullScreenMode>(layout, std::move(host));
    }
    bool Showed(int tag) { return layout.Node(tag)->Showed; }
};

} // namespace

TEST_F(FullScreenModeTest, EnterAndLeaveRestoreExactlyWhatWasShown) {
    layout.ShowWindow(FileTree);
    layout.ShowWindow(FuncView); // the directory window stays hidden
    mode->Execute(false);        // no editor: nothing happens
    EXPECT_FALSE(mode->FullScreen);
    EXPECT_TRUE(calls.empty());

    mode->Execute(true);
    EXPECT_TRUE(mode->FullScreen);
    EXPECT_FALSE(controlBar);
    EXPECT_FALSE(statusBar);
    EXPECT_TRUE(smallWindow);
    EXPECT_EQ(style, 0);
    EXPECT_EQ(mode->SavedStyle, 7);
    EXPECT_TRUE(mode->FileTreeShowed && mode->FuncViewShowed && !mode->DirFileShowed);
    EXPECT_FALSE(Showed(FileTree) || Showed(FuncView) || Showed(DirFile));
    EXPECT_TRUE(messageHidden);
    // The directory window was not shown, so it has no entry; focus moves to the editor only after
    // the hiding is done.
    EXPECT_EQ(calls, (std::vector<std::string>{"Hide 3", "Hide 1", "HideMessage", "FocusEditor"}));

    calls.clear();
    mode->Execute(true); // the same command leaves
    EXPECT_FALSE(mode->FullScreen);
    EXPECT_TRUE(controlBar && statusBar);
    EXPECT_FALSE(smallWindow);
    EXPECT_EQ(style, 7);
    EXPECT_TRUE(Showed(FileTree) && Showed(FuncView));
    EXPECT_FALSE(Showed(DirFile));
    EXPECT_FALSE(messageHidden);
    // The message window returns first, then the dock windows in the reverse of the order they
    // were hidden.
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowMessage", "Show 1", "Show 3"}));
    // Leaving again does nothing.
    calls.clear();
    mode->ExitFullScreen();
    EXPECT_TRUE(calls.empty());
}

TEST_F(FullScreenModeTest, ASharedTabHostHidesOnceAndKeepsItsPage) {
    layout.DropOnPanel(TDockPanel::Left, FileTree);
    layout.ShowWindow(FileTree);
    layout.CMDockClient(FileTree, FuncView, dsClient);
    // Docking one window onto the other as a client put both in a tab host, which has a tag of its
    // own.
    int host = layout.TabDockHost()[0];
    layout.Node(host)->ActivePage = FuncView;
    messageHidden = true; // a hidden message window stays hidden
    mode->Execute(true);
    EXPECT_EQ(mode->SavedTabTag, FuncView);
    // Hiding the file tree takes the shared host with it, so the function window gets no "Hide 1".
    EXPECT_EQ(calls, (std::vector<std::string>{"Hide 3", "FocusEditor"}));
    EXPECT_FALSE(layout.Node(host)->Visible);
    EXPECT_EQ(layout.Panel(TDockPanel::Left).Width, 0);
    // Without this change the page check after leaving would pass even if the saved tab were never
    // applied.
    layout.Node(host)->ActivePage = FileTree; // something else was active meanwhile
    calls.clear();
    mode->ExitFullScreen();
    EXPECT_EQ(calls, (std::vector<std::string>{"Show 3"}));
    EXPECT_TRUE(layout.Node(host)->Visible);
    // The 150 is the DockWidth given to the left panel in SetUp.
    EXPECT_EQ(layout.Panel(TDockPanel::Left).Width, 150);
    EXPECT_EQ(layout.Node(host)->ActivePage, FuncView);
    EXPECT_EQ(mode->SavedTabTag, -1);
    EXPECT_TRUE(messageHidden);
}

TEST_F(FullScreenModeTest, LeavingForTheCloseBringsBackWhatWasShownButNotTheFrame) {
    layout.ShowWindow(FileTree);
    mode->Execute(true);
    calls.clear();
    mode->LeaveForClose();
    EXPECT_FALSE(mode->FullScreen);
    EXPECT_TRUE(controlBar && statusBar);
    EXPECT_FALSE(smallWindow);
    EXPECT_TRUE(Showed(FileTree));
    EXPECT_FALSE(messageHidden);
    EXPECT_EQ(style, 0); // the closing window is not shown with its frame again
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowMessage", "Show 3"}));
}
