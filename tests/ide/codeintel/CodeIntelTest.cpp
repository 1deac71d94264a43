// Code intelligence offscreen with the real parser library: the first use and its failure, the parse of an
// editor's file handed to its symbol panel, an editor closed while its request waits, the panel's tick, the
// parser commands, the Functions view over a parsed project and the symbol-window options.
#include "CodeIntel.h"
#include "AllSymbolsForm.h"
#include "CodeIntelTestHost.h"
#include "CommandRegistry.h"
#include "EditorForm.h"
#include "EditorHost.h"
#include "EditorLink.h"
#include "EditorOptions.h"
#include "FileCommands.h"
#include "FileStamp.h"
#include "FindResultForm.h"
#include "FuncViewForm.h"
#include "FuncViewModel.h"
#include "Language.h"
#include "ParameterHints.h"
#include "ParseSnapshot.h"
#include "ParserStatusPanel.h"
#include "Project.h"
#include "PromptService.h"
#include "ScopeBar.h"
#include "StatusBar.h"
#include "SymbolPanel.h"
#include "SymbolPropertiesForm.h"
#include "SymbolTree.h"
#include "TempDir.h"
#include "TextFile.h"
#include "TypedKeys.h"
#include "symparse.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A panel's owner whose answers a test sets.
class TFakeOwner : public TSymbolPanelOwner {
public:
    TSourceParser& Parser() override { return parser; }
    bool IsParserIdle() const override { return idle; }
    void ResumeParserIfIdle() override { ++resumes; }
    bool Queue(TEditorForm*, const std::string& f, bool onlyWhenIdle) override {
        requests.push_back(f + (onlyWhenIdle ? " idle" : ""));
        return accept;
    }
    void ShowSymbolProperties() override {}
    void SetPaintedHandle(int) override {}

    TSourceParser parser;
    bool idle = true, accept = true;
    int resumes = 0;
    std::vector<std::string> requests;
};

// The editor's side of a panel made by hand: its messages reach the panel, its end lets go of the panel.
class TForwardingQueue : public TParseQueue {
public:
    void QueueParse(const TRoundItem&, bool) override {}
    void ForgetEditor(TEditorForm*) override {
        if (panel)
            panel->Detach();
    }
    void EditorMessage(TEditorForm*, TWindowMessage& message) override {
        if (panel)
            panel->Dispatch(message);
    }
    TSymbolPanel* panel = nullptr;
};

void Pump() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class CodeIntelTest : public ::testing::Test {
protected:
    TTempDir dir;
    TScriptedPromptService prompts;
    TPromptServiceScope scope{prompts};
    TCodeIntelTestHost host;

    std::vector<std::unique_ptr<TCodeIntel>> intels;
    TForwardingQueue forward;

    // The editors go first: they tell code intelligence when they go.
    void TearDown() override {
        for (TEditorForm* e : host.editors)
            delete e;
        host.editors.clear();
        host.queue = nullptr;
        intels.clear();
    }
    // A panel made by hand over a fake owner; the editor owns it, and its messages reach it.
    TSymbolPanel& Panel(TEditorForm& editor, TSymbolPanelOwner& owner) {
        auto* panel = new TSymbolPanel(editor, owner, host, 1);
        forward.panel = panel;
        host.queue = &forward;
        return *panel;
    }
    // What code intelligence knows of the editor: its symbol panel's, whichever owner made the panel.
    static TEditorIntel& State(TEditorForm* editor) { return editor->findChild<TSymbolPanel*>()->State; }
    TCodeIntel& Intel(const std::string& library) {
        intels.push_back(std::make_unique<TCodeIntel>(host, library));
        host.queue = intels.back().get();
        return *intels.back();
    }

    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        std::ofstream(path) << text;
        return path;
    }
    TEditorForm* OpenEditor(const std::string& path) {
        auto* e = new TEditorForm(host);
        host.editors.push_back(e);
        e->FormCreate();
        e->SetCppSource(1);
        e->SetFileName(path);
        e->resize(600, 400);
        EXPECT_TRUE(e->LoadFile(path));
        host.active = e;
        return e;
    }
    // An editor over the file once its parse is in; null where it got no symbol panel or no parse.
    TEditorForm* OpenParsed(TCodeIntel& intel, const std::string& file) {
        TEditorForm* editor = OpenEditor(file);
        intel.WaitUntilIdle();
        Pump();
        return intel.PanelOf(editor) && State(editor).ParseHandle != 0 ? editor : nullptr;
    }
    void Close(TEditorForm* e) {
        std::erase(host.editors, e);
        if (host.active == e)
            host.active = nullptr;
        delete e;
    }
};

TEST_F(CodeIntelTest, AMissingLibraryIsReportedOnceAndLeavesTheCommandsOff) {
    TCodeIntel& intel = Intel(dir / "none/symparse.so");
    intel.HighlighterFound();
    intel.HighlighterFound();
    intel.ParseProject();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Fail to load source parser library.");
    EXPECT_EQ(intel.ParserState(), -1);
    EXPECT_FALSE(intel.HasParserThread());
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(intel.ParserCommandEnabled(c));
    EXPECT_FALSE(intel.Queue(nullptr, Write("a.c", "int a;"), false));

    TCodeIntel& partial = Intel(QV_PARTIAL_PARSER);
    partial.HighlighterFound();
    EXPECT_EQ(partial.ParserState(), -1);
    EXPECT_EQ(prompts.shown.size(), 2u);
}

TEST_F(CodeIntelTest, AnEditorsParseReachesItsTreeAndTheFunctionsView) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    ASSERT_EQ(intel.ParserState(), 1);
    const std::string file = Write("shapes.cpp", "#define LIMIT 3\nstruct Point { int x; };\nint Area(int w) {\n"
                                                 "    return w * LIMIT;\n}\nint main() { return Area(2); }\n");
    TEditorForm* editor = OpenEditor(file);
    intel.WaitUntilIdle();
    Pump();
    EXPECT_NE(State(editor).ParseHandle, 0);
    ASSERT_EQ(host.parsed.size(), 1u);
    EXPECT_EQ(host.parsed[0].first, file);
    TSymbolPanel* panel = intel.PanelOf(editor);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->ParseInProgress());
    EXPECT_EQ(panel->JumpCommandsState, 1);
    ASSERT_EQ(panel->SymbolTree->model()->rowCount(), 4);
    EXPECT_EQ(panel->SymbolTree->model()->index(0, 0).data().toString(), "LIMIT");
    EXPECT_EQ(panel->SymbolTree->model()->index(3, 0).data().toString(), "main");

    // The caret inside Area selects it at the next tick; a click on main moves the caret there.
    editor->SynEditor->SetCaretXY({5, 4});
    intel.RefreshSymbolsTimerTimer();
    ASSERT_TRUE(panel->SelectedNode());
    EXPECT_EQ(panel->SelectedNode()->Text, "Area");
    EXPECT_EQ(host.autoSaveSteps, 1);
    panel->SymbolTree->setCurrentIndex(panel->SymbolTree->model()->index(3, 0));
    panel->SymbolTreeClick();
    EXPECT_EQ(editor->SynEditor->CaretY(), 6);

    // The highlighter's lookup answers for the painted editor's handle, and 5 while suspended.
    intel.SetPaintedHandle(State(editor).ParseHandle);
    EXPECT_NE(TCodeIntel::FindSymbolCallback(6, 21, 4), 5);
    SymbolLookupSuspended = true;
    EXPECT_EQ(TCodeIntel::FindSymbolCallback(6, 21, 4), 5);
    SymbolLookupSuspended = false;

    // Clear All Symbols: every editor without a handle, its jump commands down to Find Reference.
    ASSERT_TRUE(intel.ParserCommandEnabled(2));
    intel.RunParserCommand(2);
    EXPECT_EQ(State(editor).ParseHandle, 0);
    EXPECT_EQ(panel->JumpCommandsState, 0);
    // Reparse brings it back.
    ASSERT_TRUE(intel.ParserCommandEnabled(1));
    intel.RunParserCommand(1);
    intel.WaitUntilIdle();
    Pump();
    EXPECT_NE(State(editor).ParseHandle, 0);
}

TEST_F(CodeIntelTest, TheParserCommandsItRegistersDriveTheStatusBarsParserPanel) {
    QWidget window;
    TCommandRegistry commands(&window);
    TStatusBar bar(&window);
    bar.SetPanels({TStatusPanel{}, TStatusPanel{}});
    TParserStatusPanel panel(bar, 1, 0, [&commands](const char* name) { return &commands.Command(name); });
    host.parserPanel = &panel;
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.RegisterCommands(commands);
    const TParserPanel& buttons = panel.Model();
    auto states = [&] {
        commands.Actions().UpdateAll();
        return std::vector<int>{buttons.State(TParserButton::PauseParse), buttons.State(TParserButton::Reparse),
                                buttons.State(TParserButton::ClearSymbols)};
    };
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0})) << "no parser thread yet";
    EXPECT_FALSE(commands.Command("act_PauseParse").isEnabled());

    intel.HighlighterFound();
    TEditorForm* editor = OpenEditor(Write("one.c", "int one(void) { return 1; }\n"));
    intel.WaitUntilIdle();
    Pump();
    ASSERT_NE(State(editor).ParseHandle, 0);
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(commands.Command("act_ClearAllSymbols").isEnabled());

    // A paint places the buttons; the mouse over one shows its hint, a click runs its command.
    QPixmap canvas(100, 22);
    QPainter painter(&canvas);
    panel.Paint(painter, QRect(35, 2, 52, 18));
    panel.MouseMove(QPoint(40, 10));
    const QString hint = commands.Command("act_PauseParse").statusTip();
    EXPECT_EQ(bar.Panel(0).Text, hint);
    EXPECT_FALSE(hint.isEmpty());
    panel.MouseUp(QPoint(40, 10));
    EXPECT_FALSE(intel.ParserThread()->IsPaused());
    EXPECT_EQ(bar.Panel(0).Text, hint) << "Pause Parse on the idle parser does nothing";
    // A large file keeps the parser busy while the pause comes, even on a loaded machine: the pause empties the
    // hint panel, Reparse resumes the parse.
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "int g" + std::to_string(i) + "(int a) { return a; }\n";
    intel.Queue(nullptr, Write("big.c", big), false);
    intel.Queue(nullptr, Write("after.c", "int after;\n"), false);
    panel.MouseUp(QPoint(40, 10));
    EXPECT_TRUE(intel.ParserThread()->IsPaused());
    EXPECT_TRUE(bar.Panel(0).Text.isEmpty()) << "Pause Parse empties the hint panel";
    panel.MouseMove(QPoint(40, 10));
    panel.MouseUp(QPoint(40, 10));
    EXPECT_EQ(bar.Panel(0).Text, hint) << "Pause Parse on the paused parser does nothing";
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 0})) << "Reparse resumes the parse that waits";
    panel.MouseUp(QPoint(60, 10));
    EXPECT_FALSE(intel.ParserThread()->IsPaused());
    intel.WaitUntilIdle();
    Pump();
    states();
    panel.MouseUp(QPoint(80, 10));
    EXPECT_EQ(State(editor).ParseHandle, 0) << "Clear All Symbols ran";
    host.parserPanel = nullptr;
}

TEST_F(CodeIntelTest, AnEditorClosedWhileItsRequestWaitsGetsNothing) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "int f" + std::to_string(i) + "(int a) { return a + " + std::to_string(i) + "; }\n";
    OpenEditor(Write("big.c", big));
    TEditorForm* second = OpenEditor(Write("small.c", "int small(void) { return 1; }\n"));
    Close(second);
    intel.WaitUntilIdle();
    Pump();
    for (auto& [file, handle] : host.parsed)
        EXPECT_EQ(file.find("small.c"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "small.c~")) << "the editor deleted its snapshot";
}

TEST_F(CodeIntelTest, PauseAndReparseFollowTheThreadsState) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    intel.RunParserCommand(0);
    EXPECT_FALSE(intel.ParserThread()->IsPaused()) << "Pause Parse on an idle thread does nothing";
    // A large file first keeps the thread busy while the pause comes, even on a loaded machine.
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "int g" + std::to_string(i) + "(int a) { return a; }\n";
    std::vector<std::string> files{Write("big.c", big)};
    for (int i = 0; i < 20; ++i)
        files.push_back(Write("f" + std::to_string(i) + ".c", "int f" + std::to_string(i) + "(void) { return 0; }\n"));
    for (const std::string& f : files)
        intel.Queue(nullptr, f, false);
    intel.RunParserCommand(0);
    // A paused thread counts as idle, with work pending: Reparse only resumes it, Clear All Symbols waits.
    EXPECT_TRUE(intel.IsParserIdle());
    EXPECT_TRUE(intel.ParserCommandEnabled(1));
    EXPECT_FALSE(intel.ParserCommandEnabled(2));
    intel.RunParserCommand(1);
    EXPECT_FALSE(intel.ParserThread()->IsPaused());
    intel.WaitUntilIdle();
    EXPECT_FALSE(intel.ParserThread()->HasPending());
    EXPECT_TRUE(intel.ParserCommandEnabled(2));
    // An only-if-idle request after a pause is taken, and its push resumes the thread.
    intel.ParserThread()->Pause();
    EXPECT_TRUE(intel.Queue(nullptr, files[1], true));
    EXPECT_FALSE(intel.ParserThread()->IsPaused());
    intel.WaitUntilIdle();
}

TEST_F(CodeIntelTest, ClosingWithRequestsQueuedDeletesTheirSnapshots) {
    TCodeIntel* intel = &Intel(QV_SYMPARSE_LIB);
    intel->HighlighterFound();
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "int g" + std::to_string(i) + "(int a) { return a; }\n";
    TEditorForm* first = OpenEditor(Write("big.c", big));
    const std::string later = Write("later.c", "int later;\n");
    ASSERT_TRUE(TParseSnapshot::Make(later));
    intel->Queue(first, later, false);
    intel->RunParserCommand(0); // paused: the queue holds "later.c"
    intel->StopParserThreadAndWait();
    EXPECT_FALSE(fs::exists(later + "~"));
    EXPECT_FALSE(intel->HasParserThread());
    Close(first);
}

TEST_F(CodeIntelTest, TheTickWritesTheSnapshotOnEveryFifthTickAfterAChange) {
    TFakeOwner owner;
    const std::string file = Write("t.c", "int a;\n");
    auto* editor = new TEditorForm(host);
    host.editors.push_back(editor);
    editor->FormCreate();
    editor->SetCppSource(1);
    editor->SetFileName(file);
    ASSERT_TRUE(editor->LoadFile(file));
    TSymbolPanel& panel = Panel(*editor, owner);
    State(editor).ParseHandle = 7;
    editor->SynEditor->SetText("int b;\n");
    EXPECT_TRUE(State(editor).NeedsReparse) << "a change marks the editor";
    for (int tick = 1; tick <= 4; ++tick)
        panel.ParseTimerTick(tick);
    EXPECT_TRUE(owner.requests.empty());
    std::string snapshot;
    ASSERT_EQ(ReadFileBytes(file + "~", snapshot), TFileReadResult::Ok);
    EXPECT_EQ(snapshot, "int a;\n") << "the copy made at loading, not yet rewritten";
    panel.ParseTimerTick(5);
    EXPECT_EQ(owner.requests, (std::vector<std::string>{file + " idle"}));
    EXPECT_FALSE(State(editor).NeedsReparse);
    EXPECT_EQ(State(editor).ParseHandle, 0);
    ASSERT_EQ(ReadFileBytes(file + "~", snapshot), TFileReadResult::Ok);
    EXPECT_NE(snapshot.find("int b;"), std::string::npos);
    panel.ParseTimerTick(10);
    EXPECT_EQ(owner.requests.size(), 1u) << "without a change nothing is written";

    // A dialog or the popup list holds the write back; the mark stays for a later fifth tick.
    State(editor).NeedsReparse = true;
    {
        TFindResultForm dialog(nullptr);
        panel.ParseTimerTick(15);
    }
    State(editor).PopupMode = 2;
    panel.ParseTimerTick(20);
    State(editor).PopupMode = 0;
    EXPECT_EQ(owner.requests.size(), 1u);
    EXPECT_TRUE(State(editor).NeedsReparse);

    // A request the busy thread refuses keeps the handle and the mark.
    State(editor).ParseHandle = 9;
    owner.accept = false;
    panel.ParseTimerTick(25);
    EXPECT_EQ(State(editor).ParseHandle, 9);
    EXPECT_TRUE(State(editor).NeedsReparse);

    // A snapshot that cannot be written (a user's own "<file>~" in the way): no request, a resume.
    const std::string other = Write("u.c", "int u;\n");
    Write("u.c~", "the user's backup");
    editor->SetFileName(other);
    owner.accept = true;
    const size_t before = owner.requests.size();
    panel.ParseTimerTick(30);
    EXPECT_EQ(owner.requests.size(), before);
    EXPECT_EQ(owner.resumes, 1);
    EXPECT_FALSE(State(editor).NeedsReparse);
    std::string backup;
    ReadFileBytes(other + "~", backup);
    EXPECT_EQ(backup, "the user's backup");
}

// Every changed editor's snapshot, which is what a crash keeps of its text, catches up with the text within a few
// ticks whether the editor is in front or not: one left right after typing is written at the next tick, and the front
// one whose parse a popup list holds back a few ticks later. Without a change nothing is written.
TEST_F(CodeIntelTest, EveryEditorsSnapshotCatchesUpWithItsText) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    ASSERT_EQ(intel.ParserState(), 1);
    const std::string a = Write("a.c", "int a;\n"), b = Write("b.c", "int b;\n");
    TEditorForm* ea = OpenParsed(intel, a);
    TEditorForm* eb = OpenParsed(intel, b);
    ASSERT_TRUE(ea && eb);
    const auto snapshot = [](const std::string& file) { return ReadAllBytes(file + "~"); };
    // Typed into a, which then leaves the front at once for b: a's snapshot has it at the next tick.
    host.active = ea;
    ea->SynEditor->SetSelText("/* typed */");
    host.active = eb;
    intel.RefreshSymbolsTimerTimer();
    EXPECT_EQ(snapshot(a), "/* typed */int a;\r\n");
    EXPECT_EQ(snapshot(b), "int b;\n");
    // Without a change nothing is written again.
    const TFileStamp written = StampOf(a + "~");
    for (int tick = 0; tick < 6; ++tick)
        intel.RefreshSymbolsTimerTimer();
    EXPECT_EQ(StampOf(a + "~"), written);
    // Typed into b in front while its popup list stays open, which holds its parse back.
    eb->SynEditor->SetSelText("/* in front */");
    State(eb).PopupMode = 2;
    int ticks = 0;
    while (ticks < 20 && snapshot(b).find("in front") == std::string::npos) {
        intel.RefreshSymbolsTimerTimer();
        ++ticks;
    }
    EXPECT_EQ(snapshot(b), "/* in front */int b;\r\n");
    EXPECT_LE(ticks, 6);
    State(eb).PopupMode = 0;
    // A file beyond the parser's bound gets no snapshot, changed and left or not.
    const std::string huge = Write("huge.c", std::string(SYMPARSE_MAX_FILE_BYTES, ' ') + "int huge;\n");
    TEditorForm* eh = OpenEditor(huge);
    eh->SynEditor->SetSelText("/* typed */");
    host.active = eb;
    for (int tick = 0; tick < 6; ++tick)
        intel.RefreshSymbolsTimerTimer();
    EXPECT_FALSE(fs::exists(huge + "~"));
    intel.WaitUntilIdle();
    Pump();
}

TEST_F(CodeIntelTest, ColumnsConvertBetweenCharactersAndBytes) {
    TFakeOwner owner;
    auto* editor = new TEditorForm(host);
    host.editors.push_back(editor);
    editor->FormCreate();
    TSymbolPanel& panel = Panel(*editor, owner);
    editor->SynEditor->SetText("/* \xC3\xA9t\xC3\xA9 */ int f;\nplain\n");
    // "/* été */ int f;": the 'i' of int is character 11, byte 13.
    EXPECT_EQ(panel.ByteColumn(1, 11), 13);
    EXPECT_EQ(panel.CharColumn(1, 13), 11);
    EXPECT_EQ(panel.CharColumn(2, 3), 3);
    EXPECT_EQ(panel.ByteColumn(2, 40), 40) << "beyond the line's end both count alike";
    EXPECT_EQ(panel.CharColumn(1, 1), 1);
}

TEST_F(CodeIntelTest, SortCommandsRecordTheChoiceAndTheFilterChangeEmptiesTheTree) {
    TFakeOwner owner;
    auto* editor = new TEditorForm(host);
    host.editors.push_back(editor);
    editor->FormCreate();
    TSymbolPanel& panel = Panel(*editor, owner);
    panel.SetSortOrder(1);
    EXPECT_EQ(host.funcSortType, 0);
    EXPECT_TRUE(panel.btn_AlphaSort->isChecked());
    panel.SetSortOrder(2);
    EXPECT_EQ(host.funcSortType, 1);
    panel.SetSortOrder(0);
    EXPECT_EQ(host.funcSortType, 2);
    EXPECT_TRUE(panel.btn_LineSort->isChecked());
    EXPECT_FALSE(panel.btn_AlphaSort->isChecked());

    host.options.SymbolType = 0xFFFF;
    panel.ApplySymbolWindowOptions();
    EXPECT_TRUE(panel.ClearTreeOnRebuild);
    Pump();
    EXPECT_EQ(State(editor).SymbolFilter, 0xFFFF);
    EXPECT_FALSE(panel.ClearTreeOnRebuild) << "the posted rebuild ran";
}

// The symbol panel's and the scope bar's menus speak the language file's words.
TEST_F(CodeIntelTest, ThePanelMenusTakeTheirTextsFromTheLanguage) {
    TLanguage language(Write("lang.ini", "[form_editor]\n32006=Verbergen\n32007=Symbol zeigen\n32008=Nach Namen\n"
                                         "32009=Nach Art\n32010=Nach Zeile\n32011=Eigenschaften...\n"
                                         "[form_editor_hint]\n32056=Blendet aus\n32061=Zeigt die Eigenschaften\n"));
    CurrentLanguage = &language;
    TFakeOwner owner;
    auto* editor = new TEditorForm(host);
    host.editors.push_back(editor);
    editor->FormCreate();
    TSymbolPanel& panel = Panel(*editor, owner);
    CurrentLanguage = nullptr;
    QStringList texts;
    for (const QAction* a : panel.PopupMenu_Symbol->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts,
              (QStringList{"Symbol zeigen", "Nach Namen", "Nach Art", "Nach Zeile", "Eigenschaften...", "Verbergen"}));
    const auto* properties = panel.PopupMenu_Symbol->findChild<QAction*>("menu_SymbolProperties");
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->statusTip(), "Zeigt die Eigenschaften");
    const auto* hide = panel.ScopeBar->PopupMenu_Scope->findChild<QAction*>("menu_HideScopePanel");
    ASSERT_TRUE(hide);
    EXPECT_EQ(hide->text(), "Verbergen");
    EXPECT_EQ(hide->statusTip(), "Blendet aus");
}

namespace {

// The rows of the view against the nodes of the tree: texts, pictures, every parent expanded.
void ExpectViewShowsTree(const QTreeView& view, const QModelIndex& at, const TSymbolNode& node) {
    const QAbstractItemModel& model = *view.model();
    ASSERT_EQ(model.rowCount(at), static_cast<int>(node.Children.size())) << node.Text;
    for (int row = 0; row < model.rowCount(at); ++row) {
        const QModelIndex index = model.index(row, 0, at);
        const TSymbolNode& child = *node.Children[static_cast<size_t>(row)];
        EXPECT_EQ(index.data().toString().toStdString(), child.Text);
        EXPECT_EQ(index.data(Qt::DecorationRole).isValid(), child.ImageIndex >= 0) << child.Text;
        EXPECT_TRUE(child.Children.empty() || view.isExpanded(index)) << child.Text;
        ExpectViewShowsTree(view, index, child);
    }
}

} // namespace

TEST_F(CodeIntelTest, ARebuildShowsTheTreeAndKeepsTheSelectedSymbolOrItsRow) {
    TFakeOwner owner;
    ASSERT_EQ(owner.parser.Load(QV_SYMPARSE_LIB), 1);
    int stop = 0;
    owner.parser.InitSymParseDll(&stop, 0);
    auto* editor = new TEditorForm(host);
    host.editors.push_back(editor);
    editor->FormCreate();
    TSymbolPanel& panel = Panel(*editor, owner);
    State(editor).SymbolFilter = 0x7FFFFF;
    const std::string file = dir / "shapes.cpp";
    auto parse = [&](const std::string& text) {
        std::ofstream(file) << text;
        panel.SetParseHandle(owner.parser.Parse(file.c_str(), owner.parser.NewOption(), 0));
        Pump();
    };
    parse("struct Point {\n    int x;\n    int y;\n};\nint area(int w) { return w; }\n");
    ASSERT_EQ(panel.Tree.Root.Children.size(), 2u);
    ExpectViewShowsTree(*panel.SymbolTree, QModelIndex(), panel.Tree.Root);

    // The selected member stays selected where the rebuild moves it.
    TSymbolNode* y = panel.Tree.Root.Children[0]->Children[1].get();
    ASSERT_EQ(y->Text, "y");
    panel.SelectNode(y);
    parse("int first;\nstruct Point {\n    int x;\n    int y;\n};\nint area(int w) { return w; }\n");
    ExpectViewShowsTree(*panel.SymbolTree, QModelIndex(), panel.Tree.Root);
    EXPECT_EQ(panel.SelectedNode(), y);
    EXPECT_EQ(panel.SymbolTree->currentIndex().parent().row(), 1);
    EXPECT_TRUE(panel.SymbolTree->selectionModel()->isSelected(panel.SymbolTree->currentIndex()));

    // Renamed, its row stays selected with the symbol now there. Dropped as the last row, the row before it is
    // selected; with no row left beside it, its parent.
    parse("int first;\nstruct Point {\n    int x;\n    int z;\n};\nint area(int w) { return w; }\n");
    auto selectedText = [&] {
        const QModelIndexList rows = panel.SymbolTree->selectionModel()->selectedIndexes();
        const TSymbolNode* current = panel.SelectedNode();
        return rows.size() == 1 && rows[0] == panel.SymbolTree->currentIndex() && current ? current->Text
                                                                                          : std::string("-");
    };
    EXPECT_EQ(selectedText(), "z");
    parse("int first;\nstruct Point {\n    int x;\n};\nint area(int w) { return w; }\n");
    EXPECT_EQ(selectedText(), "x");
    parse("int first;\nstruct Point {\n};\nint area(int w) { return w; }\n");
    EXPECT_EQ(selectedText(), "Point");
    ExpectViewShowsTree(*panel.SymbolTree, QModelIndex(), panel.Tree.Root);
    // The last top-level row dropped: the row before it.
    panel.SelectNode(panel.Tree.Root.Children[2].get());
    parse("int first;\nstruct Point {\n};\n");
    EXPECT_EQ(selectedText(), "Point");
    // A row whose parent row is dropped leaves nothing selected.
    parse("int first;\nstruct Q {\n    int a;\n};\n");
    panel.SelectNode(panel.Tree.Root.Children[1]->Children[0].get());
    EXPECT_EQ(selectedText(), "a");
    parse("int first;\n");
    EXPECT_EQ(selectedText(), "-");

    // A long tree scrolled down stays where it was; the row selected scrolls into view only when it is not in view.
    editor->resize(600, 300);
    editor->show();
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "int f" + std::to_string(i) + "(void) { return 0; }\n";
    parse(many);
    QScrollBar* bar = panel.SymbolTree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 60);
    bar->setValue(50);
    panel.SelectNode(panel.Tree.Root.Children[52].get());
    EXPECT_EQ(bar->value(), 50);
    parse(many + "int last(void) { return 1; }\n");
    EXPECT_EQ(bar->value(), 50);
    EXPECT_EQ(selectedText(), "f52");

    // A filter change empties the tree first: nothing stays selected.
    panel.SelectNode(panel.Tree.Root.Children[0].get());
    panel.ClearTreeOnRebuild = true;
    panel.RebuildSymbolTree();
    EXPECT_EQ(panel.SelectedNode(), nullptr);
    ExpectViewShowsTree(*panel.SymbolTree, QModelIndex(), panel.Tree.Root);
}

TEST_F(CodeIntelTest, TheFunctionsViewWaitsForTheProjectAndGoesToImplementations) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    fs::copy(std::string(QV_FIXTURES_DIR) + "/codeintel/proj", dir / "proj");
    TProject project("", dir / "proj/proj.qvp", "2.0", false);
    project.Discard();
    TProject* previous = CurrentProject;
    CurrentProject = &project;
    TFuncViewForm view("FuncViewForm", "Functions", nullptr);
    host.funcView = &view;
    intel.HighlighterFound();
    intel.ResetFunctionView();
    QTreeWidgetItem* projectItem = view.FuncTreeView()->topLevelItem(0);
    ASSERT_TRUE(projectItem);
    EXPECT_EQ(projectItem->text(0), "proj");
    // Before the project's files are parsed the expansion is refused with the wait message.
    view.ExpandItem(projectItem);
    EXPECT_FALSE(projectItem->isExpanded());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "It is parsing project files, please wait a moment.");

    intel.ParseProject();
    intel.WaitUntilIdle();
    view.ExpandItem(projectItem);
    EXPECT_TRUE(projectItem->isExpanded());
    ASSERT_EQ(projectItem->childCount(), 3);
    QTreeWidgetItem* box = projectItem->child(2);
    EXPECT_EQ(box->text(0), "Box");
    view.FuncTreeView()->setCurrentItem(box);
    view.FuncTreeViewDblClick();
    ASSERT_EQ(host.jumps.size(), 1u);
    EXPECT_EQ(host.jumps[0].substr(0, host.jumps[0].find(':')), dir / "proj/box.h");
    // The fixed nodes lead nowhere.
    view.FuncTreeView()->setCurrentItem(projectItem->child(0));
    view.FuncTreeViewDblClick();
    EXPECT_EQ(host.jumps.size(), 1u);

    // The view's look-ups follow the project's files: a file added is refreshed and looked in, one removed is not.
    auto goTo = [&](const std::string& name) {
        for (TFuncNode* n : view.Model.TreeOrder())
            if (n->Text == name) {
                view.FuncTreeView()->setCurrentItem(view.ItemOf(n));
                view.FuncTreeViewDblClick();
                return host.jumps.back().substr(0, host.jumps.back().find(':'));
            }
        return std::string("no node");
    };
    const std::string extra = dir / "proj/extra.cpp";
    std::ofstream(extra) << "int Extra(void) { return 1; }\n";
    ASSERT_TRUE(project.AddFile("Source Files", extra));
    const int option = intel.Parser().NewOption();
    const int handle = intel.Parser().Parse(extra.c_str(), option, 1);
    intel.Parser().DeleteOption(option);
    view.RefreshFile(extra, handle);
    EXPECT_EQ(goTo("Extra"), extra);
    EXPECT_EQ(goTo("Volume"), dir / "proj/box.cpp");
    project.RemoveFile(dir / "proj/box.cpp");
    EXPECT_EQ(goTo("Volume"), dir / "proj/box.h") << "only the declaration is left in the project";
    CurrentProject = previous;
    host.funcView = nullptr;
}

TEST_F(CodeIntelTest, TheFunctionsViewMakesItsTreeWhenTheTabShows) {
    TProject project("", dir / "proj.qvp", "2.0", false);
    project.Discard();
    TProject* previous = CurrentProject;
    CurrentProject = &project;
    QTabWidget tabs;
    tabs.addTab(new QWidget, "File Tree");
    TFuncViewForm view("FuncViewForm", "Functions", nullptr);
    tabs.addTab(&view, "Functions");
    view.ResetTree();
    tabs.show();
    QCoreApplication::sendPostedEvents();
    // A hidden tab makes no tree; its content waits in the model.
    EXPECT_EQ(view.findChild<QTreeWidget*>(), nullptr);
    tabs.setCurrentWidget(&view);
    auto* tree = view.findChild<QTreeWidget*>("FuncTreeView");
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisible());
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "proj");
    EXPECT_EQ(tree->topLevelItem(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    tabs.removeTab(1);
    view.setParent(nullptr);
    CurrentProject = previous;
}

TEST_F(CodeIntelTest, SymbolPropertiesApplyToOptionsAndEditors) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    TEditorForm* editor = OpenEditor(Write("o.c", "int o;\n"));
    host.options.SymbolType = 0xFFFF;
    TSymbolPropertiesForm dialog(nullptr, host.options);
    EXPECT_EQ(dialog.GetTypeMask(), 0xFFFFu);
    dialog.SetAllTypes(true);
    dialog.StartupDialog = [](TSymbolStartupForm& startup) {
        EXPECT_EQ(startup.combox_Sort->currentText(), "By Line Number");
        startup.combox_Sort->setCurrentIndex(1);
        startup.chk_Hide->setChecked(true);
        return int(QDialog::Accepted);
    };
    dialog.ShowStartup();
    QFont font = dialog.TreeView->font();
    font.setBold(true);
    font.setUnderline(true);
    dialog.TreeView->setFont(font);
    intel.ApplySymbolProperties(dialog);
    EXPECT_EQ(host.options.SymbolType, 0x7FFFFF);
    EXPECT_EQ(host.options.SymbolSort, 2);
    EXPECT_FALSE(host.options.ShowSymbol);
    EXPECT_EQ(host.options.SymbolFontStyle, 1);
    EXPECT_EQ(host.options.SymbolFontName, "MS Sans Serif") << "a font the machine lacks stays stored";
    Pump();
    EXPECT_EQ(State(editor).SymbolFilter, 0x7FFFFF);
    EXPECT_TRUE(intel.PanelOf(editor)->IsSymbolPanelVisible()) << "startup options reach only new editors";
}

TEST_F(CodeIntelTest, FilePropertiesListTheParsedDependencies) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    Write("dep.h", "int dep;\n");
    const std::string main = Write("main.c", "#include \"dep.h\"\nint main(void) { return dep; }\n");
    intel.ParseFile(main);
    intel.WaitUntilIdle();
    intel.ShowFileProperties(main);
    EXPECT_EQ(host.dependencies, (std::vector<std::string>{"dep.h"}));
}

} // namespace

// The scope bar over a real parse: the entries, the scope that holds the caret, the symbol under it, the scope
// list and its keys, the jump commands and a jump with one and with several results.
TEST_F(CodeIntelTest, ScopeBarFollowsTheCaretAndListsTheFilesScopes) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    ASSERT_EQ(intel.ParserState(), 1);
    const std::string file = Write("scopes.cpp", "class Shape {\npublic:\n    int Area() {\n        return 1;\n    }\n"
                                                 "};\nint Area(int w);\nint Area(int w, int h);\n"
                                                 "int main() {\n    Shape s;\n    return s.Area();\n}\n");
    TEditorForm* editor = OpenEditor(file);
    TSymbolPanel* panel = intel.PanelOf(editor);
    ASSERT_TRUE(panel && panel->ScopeBar);
    TScopeBar& bar = *panel->ScopeBar;
    EXPECT_FALSE(bar.btn_Go->isEnabled());
    editor->SynEditor->SetCaretXY({9, 4});
    intel.WaitUntilIdle();
    Pump();
    ASSERT_GE(bar.ScopeEntries.size(), 3u);
    EXPECT_EQ(bar.ScopeEdit->count(), 1);
    EXPECT_EQ(bar.ScopeEdit->currentText(), "Area") << "the method's range lies inside the class's";
    EXPECT_TRUE(bar.btn_Go->isEnabled());
    EXPECT_TRUE(bar.menu_FindReference2->isEnabled());

    // The symbol under the caret as the parser describes it; a click in main moves the scope.
    editor->SynEditor->SetCaretXY({8, 10});
    panel->UpdateScopeAtCaret();
    EXPECT_EQ(bar.ScopeEdit->currentText(), "main");
    EXPECT_EQ(bar.SymbolEdit->count(), 1);
    EXPECT_NE(bar.SymbolEdit->currentText().toStdString().find("Shape"), std::string::npos);

    // The scope list: the button opens it with every scope, typing filters it and selects the first row, Down
    // moves the selection, Esc closes it and shows the current scope again.
    bar.btn_ShowScopeClick();
    EXPECT_EQ(State(editor).PopupMode, 1);
    EXPECT_FALSE(bar.ScopeListPanel->isHidden());
    EXPECT_EQ(bar.ScopeList->count(), static_cast<int>(bar.ScopeEntries.size()));
    EXPECT_EQ(bar.ScopeListPanel->pos(), QPoint(5, 24));
    bar.ScopeEdit->lineEdit()->setText("AREA");
    bar.ScopeEditChange();
    ASSERT_GE(bar.ScopeList->count(), 1);
    for (int i = 0; i < bar.ScopeList->count(); ++i)
        EXPECT_TRUE(bar.ScopeList->item(i)->text().contains("Area")) << bar.ScopeList->item(i)->text().toStdString();
    EXPECT_EQ(bar.ScopeList->currentRow(), 0);
    QTest::keyClick(bar.ScopeEdit->lineEdit(), Qt::Key_Escape);
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_TRUE(bar.ScopeListPanel->isHidden());
    EXPECT_EQ(bar.ScopeEdit->currentText(), "main");
    // Enter on a row jumps to its scope in this file.
    bar.ScopeEdit->lineEdit()->setText("mai");
    bar.ScopeEditChange();
    ASSERT_EQ(bar.ScopeList->count(), 1);
    QTest::keyClick(bar.ScopeEdit->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(State(editor).PopupMode, 0);
    ASSERT_EQ(host.jumps.size(), 1u);
    EXPECT_EQ(host.jumps[0].rfind(file + ":9:", 0), 0u) << host.jumps[0];

    // Jump to Definition on the call: one place, opened at once.
    editor->SynEditor->SetCaretXY({15, 11});
    bar.JumpToSymbol(0);
    ASSERT_EQ(host.jumps.size(), 2u);
    EXPECT_EQ(host.jumps[1].rfind(file + ":3:", 0), 0u) << host.jumps[1];

    // Nothing found names the word.
    editor->SynEditor->SetCaretXY({6, 11});
    bar.JumpToSymbol(0);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Fail to find the symbol \"return\".");

    // Without a parse handle only Find Reference stays enabled.
    panel->EnableJumpCommands(0);
    EXPECT_FALSE(bar.btn_Go->isEnabled());
    EXPECT_FALSE(bar.menu_JumptoDefinition->isEnabled());
    EXPECT_TRUE(bar.menu_FindReference->isEnabled());
    EXPECT_TRUE(bar.menu_FindReference2->isEnabled());
    EXPECT_FALSE(bar.menu_JumptoDeclaration2->isEnabled());
}

// The Go to Scope / All Symbols dialog: the filter, Down past the last row and back to row 0, Up stopping at row
// 0, the name written back without its prefix, Enter only with a selection.
TEST_F(CodeIntelTest, AllSymbolsDialogFiltersAndMovesWithTheKeys) {
    TAllSymbolsForm dialog(nullptr);
    EXPECT_EQ(AllSymbolsForm, &dialog);
    dialog.SetTitle(true);
    dialog.SetEntries({{"4Shape", 11}, {"17\tArea", 12}, {"15main", 13}});
    std::vector<intptr_t> described;
    dialog.EntryText = [&](intptr_t entry) {
        described.push_back(entry);
        return "int main()";
    };
    dialog.show();
    ASSERT_EQ(dialog.listbox_Symbols->count(), 3);
    EXPECT_EQ(dialog.SelectedEntry(), 11);
    EXPECT_EQ(dialog.edit_Text->toPlainText(), "int main()");
    QTest::keyClick(dialog.edit_Select, Qt::Key_Down);
    EXPECT_EQ(dialog.SelectedEntry(), 12);
    EXPECT_EQ(dialog.edit_Select->text(), "Area");
    EXPECT_EQ(dialog.listbox_Symbols->count(), 3) << "writing the name does not filter";
    QTest::keyClick(dialog.edit_Select, Qt::Key_Down);
    QTest::keyClick(dialog.edit_Select, Qt::Key_Down);
    EXPECT_EQ(dialog.SelectedEntry(), 0) << "below the last row no row is selected";
    QTest::keyClick(dialog.edit_Select, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), 0) << "Enter without a selection does nothing";
    QTest::keyClick(dialog.edit_Select, Qt::Key_Down);
    EXPECT_EQ(dialog.SelectedEntry(), 11);
    QTest::keyClick(dialog.edit_Select, Qt::Key_Up);
    EXPECT_EQ(dialog.SelectedEntry(), 11) << "Up stays on row 0";
    dialog.edit_Select->setText("A");
    EXPECT_EQ(dialog.listbox_Symbols->count(), 3);
    dialog.edit_Select->setText("ar");
    ASSERT_EQ(dialog.listbox_Symbols->count(), 1);
    EXPECT_EQ(dialog.SelectedEntry(), 12);
    dialog.edit_Select->setText("zz");
    EXPECT_EQ(dialog.listbox_Symbols->count(), 0);
    dialog.edit_Select->setText("");
    EXPECT_EQ(dialog.listbox_Symbols->count(), 3);
    QTest::keyClick(dialog.edit_Select, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A choice made in the Go to Scope dialog while its entries are not the current parse's (a parse runs) waits, the
// dialog open, for the parse's own entries: there, under the filter typed, the chosen scope is selected again and the
// choice made, with its new entry; entries without that scope leave the dialog open, and so does a choice that the user
// typed over meanwhile.
TEST_F(CodeIntelTest, AChoiceInGoToScopeWaitsForTheParsesOwnEntries) {
    const std::vector<TScopeItem> before{{"15helper", 11}, {"15main", 12}};
    const struct {
        const char* what;
        const char* filter;
        const char* typedAfter;
        std::vector<TScopeItem> after;
        intptr_t chosen; // 0: not made
    } cases[] = {
        {"the scope moved", "ai", "", {{"15pre", 21}, {"15helper", 22}, {"15main", 23}}, 23},
        {"the scope gone", "elp", "", {{"15xhelper", 31}, {"15main", 32}}, 0},
        {"typed over", "ai", "n", {{"15main", 41}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAllSymbolsForm dialog(nullptr);
        dialog.SetEntries(before);
        bool current = false;
        dialog.EntriesCurrent = [&] { return current; };
        dialog.show();
        QTest::keyClicks(dialog.edit_Select, c.filter);
        ASSERT_EQ(dialog.listbox_Symbols->count(), 1);
        QTest::keyClick(dialog.edit_Select, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "the choice did not wait";
        EXPECT_EQ(dialog.result(), 0);
        QTest::keyClicks(dialog.edit_Select, c.typedAfter);
        current = true;
        dialog.ReplaceEntries(c.after);
        EXPECT_EQ(dialog.result(), c.chosen ? QDialog::Accepted : 0);
        EXPECT_EQ(dialog.isVisible(), c.chosen == 0);
        if (c.chosen != 0) {
            EXPECT_EQ(dialog.SelectedEntry(), c.chosen);
        }
    }
}

// Completion typed into the edit control: "." opens the member list, Down moves its selection and Enter inserts
// the member without a line break; a comment offers nothing; the word list opens at the third letter.
TEST_F(CodeIntelTest, TypingOpensMemberAndWordLists) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    ASSERT_EQ(intel.ParserState(), 1);
    host.EditorOptions().MemberListContent = 127; // names, not declarations
    const std::string file = Write("members.cpp", "struct Point {\n    int x;\n    int y;\n};\nint mainly;\n"
                                                  "int main() {\n    Point p;\n    \n}\n");
    TEditorForm* editor = OpenParsed(intel, file);
    ASSERT_TRUE(editor);
    TSymbolPanel* panel = intel.PanelOf(editor);
    TScopeBar& bar = *panel->ScopeBar;
    editor->SynEditor->SetCaretXY({5, 8});
    QTest::keyClicks(editor->SynEditor, "p-");
    EXPECT_EQ(State(editor).PopupMode, 0) << "a single minus opens nothing";
    QTest::keyClick(editor->SynEditor, Qt::Key_Backspace);
    QTest::keyClicks(editor->SynEditor, ".");
    ASSERT_EQ(State(editor).PopupMode, 2);
    ASSERT_EQ(bar.ScopeList->count(), 2);
    EXPECT_EQ(bar.ScopeList->item(0)->text(), "x");
    EXPECT_EQ(bar.ScopeList->currentRow(), 0);
    QTest::keyClick(editor->SynEditor, Qt::Key_Down);
    EXPECT_EQ(bar.ScopeList->currentRow(), 1);
    EXPECT_EQ(editor->SynEditor->CaretY(), 8) << "Down moved the list, not the caret";
    const int lines = editor->SynEditor->LineCount();
    QTest::keyClick(editor->SynEditor, Qt::Key_Return);
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_EQ(std::string(editor->SynEditor->LineText(8)), "    p.y");
    EXPECT_EQ(editor->SynEditor->LineCount(), lines) << "Enter inserted no line break";

    // Typing narrows the list; a blank accepts.
    QTest::keyClicks(editor->SynEditor, " + p.");
    ASSERT_EQ(State(editor).PopupMode, 2);
    QTest::keyClicks(editor->SynEditor, "x");
    EXPECT_EQ(bar.ScopeList->count(), 1);
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    EXPECT_EQ(State(editor).PopupMode, 0);

    // Two letters show nothing, the third opens the word list; in a comment nothing opens.
    QTest::keyClicks(editor->SynEditor, " + ma");
    EXPECT_EQ(State(editor).PopupMode, 0);
    QTest::keyClicks(editor->SynEditor, "i");
    ASSERT_EQ(State(editor).PopupMode, 3);
    EXPECT_GE(bar.ScopeList->count(), 1);
    QTest::keyClick(editor->SynEditor, Qt::Key_Left);
    EXPECT_EQ(State(editor).PopupMode, 0) << "Left closes the word list";
    QTest::keyClick(editor->SynEditor, Qt::Key_End);
    QTest::keyClicks(editor->SynEditor, "; // p.");
    EXPECT_EQ(State(editor).PopupMode, 0);
}

// A chord with Ctrl opens no list, whichever of its keys is let go last: a release whose press went to a command's
// shortcut (Ctrl+S), or reached the text with Ctrl held, offers no word and no member; a letter typed after it does.
TEST_F(CodeIntelTest, ChordsWithCtrlOpenNoList) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    ASSERT_EQ(intel.ParserState(), 1);
    const std::string file = Write("chords.cpp", "struct Point {\n    int x;\n};\nint mainly;\n"
                                                 "int main() {\n    Point p;\n    \n}\n");
    TEditorForm* editor = OpenParsed(intel, file);
    ASSERT_TRUE(editor);
    editor->SynEditor->SetCaretXY({5, 7});
    QTest::keyClicks(editor->SynEditor, "mai");
    ASSERT_EQ(State(editor).PopupMode, 3);
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    ASSERT_EQ(State(editor).PopupMode, 0);
    // Ctrl+S: the shortcut took the press; Ctrl is let go before S.
    QTest::keyRelease(editor->SynEditor, Qt::Key_Control);
    QTest::keyRelease(editor->SynEditor, Qt::Key_S);
    EXPECT_EQ(State(editor).PopupMode, 0) << "S let go after a shortcut's Ctrl+S";
    // Ctrl+Q, which the text takes as no typing, Ctrl let go first and last.
    QTest::keyPress(editor->SynEditor, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyRelease(editor->SynEditor, Qt::Key_Control);
    QTest::keyRelease(editor->SynEditor, Qt::Key_Q);
    QTest::keyClick(editor->SynEditor, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(State(editor).PopupMode, 0) << "Ctrl+Q";
    QTest::keyClicks(editor->SynEditor, "n");
    EXPECT_EQ(State(editor).PopupMode, 3) << "a letter typed after the chords";
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    // After "p." the member list: the release of "." alone (a chord's) offers no member.
    QTest::keyClicks(editor->SynEditor, "; p.");
    ASSERT_EQ(State(editor).PopupMode, 2);
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    ASSERT_EQ(State(editor).PopupMode, 0);
    QTest::keyRelease(editor->SynEditor, Qt::Key_Control);
    QTest::keyRelease(editor->SynEditor, Qt::Key_Period);
    EXPECT_EQ(State(editor).PopupMode, 0) << "the period let go after a chord";
}

// A release pairs with the press the text took as typing by the physical key (by the key code where none is named),
// once; Shift let go first changes the key a release names, not the pairing.
TEST(TypedKeys, PairsReleasesWithTypedPresses) {
    struct TKey {
        bool press;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 scanCode;
        bool typed; // a release's answer
    };
    struct TCase {
        const char* what;
        std::vector<TKey> keys;
    };
    const TCase cases[] = {
        {"a letter", {{true, Qt::Key_T, {}, 28, false}, {false, Qt::Key_T, {}, 28, true}}},
        {"one release a press",
         {{true, Qt::Key_T, {}, 28, false}, {false, Qt::Key_T, {}, 28, true}, {false, Qt::Key_T, {}, 28, false}}},
        {"Shift let go before the underscore",
         {{true, Qt::Key_Shift, Qt::ShiftModifier, 50, false},
          {true, Qt::Key_Underscore, Qt::ShiftModifier, 20, false},
          {false, Qt::Key_Shift, {}, 50, false},
          {false, Qt::Key_Minus, {}, 20, true}}},
        {"a shortcut's Ctrl+S", {{false, Qt::Key_Control, {}, 37, false}, {false, Qt::Key_S, {}, 39, false}}},
        {"a letter's release after a shortcut's",
         {{true, Qt::Key_T, {}, 28, false}, {false, Qt::Key_S, {}, 39, false}, {false, Qt::Key_T, {}, 28, true}}},
        {"Ctrl+Q in the text",
         {{true, Qt::Key_Q, Qt::ControlModifier, 24, false},
          {false, Qt::Key_Control, {}, 37, false},
          {false, Qt::Key_Q, {}, 24, false}}},
        {"no physical keys named",
         {{true, Qt::Key_T, {}, 0, false}, {false, Qt::Key_S, {}, 0, false}, {false, Qt::Key_T, {}, 0, true}}},
    };
    for (const TCase& c : cases) {
        TTypedKeys keys;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const TKey& k = c.keys[i];
            QKeyEvent event(k.press ? QEvent::KeyPress : QEvent::KeyRelease, k.key, k.modifiers, k.scanCode, 0, 0);
            if (k.press)
                keys.Pressed(event);
            else
                EXPECT_EQ(keys.Released(event), k.typed) << c.what << ", key " << i;
        }
    }
}

// A function whose result is a pointer to a function is named by its own name, not by its last parameter: in the
// symbol tree, the Functions view, the word list, the parameter hint and the jumps.
TEST_F(CodeIntelTest, AFunctionReturningAFunctionPointerIsKnownByItsName) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    ASSERT_EQ(intel.ParserState(), 1);
    const std::string file = Write("pointers.c", "static int (*pick(int keyClass))(const void*,int){ return 0; }\n"
                                                 "static void (*sym(void *p, const char *zSym))(void){ return 0; }\n"
                                                 "int main(void) {\n    pick(1);\n    \n}\n");
    TEditorForm* editor = OpenParsed(intel, file);
    ASSERT_TRUE(editor);
    TSymbolPanel* panel = intel.PanelOf(editor);
    std::vector<std::pair<std::string, int>> nodes;
    for (const TSymbolNode* node : panel->Tree.DisplayOrder())
        nodes.emplace_back(node->Text, node->ImageIndex);
    const int function = KindToImage(19);
    EXPECT_EQ(nodes,
              (std::vector<std::pair<std::string, int>>{{"pick", function}, {"sym", function}, {"main", function}}));

    TFuncViewModel functions;
    functions.ResetTree("pointers", "Macros", "Globals");
    functions.ProjectNode->Expanded = true;
    ASSERT_TRUE(functions.LoadProjectEntries(intel.Parser(), {1, [&] { return std::vector<std::string>{file}; }}));
    std::vector<std::string> globals;
    for (const auto& node : functions.GlobalsNode->Children)
        globals.push_back(node->Text + " " + std::to_string(node->ViewKind));
    EXPECT_EQ(globals, (std::vector<std::string>{"main 6", "pick 6", "sym 6"}));
    functions.ProjectOption.Release(intel.Parser());

    // Jump to Definition on the call leads to line 1.
    TScopeBar& bar = *panel->ScopeBar;
    editor->SynEditor->SetCaretXY({6, 4});
    bar.JumpToSymbol(0);
    ASSERT_EQ(host.jumps.size(), 1u);
    EXPECT_EQ(host.jumps[0].rfind(file + ":1:", 0), 0u) << host.jumps[0];

    // The word list offers the name as a function's (its text, a back quote and its image); its call shows the
    // function's own parameters.
    editor->SynEditor->SetCaretXY({5, 5});
    QTest::keyClicks(editor->SynEditor, "pic");
    ASSERT_EQ(State(editor).PopupMode, 3);
    QStringList words;
    for (int i = 0; i < bar.ScopeList->count(); ++i)
        words << bar.ScopeList->item(i)->text();
    EXPECT_TRUE(words.contains(QStringLiteral("pick`%1").arg(function))) << words.join(", ").toStdString();
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    QTest::keyClicks(editor->SynEditor, "k(");
    ASSERT_TRUE(panel->ParameterHintVisible);
    ASSERT_EQ(panel->Hints->Lines.size(), 1u);
    EXPECT_EQ(MarkedParameterLine(panel->Hints->Lines[0]), "*int keyClass*");
}

// The parameter hint typed into the edit control: two overloads right after "(", one after the comma, the
// inner call's hint and back to the outer call's, gone after the closing ")"; Escape removes it.
TEST_F(CodeIntelTest, ParameterHintFollowsTheArguments) {
    TCodeIntel& intel = Intel(QV_SYMPARSE_LIB);
    intel.HighlighterFound();
    ASSERT_EQ(intel.ParserState(), 1);
    const std::string file =
        Write("calls.cpp", "int f(int a, int b);\nint f(int a);\nint g(long v);\nint main() {\n    \n}\n");
    TEditorForm* editor = OpenParsed(intel, file);
    ASSERT_TRUE(editor);
    TSymbolPanel* panel = intel.PanelOf(editor);
    auto shown = [&] {
        QStringList out;
        for (const TParameterLine& line : panel->Hints->Lines)
            out << MarkedParameterLine(line);
        return out;
    };
    editor->SynEditor->SetCaretXY({5, 5});
    QTest::keyClicks(editor->SynEditor, "f(");
    ASSERT_TRUE(panel->ParameterHintVisible);
    EXPECT_EQ(shown(), (QStringList{"*int a, *int b", "*int a*"}));
    EXPECT_EQ(panel->Hints->ParameterHints.size(), 1u);
    QTest::keyClicks(editor->SynEditor, "1, ");
    EXPECT_EQ(shown(), (QStringList{"int a, *int b*"}));
    QTest::keyClicks(editor->SynEditor, "g(");
    EXPECT_EQ(shown(), (QStringList{"*long v*"}));
    EXPECT_EQ(panel->Hints->ParameterHints.size(), 2u);
    QTest::keyClicks(editor->SynEditor, "2)");
    EXPECT_TRUE(panel->ParameterHintVisible);
    EXPECT_EQ(shown(), (QStringList{"int a, *int b*"})) << "back to the outer call";
    EXPECT_EQ(panel->Hints->ParameterHints.size(), 1u);
    QTest::keyClicks(editor->SynEditor, ")");
    EXPECT_FALSE(panel->ParameterHintVisible);
    EXPECT_TRUE(panel->Hints->ParameterHints.empty());
    QTest::keyClicks(editor->SynEditor, "; f(");
    ASSERT_TRUE(panel->ParameterHintVisible);
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    EXPECT_FALSE(panel->ParameterHintVisible);
    EXPECT_TRUE(panel->Hints->ParameterHints.empty());
}
