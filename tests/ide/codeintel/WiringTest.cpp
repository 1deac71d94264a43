// Code intelligence wired into the main window: opening a C file loads the parser and gives the editor its
// symbol tree, the parse reaches the Functions view through the main window's message, the one-second timer
// saves automatically once its period has passed, and the main window's close stops the parser thread.
#include "Wiring.h"
#include "Action.h"
#include "BuildThreadHost.h"
#include "CodeIntel.h"
#include "DebugController.h"
#include "EditorForm.h"
#include "EditorPropertiesForm.h"
#include "FileCommands.h"
#include "FindResultForm.h"
#include "HoverHint.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "ScopeBar.h"
#include "SingleWindows.h"
#include "SymbolPanel.h"
#include "WindowMessage.h"
#include "WiredMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CodeIntelWiringTest : public ::testing::Test {
protected:
    TTempDir dir;
    TScriptedPromptService prompts;
    TPromptServiceScope scope{prompts};
    std::unique_ptr<TMainForm> form;

    void TearDown() override {
        if (form)
            CloseWiredMainForm(form);
    }
    void Create(const std::function<void(TRegistry&)>& edit = {}) {
        const std::string store = MakeDefaultStore(dir, edit);
        fs::create_directories(dir / "rt");
        fs::create_directories(dir / "install/hgl");
        fs::create_directories(dir / "install/temp");
        fs::copy_file(std::string(QV_DATA_DIR) + "/hgl/cpp.hgl", dir / "install/hgl/cpp.hgl");
        fs::copy_file(QV_CPPHGL, dir / "install/hgl/cpp.so");
        form = OpenWiredMainForm({store, dir / "rt"});
    }
    TCodeIntel& Intel() { return *dynamic_cast<TCodeIntel*>(form->Links().CodeIntel); }
    // Writes a source into the scratch folder, opens it and waits for its parse; the editor, or null.
    TEditorForm* OpenParsed(const std::string& name, const std::string& text) {
        const std::string file = dir / name;
        std::ofstream(file) << text;
        TFileCommands* files = Subsystems(*form).Editors;
        if (!files->OpenFile(file))
            return nullptr;
        WaitForParses();
        return files->ActiveEditor();
    }
    // helper, and main calling it, parsed in an editor of the main window, which is active; the editor, or null.
    TEditorForm* OpenScopeSource() {
        TEditorForm* editor = OpenParsed(
            "scope.c", "int helper(int n) {\n    return n;\n}\nint main(void) {\n    return helper(2);\n}\n");
        form->activateWindow();
        return editor && QTest::qWaitForWindowActive(form.get()) ? editor : nullptr;
    }
    // The symbol timer's ticks until the panel's edited text is queued for its parse; whether it was.
    bool QueueParse(TSymbolPanel& panel) {
        for (int tick = 0; tick < 5 && panel.State.NeedsReparse; ++tick)
            Intel().RefreshSymbolsTimerTimer();
        return !panel.State.NeedsReparse;
    }
    // The queued parses have ended and their results reached the editors.
    void WaitForParses() {
        Intel().WaitUntilIdle();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Keys sent where the keyboard's go: to an open drop-down list's window while it is shown, else the main window's.
    QWindow* Keyboard() const {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->windowHandle() : form->windowHandle();
    }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(Keyboard(), key, modifiers);
    }
    void Type(const char* letters) const {
        for (const char* c = letters; *c; ++c)
            QTest::keyClick(Keyboard(), *c);
    }
    static bool KeysIn(const QWidget* control) {
        const QWidget* focus = QApplication::focusWidget();
        return focus && (focus == control || control->isAncestorOf(focus));
    }
};

TEST_F(CodeIntelWiringTest, OpeningASourceParsesItIntoItsTree) {
    Create();
    const std::string file = dir / "a.c";
    std::ofstream(file) << "int alpha(void) { return 1; }\nint beta(void) { return alpha(); }\n";
    TFileCommands* files = Subsystems(*form).Editors;
    ASSERT_TRUE(files->OpenFile(file));
    EXPECT_EQ(Intel().ParserState(), 1);
    EXPECT_TRUE(prompts.shown.empty());
    Intel().WaitUntilIdle();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    TEditorForm* editor = files->ActiveEditor();
    ASSERT_TRUE(editor);
    EXPECT_NE(Intel().PanelOf(editor)->State.ParseHandle, 0);
    TSymbolPanel* panel = Intel().PanelOf(editor);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->SymbolTree->model()->rowCount(), 2);
    EXPECT_EQ(panel->SymbolTree->model()->index(1, 0).data().toString(), "beta");
    EXPECT_TRUE(form->Links().CodeIntel->IsSymbolPanelVisible());
    form->Links().CodeIntel->SetSymbolPanelVisible(false);
    EXPECT_FALSE(panel->isVisibleTo(editor));
    // A plain text file with no highlighter has no symbols to show.
    const std::string text = dir / "notes.txt";
    std::ofstream(text) << "words\n";
    ASSERT_TRUE(files->OpenFile(text));
    EXPECT_FALSE(form->Links().CodeIntel->IsSymbolPanelVisible());

    // The close stops the parser thread before the windows go.
    ASSERT_TRUE(Intel().HasParserThread());
    files->CloseAllEditors();
    form->close();
    EXPECT_FALSE(Intel().HasParserThread());
}

TEST_F(CodeIntelWiringTest, TheTimerSavesAutomaticallyOnceItsPeriodHasPassed) {
    Create([](TRegistry& r) {
        r.WriteBool("AutoSave", true);
        r.WriteInteger("AutoSaveType", 1);
        r.WriteInteger("AutoSavePeriod", 1);
    });
    const std::string file = dir / "b.c";
    std::ofstream(file) << "int b;\n";
    TFileCommands* files = Subsystems(*form).Editors;
    ASSERT_TRUE(files->OpenFile(file));
    files->ActiveEditor()->SynEditor->SetText("int changed;\n");
    files->ActiveEditor()->SynEditor->SetModified(true);
    for (int tick = 1; tick < 60; ++tick)
        form->Links().CodeIntel->RefreshSymbolsTimerTimer();
    EXPECT_TRUE(files->ActiveEditor()->GetModified()) << "59 ticks are less than the period";
    form->Links().CodeIntel->RefreshSymbolsTimerTimer();
    EXPECT_FALSE(files->ActiveEditor()->GetModified());
    std::ifstream in(file);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("changed"), std::string::npos);
}

// The Search menu's jumps and Go to Scope are enabled while an editor is active, and F12 on a call goes to the
// function's definition. The editor's context menu has each jump once, enabled by the editor's parse and showing
// the command's caption and key.
TEST_F(CodeIntelWiringTest, TheSearchMenusJumpsAreEnabledWhileAnEditorIsActive) {
    Create();
    const char* commands[] = {"act_GotoDefinition", "act_GotoDeclaration", "act_GotoReference", "act_GotoScopeMenu"};
    auto enabled = [&](const char* name) {
        form->RunIdleUpdate();
        return form->Action(name)->isEnabled();
    };
    for (const char* c : commands)
        EXPECT_FALSE(enabled(c)) << c << " without an editor";
    TEditorForm* editor =
        OpenParsed("jump.c", "int twice(int n) {\n    return 2 * n;\n}\nint main(void) {\n    return twice(3);\n}\n");
    ASSERT_TRUE(editor);
    TFileCommands* files = Subsystems(*form).Editors;
    ASSERT_NE(Intel().PanelOf(editor)->State.ParseHandle, 0);
    for (const char* c : commands)
        EXPECT_TRUE(enabled(c)) << c;
    editor->SynEditor->SetCaretXY({13, 5}); // in "twice" of the call
    form->Action("act_GotoDefinition")->trigger();
    EXPECT_EQ(editor->SynEditor->CaretY(), 1);
    EXPECT_TRUE(prompts.shown.empty());

    editor->PopupMenuPopup();
    for (const auto& [caption, key] : {std::pair{"Jump to Definition", "F12"},
                                       {"Jump to Declaration", "Ctrl+F12"},
                                       {"Find Reference...", "Ctrl+Shift+F12"}}) {
        std::vector<QAction*> items;
        for (QAction* a : editor->PopupMenu->actions())
            if (a->text().startsWith(caption))
                items.push_back(a);
        ASSERT_EQ(items.size(), 1u) << caption;
        EXPECT_EQ(items[0]->text(), QString(caption) + '\t' + key);
        EXPECT_TRUE(items[0]->isEnabled()) << caption;
    }
    files->CloseAllEditors();
    for (const char* c : commands)
        EXPECT_FALSE(enabled(c)) << c << " after the last editor closed";
}

// The scope bar from the keyboard, each key sent where the keyboard's go: Go to Scope (Alt+G) selects the scope box's
// text, so that typing replaces it and filters the list (by containment: "ai" keeps main); Escape in each control of
// the bar (reached with Tab from the scope box) gives the keys back to the text; the drop-down button opens its list on
// Return and on Space; the symbol combo takes no typing, and Escape in its dropped-down list closes the list and gives
// the keys back to the text too.
TEST_F(CodeIntelWiringTest, TheScopeBarsControlsGiveTheKeysBackToTheText) {
    Create();
    TEditorForm* editor = OpenScopeSource();
    ASSERT_TRUE(editor);
    TSymbolPanel* panel = Intel().PanelOf(editor);
    ASSERT_NE(panel->State.ParseHandle, 0);
    TScopeBar& bar = *panel->ScopeBar;
    editor->SynEditor->SetCaretXY({5, 5}); // in main's "return"
    panel->UpdateScopeAtCaret();
    ASSERT_EQ(bar.ScopeEdit->currentText(), "main");
    const QString symbol = bar.SymbolEdit->currentText();
    const std::string text(editor->SynEditor->LineText(5));

    Press(Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(KeysIn(bar.ScopeEdit));
    Type("ai");
    EXPECT_EQ(bar.ScopeEdit->currentText(), "ai") << "the typed text replaces the scope's name";
    EXPECT_EQ(panel->State.PopupMode, 1);
    ASSERT_EQ(bar.ScopeList->count(), 1);
    EXPECT_TRUE(bar.ScopeList->item(0)->text().endsWith("main"));
    Press(Qt::Key_Escape);
    EXPECT_TRUE(KeysIn(editor->SynEditor));
    EXPECT_EQ(bar.ScopeEdit->currentText(), "main");

    // Tabs from the scope box reach the bar's other controls in turn.
    struct Row {
        int tabs;
        QWidget* control;
    } rows[] = {{1, bar.btn_ShowScope}, {2, bar.SymbolEdit}, {3, bar.btn_Go}, {4, bar.btn_Menu}};
    for (const Row& r : rows) {
        const std::string name = r.control->objectName().toStdString();
        Press(Qt::Key_G, Qt::AltModifier);
        for (int i = 0; i < r.tabs; ++i)
            Press(Qt::Key_Tab);
        ASSERT_TRUE(KeysIn(r.control)) << name;
        if (r.control == bar.btn_ShowScope) {
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
                Press(key);
                EXPECT_EQ(panel->State.PopupMode, 1) << name << " " << key;
                EXPECT_FALSE(bar.ScopeListPanel->isHidden()) << name << " " << key;
                EXPECT_TRUE(KeysIn(bar.ScopeEdit)) << name << " " << key;
                Press(Qt::Key_Tab);
                ASSERT_TRUE(KeysIn(r.control)) << name;
            }
        }
        if (r.control == bar.SymbolEdit) {
            Type("zq");
            Press(Qt::Key_Backspace);
            EXPECT_EQ(bar.SymbolEdit->currentText(), symbol) << "the symbol combo took typing";
            Press(Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return bar.SymbolEdit->view()->isVisible(); }));
            Press(Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !bar.SymbolEdit->view()->isVisible(); }));
            EXPECT_TRUE(QTest::qWaitFor([&] { return KeysIn(editor->SynEditor); }))
                << "Escape in the dropped-down list gives the text the keys";
            // Back to the closed combo, which Escape leaves as well.
            Press(Qt::Key_G, Qt::AltModifier);
            Press(Qt::Key_Tab);
            Press(Qt::Key_Tab);
            ASSERT_TRUE(KeysIn(r.control)) << name;
        }
        Press(Qt::Key_Escape);
        EXPECT_TRUE(KeysIn(editor->SynEditor)) << name;
        EXPECT_EQ(panel->State.PopupMode, 0) << name;
        EXPECT_EQ(bar.ScopeEdit->currentText(), "main") << name;
    }
    EXPECT_EQ(std::string(editor->SynEditor->LineText(5)), text) << "no key of the bar's reached the text";
}

// A parse that ends while the scope box has the keys leaves its text and selection as the user has them: the whole
// name that Go to Scope selected, or a part selected with Shift+arrows, is typed over, and the typing filters the
// parse's new scope list; the box shows the caret's scope again when the keys go back to the text. A parse that ends
// after the first letter keeps the letters typed, and the list their filter. Without the keys the box follows the
// caret's scope at each parse.
TEST_F(CodeIntelWiringTest, AParseLeavesTheScopeBoxAsTheUserHasItWhileItHasTheKeys) {
    Create();
    TEditorForm* editor = OpenScopeSource();
    ASSERT_TRUE(editor);
    TSymbolPanel* panel = Intel().PanelOf(editor);
    TScopeBar& bar = *panel->ScopeBar;
    QLineEdit* box = bar.ScopeEdit->lineEdit();
    auto startParse = [&] {
        ASSERT_TRUE(QueueParse(*panel));
        ASSERT_TRUE(panel->ParseInProgress() || panel->State.ParseHandle == 0) << "the parse has not begun";
    };
    auto rows = [&] {
        QStringList texts;
        for (int i = 0; i < bar.ScopeList->count(); ++i)
            texts << SplitScopeItem(bar.ScopeList->item(i)->text()).Name;
        return texts.join(' ').toStdString();
    };
    // A new function at the end, the caret in its body: the parse that ends with the keys in the text shows it.
    editor->SynEditor->SetCaretXY({2, 6});
    Press(Qt::Key_Return);
    Type("int hello(void) { return 0; }");
    for (int i = 0; i < 4; ++i)
        Press(Qt::Key_Left);
    ASSERT_NO_FATAL_FAILURE(startParse());
    WaitForParses();
    EXPECT_EQ(box->text().toStdString(), "hello");

    // Another one, and Go to Scope before its parse ends: the box keeps the name selected, and the letters typed
    // filter the new list.
    Press(Qt::Key_End);
    Press(Qt::Key_Return);
    Type("int hallo(void) { return 1; }");
    for (int i = 0; i < 4; ++i)
        Press(Qt::Key_Left);
    Press(Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(KeysIn(bar.ScopeEdit));
    ASSERT_EQ(box->selectedText().toStdString(), "hello");
    ASSERT_NO_FATAL_FAILURE(startParse());
    WaitForParses();
    EXPECT_EQ(box->text().toStdString(), "hello");
    EXPECT_EQ(box->selectedText().toStdString(), "hello");
    Type("hal");
    EXPECT_EQ(box->text().toStdString(), "hal");
    EXPECT_EQ(rows(), "hallo");
    Press(Qt::Key_Escape);
    EXPECT_TRUE(KeysIn(editor->SynEditor));
    EXPECT_EQ(box->text().toStdString(), "hallo") << "the caret's scope, as the parse gives it";

    // A part of the name selected with Shift+arrows stays selected, with the cursor where it was.
    Press(Qt::Key_Space);
    Press(Qt::Key_G, Qt::AltModifier);
    Press(Qt::Key_Right);
    Press(Qt::Key_Left, Qt::ShiftModifier);
    Press(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(box->selectedText().toStdString(), "lo");
    ASSERT_NO_FATAL_FAILURE(startParse());
    WaitForParses();
    EXPECT_EQ(box->selectedText().toStdString(), "lo");
    EXPECT_EQ(box->cursorPosition(), 3);
    Type("p");
    EXPECT_EQ(box->text().toStdString(), "halp");
    Press(Qt::Key_Escape);

    // The parse ends after the first letter (no prefix of the box's name, which the box would complete).
    Press(Qt::Key_Space);
    Press(Qt::Key_G, Qt::AltModifier);
    ASSERT_NO_FATAL_FAILURE(startParse());
    Type("m");
    WaitForParses();
    EXPECT_EQ(box->text().toStdString(), "m");
    EXPECT_EQ(rows(), "main") << "the list keeps the filter typed";
    Type("ai");
    EXPECT_EQ(box->text().toStdString(), "mai");
    EXPECT_EQ(rows(), "main");
    Press(Qt::Key_Return);
    EXPECT_TRUE(KeysIn(editor->SynEditor));
    EXPECT_EQ(editor->SynEditor->CaretY(), 4) << "Return went to main";
    EXPECT_EQ(std::string(editor->SynEditor->LineText(8)), "int hallo(void) { return   1; }")
        << "no key reached the text";
}

// Go to Scope takes the keys at once while a parse runs (held here by Pause Parse until Reparse), and no key typed
// after it reaches the text: the letters filter the last parse's scopes, and Return on one waits with the keys in the
// scope box until the parse ends, then goes to that scope in the parse's own list, where it moved; a scope that parse
// no longer has is not gone to, and the box keeps the keys; nor is one that the user left for the text meanwhile. With
// the scope bar hidden the Go to Scope dialog opens during the parse.
TEST_F(CodeIntelWiringTest, GoToScopeTakesTheKeysWhileAParseRuns) {
    Create();
    TEditorForm* editor = OpenScopeSource();
    ASSERT_TRUE(editor);
    TSymbolPanel* panel = Intel().PanelOf(editor);
    TScopeBar& bar = *panel->ScopeBar;
    QLineEdit* box = bar.ScopeEdit->lineEdit();
    TSynEdit& text = *editor->SynEditor;
    // Every parse ends first (the window's own timer may have started one), then the edit, made without serving the
    // window's events, is queued for its parse, which Pause Parse holds before its result reaches the editor. A parse
    // that ends before the pause is let go, and the edit made again.
    auto holdParse = [&](const std::function<void()>& edit) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            QueueParse(*panel);
            WaitForParses();
            edit();
            if (QueueParse(*panel) && Intel().PauseHoldingAParse())
                return true;
        }
        return false;
    };
    auto release = [&] {
        Intel().RunParserCommand(1); // Reparse resumes the held parse
        WaitForParses();
    };
    auto line = [&](int number) { return std::string(text.LineText(number)); };

    // A function put in before main moves it down.
    int mainLine = 4;
    ASSERT_TRUE(holdParse([&] {
        text.SetCaretXY({1, mainLine++});
        text.SetSelText("int pre(void) { return 0; }\n");
    }));
    ASSERT_EQ(line(mainLine), "int main(void) {");
    ASSERT_TRUE(panel->ParseInProgress() || panel->State.ParseHandle == 0);
    Press(Qt::Key_G, Qt::AltModifier);
    EXPECT_TRUE(KeysIn(bar.ScopeEdit)) << "Go to Scope did nothing during the parse";
    Type("ai"); // no prefix of a name, which the box would complete
    EXPECT_EQ(box->text().toStdString(), "ai");
    ASSERT_EQ(bar.ScopeList->count(), 1);
    EXPECT_TRUE(bar.ScopeList->item(0)->text().endsWith("main"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(KeysIn(bar.ScopeEdit)) << "the choice waits for the parse with the keys in the box";
    EXPECT_EQ(box->text().toStdString(), "main");
    EXPECT_EQ(text.CaretY(), mainLine);
    release();
    EXPECT_TRUE(KeysIn(editor->SynEditor));
    EXPECT_EQ(text.CaretXY(), (TBufferCoord{5, mainLine})) << "main's place in the parse that ended";
    EXPECT_EQ(line(mainLine - 1), "int pre(void) { return 0; }") << "no key reached the text";
    EXPECT_EQ(line(mainLine), "int main(void) {") << "no key reached the text";

    // helper renamed: the parse that ends has no helper to go to (each edit renames it again, so that the last parse
    // has the name the box offers).
    ASSERT_TRUE(holdParse([&] {
        text.SetCaretXY({5, 1});
        text.SetSelText("x");
    }));
    Press(Qt::Key_G, Qt::AltModifier);
    Type("elp");
    ASSERT_EQ(bar.ScopeList->count(), 1);
    Press(Qt::Key_Return);
    release();
    EXPECT_TRUE(KeysIn(bar.ScopeEdit)) << "the box keeps the keys when the scope is gone";
    EXPECT_EQ(text.CaretXY(), (TBufferCoord{6, 1})) << "no jump";
    Press(Qt::Key_Escape);
    EXPECT_TRUE(KeysIn(editor->SynEditor));

    // A choice left for the text before the parse ends is dropped: no jump takes the keys away from where they went.
    // (A click, or a change of window within the program such as another editor's activation.)
    const auto typeZ = [&] { text.SetSelText("z"); };
    for (const Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::ActiveWindowFocusReason}) {
        ASSERT_TRUE(holdParse(typeZ));
        const TBufferCoord caret = text.CaretXY();
        const std::string first = line(1);
        Press(Qt::Key_G, Qt::AltModifier);
        Type("ai");
        Press(Qt::Key_Return);
        ASSERT_TRUE(KeysIn(bar.ScopeEdit));
        text.setFocus(reason);
        release();
        EXPECT_TRUE(KeysIn(editor->SynEditor)) << reason;
        EXPECT_EQ(text.CaretXY(), caret) << "no jump, " << reason;
        EXPECT_EQ(line(1), first) << "no key reached the text, " << reason;
    }

    // The bar hidden: the dialog opens while the parse runs.
    bar.SetScopeBarVisible(false);
    ASSERT_TRUE(holdParse(typeZ));
    const std::string first = line(1);
    // The dialog's own event loop sees it shown, and closes it.
    bool opened = false;
    QTimer look;
    look.callOnTimeout([&] {
        if (AllSymbolsForm && AllSymbolsForm->isVisible()) {
            opened = true;
            AllSymbolsForm->reject();
        }
    });
    look.start(10);
    Press(Qt::Key_G, Qt::AltModifier);
    look.stop();
    EXPECT_TRUE(opened) << "the Go to Scope dialog did not open during the parse";
    release();
    EXPECT_EQ(line(1), first) << "no key reached the text";
}

// Return in the symbol combo goes to its symbol as "Go" does, after letters typed there and in its dropped-down list
// too, and the text takes the keys at the symbol; with no symbol shown it only gives the keys back to the text.
TEST_F(CodeIntelWiringTest, ReturnInTheSymbolComboGoesToItsSymbolAndGivesTheKeysToTheText) {
    Create();
    TEditorForm* editor = OpenScopeSource();
    ASSERT_TRUE(editor);
    TSymbolPanel* panel = Intel().PanelOf(editor);
    TScopeBar& bar = *panel->ScopeBar;
    struct Row {
        const char* what;
        TBufferCoord caret;
        const char* typed; // into the symbol combo before Return
        bool dropDown;     // Return in the combo's dropped-down list
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* line; // the caret's line after it, with "q" typed next
        int lineNumber;
    } rows[] = {
        {"Return", {13, 5}, "", false, Qt::Key_Return, Qt::NoModifier, "int qhelper(int n) {", 1},
        {"letters, then Return", {13, 5}, "zq", false, Qt::Key_Return, Qt::NoModifier, "int qhelper(int n) {", 1},
        {"keypad Enter", {13, 5}, "", false, Qt::Key_Enter, Qt::KeypadModifier, "int qhelper(int n) {", 1},
        {"Return in the list", {13, 5}, "", true, Qt::Key_Return, Qt::NoModifier, "int qhelper(int n) {", 1},
        {"no symbol", {1, 5}, "", false, Qt::Key_Return, Qt::NoModifier, "q    return helper(2);", 5},
    };
    for (const Row& r : rows) {
        editor->SynEditor->SetCaretXY(r.caret);
        panel->UpdateScopeAtCaret();
        ASSERT_EQ(bar.SymbolEdit->currentText().isEmpty(), r.lineNumber == 5) << r.what;
        Press(Qt::Key_G, Qt::AltModifier);
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        ASSERT_TRUE(KeysIn(bar.SymbolEdit)) << r.what;
        Type(r.typed);
        if (r.dropDown) {
            Press(Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return bar.SymbolEdit->view()->isVisible(); })) << r.what;
        }
        Press(r.key, r.modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return KeysIn(editor->SynEditor); })) << r.what;
        EXPECT_EQ(panel->State.PopupMode, 0) << r.what;
        Type("q");
        EXPECT_EQ(std::string(editor->SynEditor->LineText(r.lineNumber)), r.line) << r.what;
        Press(Qt::Key_Backspace);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// The editor options' "Show Symbol Panel": off hides every editor's scope bar, on shows it again in C/C++
// editors only.
TEST_F(CodeIntelWiringTest, TheScopeBarsFollowTheEditorOptions) {
    Create();
    const std::string source = dir / "c.c";
    std::ofstream(source) << "int gamma;\n";
    const std::string text = dir / "notes.txt";
    std::ofstream(text) << "words\n";
    TFileCommands* files = Subsystems(*form).Editors;
    ASSERT_TRUE(files->OpenFile(source));
    TEditorForm* cEditor = files->ActiveEditor();
    ASSERT_TRUE(files->OpenFile(text));
    TEditorForm* textEditor = files->ActiveEditor();
    TScopeBar* cBar = Intel().PanelOf(cEditor)->ScopeBar;
    TScopeBar* textBar = Intel().PanelOf(textEditor)->ScopeBar;
    EXPECT_FALSE(cBar->isHidden());
    EXPECT_TRUE(textBar->isHidden());
    auto apply = [&](bool show) {
        TEditorPropertiesForm dialog(form.get(), *files, dir / "install");
        dialog.checkbox_ShowSymbolPanel->setChecked(show);
        dialog.ApplyEditorProperties();
    };
    apply(false);
    EXPECT_TRUE(cBar->isHidden());
    EXPECT_FALSE(Intel().PanelOf(cEditor)->State.ScopeBarVisible);
    EXPECT_TRUE(textBar->isHidden());
    apply(true);
    EXPECT_FALSE(cBar->isHidden());
    EXPECT_TRUE(Intel().PanelOf(cEditor)->State.ScopeBarVisible);
    EXPECT_TRUE(textBar->isHidden()) << "a plain text file has no scope bar";
    EXPECT_FALSE(Intel().PanelOf(textEditor)->State.ScopeBarVisible);
}

// The whole way during a debug session: the mouse rests over a variable, the main window's hint timer fires,
// and the editor shows the value that the session's gdb gives.
TEST_F(CodeIntelWiringTest, TheHoverHintShowsTheDebuggedProgramsValues) {
    if (std::system("gdb --version >/dev/null 2>&1") != 0 || std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gdb or gcc";
    Create();
    const std::string source = dir / "loop.c";
    fs::copy_file(QV_FIXTURES_DIR "/debug/loop.c", source);
    const std::string program = dir / "loop";
    ASSERT_EQ(std::system(("gcc -g -o " + program + " " + source).c_str()), 0);
    TFileCommands* files = Subsystems(*form).Editors;
    TDebugController* debug = Subsystems(*form).Debug;
    ASSERT_TRUE(files->OpenFile(source));
    TEditorForm* editor = files->ActiveEditor();
    Intel().WaitUntilIdle();
    QApplication::processEvents();
    ASSERT_NE(Intel().PanelOf(editor)->State.ParseHandle, 0);
    editor->SynEditor->SetCaretXY({1, 11});
    form->RunIdleUpdate();
    form->Action("act_Breakpoint")->trigger();
    auto info = std::make_shared<TDebugInfo>();
    info->Program = "gdb";
    info->Target = program;
    TWindowMessage message;
    message.Msg = WM_QV_DEBUGREQUEST;
    message.Object = info;
    debug->Dispatch(message);
    auto until = [](const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    };
    ASSERT_TRUE(until([&] { return debug->ExecLine() == 11; }));
    debug->Debugger->JoinWatcher();

    // "t" on line 11: the mouse comes to rest there, the timer (made short) fires.
    files->EditorHintTimer->setInterval(10);
    QWidget* port = editor->SynEditor->viewport();
    const QPoint at = editor->SynEditor->RowColumnToPixels({9, 11}) + QPoint(2, editor->SynEditor->LineHeight() / 2);
    QCursor::setPos(port->mapToGlobal(at));
    editor->SynEditorMouseMove(0, at.x(), at.y());
    const THoverHint& hover = *Intel().PanelOf(editor)->Hover;
    ASSERT_TRUE(until([&] { return !hover.Text.isEmpty(); }));
    EXPECT_EQ(hover.Text, "t = 0");
    debug->StopAndFreeDebugger();
}

} // namespace
