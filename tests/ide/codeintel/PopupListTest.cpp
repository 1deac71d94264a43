// The editor's popup list offscreen with the real parser library: the code-template list (its keys, its
// size, its accepts and when it is refused), dragging the member list's edges, the parameter hint that the member
// list hides and an accepted member brings back, the tab that Enter types behind "{", and the list filtering
// that the scope bar shares.
#include "CodeIntel.h"
#include "CodeIntelTestHost.h"
#include "CodeTemplates.h"
#include "Completion.h"
#include "EditorForm.h"
#include "EditorOptions.h"
#include "HintText.h"
#include "ParameterHints.h"
#include "PromptService.h"
#include "ScopeBar.h"
#include "SymbolPanel.h"
#include "TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The main window's templates as the editors reach them.
class TTemplatesHost : public TCodeIntelTestHost {
public:
    TCodeTemplates* LoadedCodeTemplates() override { return &templates; }
    TCodeTemplates templates;
};

void Pump() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A mouse event on the popup panel, as the panel receives it while it holds the mouse.
void SendMouse(QWidget* panel, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), panel->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &event);
}

class PopupListTest : public ::testing::Test {
protected:
    TTempDir dir;
    TScriptedPromptService prompts;
    TPromptServiceScope scope{prompts};
    TTemplatesHost host;
    std::unique_ptr<TCodeIntel> intel;

    void SetUp() override {
        intel = std::make_unique<TCodeIntel>(host, QV_SYMPARSE_LIB);
        host.queue = intel.get();
        intel->HighlighterFound();
        ASSERT_EQ(intel->ParserState(), 1);
        host.options.MemberListContent = 127; // names, not declarations
    }
    void TearDown() override {
        for (TEditorForm* e : host.editors)
            delete e;
        host.editors.clear();
        host.queue = nullptr;
        intel.reset();
    }
    // A shown editor on the file, parsed, with its symbol panel hidden so that the text gets the width.
    TEditorForm* Open(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        std::ofstream(path) << text;
        auto* e = new TEditorForm(host);
        host.editors.push_back(e);
        e->FormCreate();
        e->SetCppSource(1);
        e->SetFileName(path);
        e->resize(800, 600);
        EXPECT_TRUE(e->LoadFile(path));
        host.active = e;
        intel->PanelOf(e)->SetSymbolPanelVisible(false);
        e->show();
        intel->WaitUntilIdle();
        Pump();
        EXPECT_NE(State(e).ParseHandle, 0);
        return e;
    }
    TScopeBar& Bar(TEditorForm* e) { return *intel->PanelOf(e)->ScopeBar; }
    TEditorIntel& State(TEditorForm* e) const { return intel->PanelOf(e)->State; }
    // The list's first rows lie whole inside its viewport, each as wide as it draws; no horizontal scroll bar.
    static void ExpectRowsShown(QListWidget* list, int rows) {
        QApplication::processEvents();
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        const QRect view = list->viewport()->rect();
        for (int i = 0; i < rows && i < list->count(); ++i) {
            const QSize drawn = list->sizeHintForIndex(list->model()->index(i, 0));
            const QRect row(list->visualItemRect(list->item(i)).topLeft(), drawn);
            EXPECT_TRUE(view.contains(row)) << "row " << i << " at " << row.x() << "," << row.y() << " " << row.width()
                                            << "x" << row.height() << " in " << view.width() << "x" << view.height();
        }
    }
    QStringList Rows(TEditorForm* e) {
        QStringList rows;
        for (int i = 0; i < Bar(e).ScopeList->count(); ++i)
            rows << Bar(e).ScopeList->item(i)->text();
        return rows;
    }
};

const char* const MembersText = "struct Point {\n    int x;\n    int move(int dx, int dy);\n};\n"
                                "int f(int a, int b);\nint main() {\n    Point p;\n    \n}\n";

// Ctrl+J's list: the names in the map's order, sized by their count; Down moves the list, Enter inserts the
// template at the caret with the caret at its mark and no line break of its own; the list is refused while it
// or the scope list is open; a read-only file gets no template.
TEST_F(PopupListTest, TemplateListInsertsTheChosenTemplateAtItsMark) {
    host.templates.Templates = {{"while", "while (|) {\n}"}, {"for", "for (;;) {\n\t|\n}"}, {"if", "if (|) {\n}"}};
    TEditorForm* editor = Open("t.cpp", "int main() {\n    \n}\n");
    TScopeBar& bar = Bar(editor);
    editor->SynEditor->SetCaretXY({5, 2});
    intel->ShowCodeTemplateList();
    ASSERT_EQ(State(editor).PopupMode, 4);
    EXPECT_FALSE(bar.ScopeListPanel->isHidden());
    EXPECT_EQ(Rows(editor), (QStringList{"for", "if", "while"}));
    EXPECT_EQ(bar.ScopeList->currentRow(), 0);
    EXPECT_EQ(bar.ScopeListPanel->height(), 3 * 16 + 10);
    const int widest = QFontMetrics(bar.ScopeList->font()).horizontalAdvance("while");
    EXPECT_EQ(bar.ScopeListPanel->width(), widest + 40);
    const QPoint caret = editor->SynEditor->viewport()->mapTo(
        bar.EditPanel, editor->SynEditor->RowColumnToPixels(editor->SynEditor->CaretXY()));
    EXPECT_EQ(bar.ScopeListPanel->pos(), QPoint(caret.x(), caret.y() + editor->SynEditor->LineHeight()));

    QTest::keyClick(editor->SynEditor, Qt::Key_Down);
    EXPECT_EQ(bar.ScopeList->currentRow(), 1);
    EXPECT_EQ(editor->SynEditor->CaretY(), 2) << "Down moved the list, not the caret";
    intel->ShowCodeTemplateList();
    EXPECT_EQ(bar.ScopeList->currentRow(), 1) << "refused while the template list is open";
    QTest::keyClick(editor->SynEditor, Qt::Key_Return);
    Pump();
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_TRUE(bar.ScopeListPanel->isHidden());
    EXPECT_EQ(std::string(editor->SynEditor->LineText(2)), "    if () {");
    EXPECT_EQ(std::string(editor->SynEditor->LineText(3)), "    }");
    EXPECT_EQ(editor->SynEditor->LineCount(), 4);
    EXPECT_EQ(editor->SynEditor->CaretXY().Char, 9);
    EXPECT_EQ(editor->SynEditor->CaretXY().Line, 2);

    // The scope list refuses it too.
    State(editor).PopupMode = 1;
    intel->ShowCodeTemplateList();
    EXPECT_EQ(State(editor).PopupMode, 1);
    EXPECT_TRUE(bar.ScopeListPanel->isHidden());
    State(editor).PopupMode = 0;

    // A file that may not be written gets no template.
    editor->SetReadOnly(true);
    intel->ShowCodeTemplateList();
    ASSERT_EQ(State(editor).PopupMode, 4);
    QTest::keyClick(editor->SynEditor, Qt::Key_Return);
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_EQ(editor->SynEditor->LineCount(), 4);
    EXPECT_EQ(std::string(editor->SynEditor->LineText(2)), "    if () {");
}

// What closes the template list: a typed character (which is typed), Left (which moves the caret), Escape, and
// every other change of the edit control (a Backspace); a double click accepts and the insertion closes it.
TEST_F(PopupListTest, TemplateListClosesOnKeysAndChangesAndAcceptsADoubleClick) {
    host.templates.Templates = {{"ab", "alpha|beta"}, {"cd", "gamma"}};
    TEditorForm* editor = Open("c.cpp", "int main() {\n    x\n}\n");
    TScopeBar& bar = Bar(editor);
    auto open = [&] {
        editor->SynEditor->SetCaretXY({6, 2});
        intel->ShowCodeTemplateList();
        ASSERT_EQ(State(editor).PopupMode, 4);
    };
    open();
    QTest::keyClicks(editor->SynEditor, ";");
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_EQ(std::string(editor->SynEditor->LineText(2)), "    x;");
    open();
    QTest::keyClick(editor->SynEditor, Qt::Key_Left);
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_EQ(editor->SynEditor->CaretX(), 5);
    open();
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_TRUE(bar.ScopeListPanel->isHidden());
    open();
    QTest::keyClick(editor->SynEditor, Qt::Key_Backspace);
    EXPECT_EQ(State(editor).PopupMode, 0) << "a change of the text closes it";
    EXPECT_EQ(std::string(editor->SynEditor->LineText(2)), "    ;");

    editor->SynEditor->SetCaretXY({6, 2});
    intel->ShowCodeTemplateList();
    ASSERT_EQ(State(editor).PopupMode, 4);
    Pump();
    const QRect row = bar.ScopeList->visualItemRect(bar.ScopeList->item(0));
    ASSERT_TRUE(bar.ScopeList->isVisible());
    ASSERT_FALSE(row.isEmpty()) << row.width() << "x" << row.height();
    // A double click is a click and then the second press.
    QTest::mouseClick(bar.ScopeList->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(State(editor).PopupMode, 4) << "a click only selects";
    EXPECT_EQ(editor->focusWidget(), editor->SynEditor) << "and gives the text the focus";
    QTest::mouseDClick(bar.ScopeList->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(std::string(editor->SynEditor->LineText(2)), "    ;alphabeta");
    EXPECT_EQ(editor->SynEditor->CaretX(), 11);
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_EQ(editor->focusWidget(), editor->SynEditor);
}

// Twelve templates make a list ten rows high; none an empty list ten pixels high; an open member list gives way
// to the template list.
TEST_F(PopupListTest, TemplateListSizesAndReplacesAMemberList) {
    for (int i = 0; i < 12; ++i)
        host.templates.Templates["t" + std::to_string(10 + i)] = "x";
    TEditorForm* editor = Open("m.cpp", MembersText);
    TScopeBar& bar = Bar(editor);
    editor->SynEditor->SetCaretXY({5, 8});
    QTest::keyClicks(editor->SynEditor, "p.");
    ASSERT_EQ(State(editor).PopupMode, 2);
    intel->ShowCodeTemplateList();
    EXPECT_EQ(State(editor).PopupMode, 4);
    EXPECT_EQ(bar.ScopeList->count(), 12);
    ExpectRowsShown(bar.ScopeList, 10);
    EXPECT_TRUE(bar.ScopeList->verticalScrollBar()->isVisible());
    EXPECT_FALSE(bar.ScopeList->visualItemRect(bar.ScopeList->item(10)).intersects(bar.ScopeList->viewport()->rect()))
        << "ten rows, no more";
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    host.templates.Templates.clear();
    intel->ShowCodeTemplateList();
    EXPECT_EQ(State(editor).PopupMode, 4);
    EXPECT_EQ(bar.ScopeList->count(), 0);
    EXPECT_EQ(bar.ScopeListPanel->height(), 10);
    QTest::keyClick(editor->SynEditor, Qt::Key_Return);
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_EQ(std::string(editor->SynEditor->LineText(8)), "    p.") << "an empty list inserts nothing";
}

// The word list opens big enough for its rows and their text, also for a single short word: no scroll bar takes
// the place of the rows.
TEST_F(PopupListTest, WordListShowsItsRowsAndTheirText) {
    TEditorForm* editor = Open("w.c", "int twice(int x);\nint tw_a, tw_b, tw_c;\nint main() {\n    \n}\n");
    TScopeBar& bar = Bar(editor);
    editor->SynEditor->SetCaretXY({5, 4});
    QTest::keyClicks(editor->SynEditor, "twi");
    ASSERT_EQ(State(editor).PopupMode, 3);
    ASSERT_EQ(Rows(editor), QStringList{"twice`14"}) << "the prototype's image";
    ExpectRowsShown(bar.ScopeList, 1);
    EXPECT_FALSE(bar.ScopeList->verticalScrollBar()->isVisible());
    // Fewer letters, more rows.
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    QTest::keyClick(editor->SynEditor, Qt::Key_Backspace);
    QTest::keyClicks(editor->SynEditor, "_");
    ASSERT_EQ(State(editor).PopupMode, 3);
    ASSERT_EQ(bar.ScopeList->count(), 3);
    ExpectRowsShown(bar.ScopeList, 3);
    EXPECT_FALSE(bar.ScopeList->verticalScrollBar()->isVisible());
}

// The member list's right edge dragged to x = 250 makes it 253 wide and the bottom edge to y = 150 153 high; the
// options keep both and the next member list opens with them. Other lists ignore the mouse on their panel.
TEST_F(PopupListTest, DraggingTheMemberListsEdgesStoresItsSize) {
    host.templates.Templates = {{"if", "if (|) {\n}"}};
    TEditorForm* editor = Open("r.cpp", MembersText);
    TScopeBar& bar = Bar(editor);
    QWidget* panel = bar.ScopeListPanel;
    TCompletion& completion = *intel->PanelOf(editor)->Completion;
    editor->SynEditor->SetCaretXY({5, 8});
    QTest::keyClicks(editor->SynEditor, "p.");
    ASSERT_EQ(State(editor).PopupMode, 2);
    ASSERT_EQ(panel->size(), QSize(300, 200));
    EXPECT_EQ(panel->layout()->contentsMargins().right(), 5) << "the edges stay free of the list";

    SendMouse(panel, QEvent::MouseMove, {298, 20}, Qt::NoButton);
    EXPECT_EQ(panel->cursor().shape(), Qt::SizeHorCursor);
    SendMouse(panel, QEvent::MouseMove, {100, 197}, Qt::NoButton);
    EXPECT_EQ(panel->cursor().shape(), Qt::SizeVerCursor);
    SendMouse(panel, QEvent::MouseMove, {100, 20}, Qt::NoButton);
    EXPECT_EQ(panel->cursor().shape(), Qt::ArrowCursor);

    SendMouse(panel, QEvent::MouseButtonPress, {297, 20}, Qt::LeftButton);
    EXPECT_EQ(completion.PopupResizeEdge, 1);
    SendMouse(panel, QEvent::MouseMove, {250, 20}, Qt::LeftButton);
    EXPECT_EQ(panel->width(), 253);
    EXPECT_EQ(host.options.MemberListWidth, 253);
    SendMouse(panel, QEvent::MouseButtonRelease, {250, 20}, Qt::NoButton);
    EXPECT_EQ(completion.PopupResizeEdge, 0);
    SendMouse(panel, QEvent::MouseButtonPress, {100, 198}, Qt::LeftButton);
    EXPECT_EQ(completion.PopupResizeEdge, 2);
    SendMouse(panel, QEvent::MouseMove, {100, 150}, Qt::LeftButton);
    SendMouse(panel, QEvent::MouseButtonRelease, {100, 150}, Qt::NoButton);
    EXPECT_EQ(panel->height(), 153);
    EXPECT_EQ(host.options.MemberListHeight, 153);
    EXPECT_EQ(host.options.MemberListWidth, 253);
    SendMouse(panel, QEvent::MouseButtonPress, {100, 20}, Qt::LeftButton);
    EXPECT_EQ(completion.PopupResizeEdge, 0) << "inside the list's area nothing is dragged";
    SendMouse(panel, QEvent::MouseButtonRelease, {100, 20}, Qt::NoButton);

    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);
    QTest::keyClicks(editor->SynEditor, "x; p.");
    ASSERT_EQ(State(editor).PopupMode, 2);
    EXPECT_EQ(panel->size(), QSize(253, 153));
    QTest::keyClick(editor->SynEditor, Qt::Key_Escape);

    intel->ShowCodeTemplateList();
    ASSERT_EQ(State(editor).PopupMode, 4);
    EXPECT_EQ(panel->layout()->contentsMargins().right(), 1);
    const QSize size = panel->size();
    SendMouse(panel, QEvent::MouseButtonPress, {size.width() - 1, 5}, Qt::LeftButton);
    SendMouse(panel, QEvent::MouseMove, {250, 5}, Qt::LeftButton);
    SendMouse(panel, QEvent::MouseButtonRelease, {250, 5}, Qt::NoButton);
    EXPECT_EQ(completion.PopupResizeEdge, 0);
    EXPECT_EQ(panel->size(), size);
    EXPECT_EQ(host.options.MemberListWidth, 253);
}

// The member list hides the parameter hint and keeps its call; accepting a member brings the hint back, and an
// accepted member function opens its own hint with the caret between its parentheses.
TEST_F(PopupListTest, MemberListHidesTheHintAndAnAcceptedFunctionShowsIts) {
    TEditorForm* editor = Open("h.cpp", MembersText);
    TSymbolPanel& panel = *intel->PanelOf(editor);
    auto shown = [&] {
        QStringList out;
        for (const TParameterLine& line : panel.Hints->Lines)
            out << MarkedParameterLine(line);
        return out;
    };
    editor->SynEditor->SetCaretXY({5, 8});
    QTest::keyClicks(editor->SynEditor, "f(");
    ASSERT_TRUE(panel.ParameterHintVisible);
    QTest::keyClicks(editor->SynEditor, "p.");
    ASSERT_EQ(State(editor).PopupMode, 2);
    EXPECT_FALSE(panel.ParameterHintVisible) << "no hint under the list";
    EXPECT_EQ(panel.Hints->ParameterHints.size(), 1u) << "the call stays";
    QTest::keyClicks(editor->SynEditor, "x");
    QTest::keyClick(editor->SynEditor, Qt::Key_Return);
    EXPECT_EQ(std::string(editor->SynEditor->LineText(8)), "    f(p.x");
    ASSERT_TRUE(panel.ParameterHintVisible);
    EXPECT_EQ(shown(), (QStringList{"*int a, *int b"}));
    EXPECT_EQ(panel.Hints->ParameterHints.size(), 1u);

    QTest::keyClicks(editor->SynEditor, ", p.mo");
    ASSERT_EQ(State(editor).PopupMode, 2);
    QTest::keyClick(editor->SynEditor, Qt::Key_Return);
    EXPECT_EQ(std::string(editor->SynEditor->LineText(8)), "    f(p.x, p.move()");
    EXPECT_EQ(editor->SynEditor->CaretX(), 19) << "between the parentheses";
    ASSERT_TRUE(panel.ParameterHintVisible);
    EXPECT_EQ(shown(), (QStringList{"*int dx, *int dy"}));
    EXPECT_EQ(panel.Hints->ParameterHints.size(), 2u);
    QTest::keyClicks(editor->SynEditor, "1, 2");
    QTest::keyClick(editor->SynEditor, Qt::Key_End);
    EXPECT_EQ(shown(), (QStringList{"int a, *int b*"})) << "back to the outer call";
    EXPECT_EQ(panel.Hints->ParameterHints.size(), 1u);
}

// Enter at the end of a line whose last character is "{" leaves the caret on the new line after a tab; a "{"
// followed by other text does not, and neither does an Enter that accepts from the member list.
TEST_F(PopupListTest, EnterBehindABraceTypesATab) {
    TEditorForm* editor = Open("e.cpp", "struct Point { int x; };\nint main() {\n    Point p;\n    p{\n    if (1) {\n"
                                        "    int a = { 1 };\n}\n");
    TSynEdit& edit = *editor->SynEditor;
    edit.SetCaretXY({6, 4}); // "    p|{"
    QTest::keyClicks(&edit, ".");
    ASSERT_EQ(State(editor).PopupMode, 2);
    QTest::keyClick(&edit, Qt::Key_Return);
    Pump();
    EXPECT_EQ(std::string(edit.LineText(4)), "    p.x{") << "the accepting Enter types no tab";
    EXPECT_EQ(edit.LineCount(), 7);

    edit.SetCaretXY({13, 2});
    QTest::keyClick(&edit, Qt::Key_Return);
    Pump();
    EXPECT_EQ(std::string(edit.LineText(3)), "\t");
    EXPECT_EQ(edit.CaretX(), 2);
    EXPECT_EQ(edit.CaretY(), 3);
    edit.SetCaretXY({13, 6});
    QTest::keyClick(&edit, Qt::Key_Return);
    Pump();
    EXPECT_EQ(std::string(edit.LineText(7)), "    \t") << "the tab follows the line's own indentation";
    const int lines = edit.LineCount();
    edit.SetCaretXY({13, 6});
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(edit.LineCount(), lines) << "Ctrl+Enter breaks no line";
    EXPECT_EQ(std::string(edit.LineText(6)), "    if (1) {") << "and gets no tab";
    edit.SetCaretXY({19, 8});
    ASSERT_EQ(std::string(edit.LineText(8)), "    int a = { 1 };");
    QTest::keyClick(&edit, Qt::Key_Return);
    Pump();
    EXPECT_EQ(std::string(edit.LineText(9)), "    ");
}

// The shared filtering: the filter int keeps Point and print (containment without regard to case) and drops float,
// in source order, over a list that had more rows; the rows' entries follow; measuring takes the widest entry,
// its first run of tabs as four blanks each, and never less than the scope combo's width.
TEST_F(PopupListTest, FilterListReusesRowsAndMeasuresTheScopeList) {
    TEditorForm* editor = Open("f.cpp", "int a;\n");
    TScopeBar& bar = Bar(editor);
    QListWidget list;
    for (int i = 0; i < 5; ++i)
        list.addItem("old " + QString::number(i));
    const std::vector<TScopeItem> source = {{"5Point", 11}, {"5float", 12}, {"6\t\tprint", 13}};
    bar.FilterList(&list, source, true, "int");
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), "5Point");
    EXPECT_EQ(list.item(1)->text(), "6\t\tprint");
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toLongLong(), 13);
    const QFontMetrics metrics(list.font());
    const int widest = std::max(metrics.horizontalAdvance("5Point"), metrics.horizontalAdvance("6        print"));
    EXPECT_EQ(bar.ScopeListWidth, std::max(bar.ScopeEdit->width(), widest) + 20);

    bar.FilterList(&list, source, false, "");
    ASSERT_EQ(list.count(), 3) << "an empty filter copies every entry";
    EXPECT_EQ(list.item(1)->text(), "5float");
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).toLongLong(), 12);
    bar.FilterList(&list, source, false, "zz");
    EXPECT_EQ(list.count(), 0);
}

// A vertical scroll closes the member and the word list; moving the caret left of where the member list opened
// closes it too, while typing on keeps it.
TEST_F(PopupListTest, AScrollOrTheCaretBeforeTheListsStartClosesIt) {
    TEditorForm* editor = Open("s.cpp", MembersText);
    TSynEdit& edit = *editor->SynEditor;
    edit.SetCaretXY({5, 8});
    QTest::keyClicks(&edit, "p.");
    ASSERT_EQ(State(editor).PopupMode, 2);
    edit.SetTopLine(2);
    EXPECT_EQ(State(editor).PopupMode, 0);
    EXPECT_TRUE(Bar(editor).ScopeListPanel->isHidden());
    edit.SetTopLine(1);
    QTest::keyClicks(&edit, "m");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, ".");
    ASSERT_EQ(State(editor).PopupMode, 2);
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(State(editor).PopupMode, 2);
    edit.SetCaretXY({6, 8});
    EXPECT_EQ(State(editor).PopupMode, 0) << "the caret went before the list's start";

    edit.SetCaretXY({1, 9});
    QTest::keyClicks(&edit, "mai");
    ASSERT_EQ(State(editor).PopupMode, 3);
    edit.SetCaretXY({1, 9});
    EXPECT_EQ(State(editor).PopupMode, 3) << "the word list stays while the view does";
    edit.SetTopLine(2);
    EXPECT_EQ(State(editor).PopupMode, 0);
}

} // namespace
