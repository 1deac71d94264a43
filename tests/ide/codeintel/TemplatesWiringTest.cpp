// The template list through the main window: Ctrl+J loads the installation's "code.txt" and opens the list in
// the active editor, Enter inserts the chosen template; the popup of an editor that stops being the active
// window closes; Escape leaves full-screen mode once no list or hint is open; the member list's dragged size is
// stored for the next run.
#include "CodeIntel.h"
#include "DockSites.h"
#include "EditorForm.h"
#include "FileCommands.h"
#include "FullScreenForm.h"
#include "FullScreenMode.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "ScopeBar.h"
#include "SingleWindows.h"
#include "SymbolPanel.h"
#include "WiredMainForm.h"
#include "Wiring.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Drives the template list, the parameter hint and the member list through a real main window,
// using keys and mouse events sent to the widgets. Each test calls Create first, which lays out a
// scratch installation and opens the window on it, and then OpenFile, which writes a source and
// returns its editor. Results are read from the editor's symbol panel, whose PopupMode is 4 for
// the template list, 2 for the member list and 0 for none, and from the editor's text. Tests that
// need symbols must wait for the parse and let its result be delivered before they type.
class TemplatesWiringTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the window's files and settings live in this folder.
    TTempDir dir;
    TScriptedPromptService prompts;
    // Holds on to prompts, so it has to be declared after it and goes before it.
    TPromptServiceScope scope{prompts};
    std::unique_ptr<TMainForm> form;

    void TearDown() override {
        // form stays null until the last step of Create, so a setup that fails earlier has nothing
        // to close.
        if (form)
            CloseWiredMainForm(form);
    }
    void Create() {
        const std::string store = MakeDefaultStore(dir);
        fs::create_directories(dir / "rt");
        fs::create_directories(dir / "install/hgl");
        fs::create_directories(dir / "install/temp");
        fs::copy_file(std::string(QV_DATA_DIR) + "/hgl/cpp.hgl", dir / "install/hgl/cpp.hgl");
        fs::copy_file(QV_CPPHGL, dir / "install/hgl/cpp.so");
        // Names and bodies alternate, each ended by the character 3, and the bar in a body marks
        // where the caret goes. The literals are split after each \x03 because a hex escape takes
        // every hex digit that follows: joined to "for", it would swallow the f.
        std::ofstream(dir / "install/code.txt") << "$if\x03"
                                                   "if (|) {\n}\x03"
                                                   "$for\x03"
                                                   "for (;;) {\n}\x03";
        form = OpenWiredMainForm({store, dir / "rt"});
    }
    // The main window holds an interface; the tests need the class itself for PanelOf and
    // WaitUntilIdle.
    TCodeIntel& Intel() { return *dynamic_cast<TCodeIntel*>(form->Links().CodeIntel); }
    TEditorForm* OpenFile(const std::string& name, const std::string& text) {
        const std::string file = dir / name;
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the file is opened.
        std::ofstream(file) << text;
        TFileCommands* files = Subsystems(*form).Editors;
        // A fatal ASSERT cannot be used in a function that returns a value, so the callers check
        // the editor themselves.
        EXPECT_TRUE(files->OpenFile(file));
        return files->ActiveEditor();
    }
};

TEST_F(TemplatesWiringTest, CtrlJOpensTheTemplateListInTheActiveEditor) {
    Create();
    TEditorForm* editor = OpenFile("a.c", "int main(void) {\n    \n}\n");
    ASSERT_TRUE(editor);
    TScopeBar& bar = *Intel().PanelOf(editor)->ScopeBar;
    editor->SynEditor->setFocus();
    editor->SynEditor->SetCaretXY({5, 2});
    QAction* command = form->findChild<QAction*>("act_CodeTemplates");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->shortcut(), QKeySequence("Ctrl+J"));
    QTest::keyClick(editor->SynEditor, Qt::Key_J, Qt::ControlModifier);
    ASSERT_EQ(Intel().PanelOf(editor)->State.PopupMode, 4);
    ASSERT_EQ(bar.ScopeList->count(), 2);
    // The list is sorted by name: code.txt has "if" first. Row 0 is selected when the list opens,
    // so one Down reaches "if".
    EXPECT_EQ(bar.ScopeList->item(0)->text(), "for");
    EXPECT_EQ(bar.ScopeList->item(1)->text(), "if");
    QTest::keyClick(editor->SynEditor, Qt::Key_Down);
    QTest::keyClick(editor->SynEditor, Qt::Key_Return);
    EXPECT_EQ(Intel().PanelOf(editor)->State.PopupMode, 0);
    EXPECT_EQ(std::string(editor->SynEditor->LineText(2)), "    if () {");
    EXPECT_EQ(std::string(editor->SynEditor->LineText(3)), "    }");
    // In "    if () {" the opening parenthesis is column 8, so column 9 is between the two, where
    // the bar stood in the template.
    EXPECT_EQ(editor->SynEditor->CaretX(), 9);
}

TEST_F(TemplatesWiringTest, AnEditorThatStopsBeingActiveClosesItsPopup) {
    Create();
    TEditorForm* first = OpenFile("a.c", "int a;\n");
    TEditorForm* second = OpenFile("b.c", "int b;\n");
    ASSERT_TRUE(first && second && first != second);
    TFileCommands* files = Subsystems(*form).Editors;
    // The file opened last is the active one, so the list below must open in second and not in
    // first.
    ASSERT_EQ(files->ActiveEditor(), second);
    form->Links().CodeIntel->ShowCodeTemplateList();
    ASSERT_EQ(Intel().PanelOf(second)->State.PopupMode, 4);
    TScopeBar& bar = *Intel().PanelOf(second)->ScopeBar;
    ASSERT_FALSE(bar.ScopeListPanel->isHidden());
    files->BringEditorToFront(first);
    // Pending events are served before the check, so that the change of the active editor has
    // taken full effect.
    QApplication::processEvents();
    EXPECT_EQ(Intel().PanelOf(second)->State.PopupMode, 0);
    EXPECT_TRUE(bar.ScopeListPanel->isHidden());
}

// In full-screen mode Escape in the editor first closes the editor's popup list, then its parameter hint, and
// only with neither open leaves the mode.
TEST_F(TemplatesWiringTest, EscapeInTheEditorLeavesFullScreenOnceNoListOrHintIsOpen) {
    Create();
    TEditorForm* editor = OpenFile("e.c", "int add(int a, int b) { return a + b; }\nint main(void) {\n    \n}\n");
    ASSERT_TRUE(editor);
    // Waiting for the parser is not enough: its result reaches the editor through the event loop,
    // hence the rounds of processEvents. The hint for add( needs that parse.
    Intel().WaitUntilIdle();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    TSymbolPanel* panel = Intel().PanelOf(editor);
    ASSERT_NE(panel->State.ParseHandle, 0);
    // The idle update sets which actions are enabled, and a disabled action ignores trigger().
    form->RunIdleUpdate();
    form->Action("act_FullScreen")->trigger();
    // A reference, so each later check reads the mode's current state.
    const TFullScreenMode& mode = form->Docking().FullScreenMode();
    ASSERT_TRUE(mode.FullScreen);
    editor->SynEditor->setFocus();
    editor->SynEditor->SetCaretXY({5, 3});
    QTest::keyClick(editor->SynEditor, Qt::Key_J, Qt::ControlModifier);
    ASSERT_EQ(panel->State.PopupMode, 4);
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    EXPECT_EQ(panel->State.PopupMode, 0);
    EXPECT_TRUE(mode.FullScreen) << "the list took the Escape";
    QTest::keyClicks(editor->SynEditor, "add(");
    ASSERT_TRUE(panel->ParameterHintVisible);
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    EXPECT_FALSE(panel->ParameterHintVisible);
    EXPECT_TRUE(mode.FullScreen) << "the hint took the Escape";
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    EXPECT_FALSE(mode.FullScreen);
    EXPECT_FALSE(form->ToolBar("StandardToolBar")->isHidden()) << "the tool bars are back";
    EXPECT_TRUE(FullScreenForm->isHidden());
    // Out of the mode, Escape changes nothing.
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    EXPECT_FALSE(mode.FullScreen);
    EXPECT_EQ(std::string(editor->SynEditor->LineText(3)), "    add(");
}

// The member list's size dragged by the user is the next run's: the main window writes it with the editor options.
TEST_F(TemplatesWiringTest, TheDraggedMemberListSizeIsStoredForTheNextRun) {
    Create();
    TEditorForm* editor =
        OpenFile("m.c", "struct Pt { int x; int y; };\nint main(void) {\n    struct Pt p;\n    \n}\n");
    ASSERT_TRUE(editor);
    Intel().WaitUntilIdle();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    ASSERT_NE(Intel().PanelOf(editor)->State.ParseHandle, 0);
    editor->SynEditor->SetCaretXY({5, 4});
    QTest::keyClicks(editor->SynEditor, "p.");
    ASSERT_EQ(Intel().PanelOf(editor)->State.PopupMode, 2);
    QWidget* panel = Intel().PanelOf(editor)->ScopeBar->ScopeListPanel;
    // Sends the event straight to the panel, in its own coordinates. held is the state after the
    // event, so the release passes no button.
    auto send = [panel](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), panel->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &event);
    };
    // Two pixels inside the right edge is within the five that count as the edge, and a height of
    // 10 keeps clear of the bottom one.
    send(QEvent::MouseButtonPress, {panel->width() - 2, 10}, Qt::LeftButton);
    send(QEvent::MouseMove, {220, 10}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {220, 10}, Qt::NoButton);
    // The new width is the mouse's position plus 3, so 220 gives 223.
    ASSERT_EQ(panel->width(), 223);
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    // Typing "p." changed the text; with the flag cleared the window closes with no unsaved
    // source.
    editor->SynEditor->SetModified(false);
    // The run ends as the fixture ends it; the main window writes its settings when it goes.
    TearDown();

    // Read only after the window has gone, since that is when the sizes are written; the folder is
    // a member of the fixture and still exists.
    TRegistry reg(dir / "registry.reg");
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey + "\\Editor"));
    EXPECT_EQ(reg.ReadInteger("MemberListWidth"), 223);
    // A drag of the right edge changes the width alone, so the height is stored as it was.
    EXPECT_EQ(reg.ReadInteger("MemberListHeight"), 200);
}

} // namespace
