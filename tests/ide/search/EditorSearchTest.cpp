// Search and replace in editors, offscreen: the dialogs' stand-ins and the real dialogs, scripted prompts, one
// Undo of Replace All, the confirmation dialog's placement and the routing of the Search commands.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "Action.h"
#include "ConfirmReplaceDialog.h"
#include "EditorForm.h"
#include "EditorSearch.h"
#include "EditorSearchCommands.h"
#include "EditorWindowsTest.h"
#include "FileCommands.h"
#include "FindInFilesForm.h"
#include "HistoryField.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "RegexLibrary.h"
#include "SearchEscapes.h"
#include "SearchTextForm.h"
#include "SynUtf8.h"
#include "Wiring.h"

namespace {

class EditorSearchTest : public TEditorWindowsTest {
protected:
    TEditorSearchCommands* searchCommands = nullptr;
    std::deque<int> answers;
    std::vector<std::string> asked;

    void SetUp() override {
        TEditorWindowsTest::SetUp();
        SharedSearch() = TSharedSearch{};
        SetRegexLibraryFile(QV_RXMATCH);
        CreateMainForm();
        searchCommands = Subsystems(*form).EditorSearch;
        searchCommands->ConfirmReplaceDialog = [this](const std::string& prompt) {
            asked.push_back(prompt);
            const int a = answers.empty() ? 2 : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return a;
        };
        ShowMainForm();
    }
    void TearDown() override {
        TEditorWindowsTest::TearDown();
        FreeRegexLibrary();
    }
    // A new file of text, open and active.
    TEditorForm* OpenText(const std::string& text) {
        const std::string path = dir / ("f" + std::to_string(++count) + ".txt");
        std::ofstream(path, std::ios::binary) << text;
        return Open(path);
    }
    // The dialog accepted with these settings (the replace text as typed).
    void Dialog(const std::string& search, TSearchOptions options, const std::string& typedReplace = {}) {
        searchCommands->SearchDialog = [=](bool, TSearchDialogValues& v, std::string& typed) {
            v.SearchText = search;
            v.Options = options;
            typed = typedReplace;
            return true;
        };
    }
    int count = 0;
};

TEST_F(EditorSearchTest, RoutingAndTheSharedSearchText) {
    for (const char* name : {"act_FindMenu", "act_FindNextMenu", "act_FindPreviousMenu", "act_ReplaceMenu"})
        EXPECT_FALSE(Enabled(name)) << name;
    TEditorForm* e = OpenText("one two one\n");
    EXPECT_TRUE(Enabled("act_FindMenu"));
    EXPECT_FALSE(Enabled("act_FindNextMenu"));
    Dialog("one", {});
    form->Action("act_FindMenu")->Execute();
    EXPECT_EQ(e->SynEditor->SelText(), "one");
    EXPECT_EQ(e->GetCaretXY(), QPoint(4, 1));
    // The text is shared: a fresh editor may go on at once.
    TEditorForm* other = OpenText("x one\n");
    EXPECT_TRUE(Enabled("act_FindNextMenu"));
    form->Action("act_FindNextMenu")->Execute();
    EXPECT_EQ(other->GetCaretXY(), QPoint(6, 1));
    // No wrap-around: the not-found message, the selection collapsed.
    form->Action("act_FindNextMenu")->Execute();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Search string \"one\" not found.");
    EXPECT_FALSE(other->SynEditor->SelAvail());
    // A selection becomes the search text of Find Next.
    other->SynEditor->SetCaretAndSelection({2, 1}, {1, 1}, {2, 1});
    form->Action("act_FindNextMenu")->Execute();
    EXPECT_EQ(SharedSearch().SearchText, "x");
    e->SetReadOnly(true);
    files->BringEditorToFront(e);
    EXPECT_FALSE(Enabled("act_ReplaceMenu"));
}

TEST_F(EditorSearchTest, PromptedRegexReplaceAndOneUndoOfReplaceAll) {
    TEditorForm* e = OpenText("a1 a22 a333 a4\n");
    TSearchOptions regex;
    regex.RegularExpressions = true;
    Dialog("a\\N+", regex, "<$THIS$>");
    // Yes, No, Yes to all: each prompt names its own occurrence; inserted text is never offered again.
    answers = {6, 7, 10};
    form->Action("act_ReplaceMenu")->Execute();
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Replace this occurence of \"a1\"?", "Replace this occurence of \"a22\"?",
                                        "Replace this occurence of \"a333\"?"}));
    EXPECT_EQ(e->SynEditor->LineText(1), "<a1> a22 <a333> <a4>");
    EXPECT_TRUE(prompts.shown.empty());
    // Replace All is one undo step.
    e->SynEditor->Undo();
    EXPECT_EQ(e->SynEditor->LineText(1), "<a1> a22 a333 a4");
    // Yes on every prompt ends with the not-found message and replaces each once.
    e->SynEditor->SetText("b1 b2\n");
    Dialog("b\\N", regex, "[$THIS$]");
    answers = {6, 6};
    asked.clear();
    form->Action("act_ReplaceMenu")->Execute();
    EXPECT_EQ(e->SynEditor->LineText(1), "[b1] [b2]");
    EXPECT_EQ(asked.size(), 2u);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Search string \"b\\N\" not found.");
}

// The question names a match as the document holds it: the CR that "$" makes a match end with begins its line's break,
// which stays. Backward, "Yes" to each goes on in the text as it was matched, also where each edit marks the editor's
// text stale: the CR of a break whose LF was replaced is still offered, as forward.
TEST_F(EditorSearchTest, TheQuestionNamesTheMatchAsTheDocumentHoldsIt) {
    TEditorForm* e = OpenText("ab\nab\n");
    TSearchOptions regex;
    regex.RegularExpressions = true;
    Dialog("b$", regex, "Z");
    answers = {6, 6};
    // As the menu and the tool button reach it.
    TAction* replace = form->Action("act_ReplaceMenu");
    replace->Update();
    ASSERT_TRUE(replace->isEnabled());
    replace->trigger();
    EXPECT_EQ(asked,
              (std::vector<std::string>{"Replace this occurence of \"b\"?", "Replace this occurence of \"b\"?"}));
    EXPECT_EQ(e->SynEditor->Text(), "aZ\r\naZ\r\n");
    for (bool backward : {false, true}) {
        SCOPED_TRACE(backward ? "backward" : "forward");
        e->SynEditor->SetText("ab\ncd\n");
        regex.Backward = backward;
        Dialog("\\s", regex, "Z");
        answers = {6, 6, 6, 6, 2};
        asked.clear();
        replace->trigger();
        EXPECT_EQ(e->SynEditor->Text(), "abZZcdZZ\r\n");
        EXPECT_EQ(asked.size(), 4u);
    }
}

TEST_F(EditorSearchTest, AMatchLimitIsReportedInsteadOfNotFound) {
    TEditorForm* e = OpenText("x!\n" + std::string(32, 'a') + "!\n");
    TSearchOptions regex;
    regex.RegularExpressions = true;
    Dialog("(a+)+$|!", regex);
    form->Action("act_FindMenu")->Execute();
    EXPECT_EQ(e->GetCaretXY(), QPoint(3, 1));
    form->Action("act_FindNextMenu")->Execute();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "The regular expression \"(a+)+$|!\" reached the matching limit at line 2; the search stopped there.");
}

TEST_F(EditorSearchTest, PlainReplaceLineBreaksAndSelfReplacement) {
    TEditorForm* e = OpenText("k k\nk\n");
    Dialog("k", {}, "a\\nb");
    answers = {10};
    form->Action("act_ReplaceMenu")->Execute();
    EXPECT_EQ(e->SynEditor->Text(), "a\r\nb a\r\nb\r\na\r\nb\r\n");
    // Replacing a text by itself asks nothing and reports nothing.
    asked.clear();
    Dialog("b", {}, "b");
    form->Action("act_ReplaceMenu")->Execute();
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(EditorSearchTest, AnotherCompileBetweenIsUndoneBeforeFindNext) {
    TEditorForm* e = OpenText("foo bar foo\n");
    TSearchOptions regex;
    regex.RegularExpressions = true;
    Dialog("fo+", regex);
    form->Action("act_FindMenu")->Execute();
    EXPECT_EQ(e->GetCaretXY(), QPoint(4, 1));
    // A Find in Files check compiles its own pattern on the main thread.
    ASSERT_TRUE(CompileRegexPattern("bar", true));
    form->Action("act_FindNextMenu")->Execute();
    EXPECT_EQ(e->SynEditor->SelText(), "foo");
    EXPECT_EQ(e->GetCaretXY(), QPoint(12, 1));
}

TEST_F(EditorSearchTest, TheRealDialogRefusesABadPatternAndStaysOpen) {
    TEditorForm* e = OpenText("x\n");
    TSearchTextForm dialog(e, (dir / "install"));
    TSearchDialogValues v;
    v.SearchText = "(";
    v.Options.RegularExpressions = true;
    dialog.SetValues(v);
    EXPECT_FALSE(dialog.cbSearchWholeWords->isEnabled());
    prompts.Answer(IDOK);
    dialog.accept();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text.rfind("Invalid regular expression: \n\n", 0), 0u);
    EXPECT_EQ(dialog.result(), 0);
    // The hint menu inserts at the caret and ticks the box.
    dialog.cbRegularExpressions->setChecked(false);
    dialog.cbSearchText->SetText("ab");
    dialog.cbSearchText->Edit()->setCursorPosition(1);
    for (QAction* a : dialog.popmenu_SearchHint->actions())
        if (a->objectName() == "menu_CharacterNotinRange")
            a->trigger();
    EXPECT_EQ(dialog.cbSearchText->Text(), "a[^]b");
    EXPECT_EQ(dialog.cbSearchText->Edit()->cursorPosition(), 3);
    EXPECT_TRUE(dialog.cbRegularExpressions->isChecked());
    // A good pattern closes it and heads the history.
    dialog.cbSearchText->SetText("a+");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Values().SearchTextHistory, "a+");
    EXPECT_EQ(dialog.Values().Pattern, "a+");
}

// The shared settings of an accepted dialog for search (a regular expression when regex) and replace.
void AcceptSearch(const std::string& search, const std::string& replace, bool regex) {
    TSharedSearch& shared = SharedSearch();
    shared = TSharedSearch{};
    shared.SearchText = search;
    shared.ReplaceText = replace;
    shared.Options.RegularExpressions = regex;
    shared.Options.CaseSensitive = true;
    if (regex) {
        shared.AcceptedPattern = search;
        shared.AcceptedCaseSensitive = true;
        ASSERT_TRUE(CompileRegexPattern(search, true));
        shared.AcceptedCompile = RegexCompileCount();
    }
}

// Replace All and saving change only the matches: line ends, the encoding and a byte-order mark come back as the
// file had them, in texts larger than the pieces a save writes.
TEST(EditorSearchLibraryTest, ReplaceAllAndSaveKeepEveryOtherByte) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    struct TCase {
        const char* name;
        bool bom;
        std::string head;                  // the bytes in the file before the number of each line
        std::string replace, replaceBytes; // as typed, and in the file
        std::string end;
    };
    const std::vector<TCase> cases = {
        {"CR LF", false, "line ", "B", "B", "\r\n"},
        {"LF", false, "line ", "B", "B", "\n"},
        {"Latin-1", false, "caf\xE9 ", "\xC3\xA4", "\xE4", "\r\n"},
        {"UTF-8 with a byte-order mark", true, "caf\xC3\xA9 \xE2\x82\xAC ", "\xC3\xA4", "\xC3\xA4", "\n"},
    };
    TTempDir dir;
    for (const TCase& c : cases)
        for (const bool regex : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (regex ? " regex" : " plain"));
            std::string before = c.bom ? "\xEF\xBB\xBF" : "", after = before;
            constexpr int lines = 150000; // about 2 MB: pieces of a megabyte
            for (int i = 0; i < lines; ++i) {
                const std::string line = c.head + std::to_string(i) + " ";
                before += line + (i % 7 ? "" : "AAA x") + c.end;
                after += line + (i % 7 ? "" : c.replaceBytes + " x") + c.end;
            }
            before += "last AAA"; // no line end
            after += "last " + c.replaceBytes;
            TSynEditModel model;
            ASSERT_TRUE(model.LoadFromFile(dir.Write("in.txt", before)));
            AcceptSearch(regex ? "A+" : "AAA", c.replace, regex);
            TEditorSearch search(model, &model);
            search.AskReplace = [](const std::string&, const std::string&, int, int) { return raReplaceAll; };
            search.SearchAfterDialog(true);
            EXPECT_EQ(search.Replaced, lines / 7 + 2);
            ASSERT_TRUE(model.SaveToFile(dir / "out.txt"));
            EXPECT_TRUE(ReadAllBytes(dir / "out.txt") == after);
        }
    FreeRegexLibrary();
}

// Regular-expression Replace All puts a line's replacements in as one edit: the same text as one by one, forward and
// backward, with matches that span lines, empty matches, inserted line breaks and "$THIS$"; the caret behind the last
// replacement, and one Undo.
TEST(EditorSearchLibraryTest, RegexReplaceAllByLines) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    const std::string text = "ab ab\nb ab\n\nxab";
    struct {
        const char* what;
        std::string search, replace;
        bool backward;
        std::string expected;
        TBufferCoord caret;
    } cases[] = {
        {"forward", "a", "<$THIS$>", false, "<a>b <a>b\r\nb <a>b\r\n\r\nx<a>b\r\n", {5, 4}},
        {"backward", "a", "<$THIS$>", true, "<a>b <a>b\r\nb <a>b\r\n\r\nx<a>b\r\n", {4, 1}},
        {"a match over a line end", "b\r\nb", "-", false, "ab a- ab\r\n\r\nxab\r\n", {6, 1}},
        {"a match over a line end, backward", "b\r\nb", "-", true, "ab a- ab\r\n\r\nxab\r\n", {6, 1}},
        {"inserted line breaks", "b ", "B\n", false, "aB\r\nab\r\nB\r\nab\r\n\r\nxab\r\n", {1, 4}},
        {"inserted line breaks, backward", "b ", "B\n", true, "aB\r\nab\r\nB\r\nab\r\n\r\nxab\r\n", {1, 2}},
        {"empty matches", "x*", "_", false, "_a_b_ _a_b_\r\n_b_ _a_b_\r\n_\r\n__a_b_\r\n", {7, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSynEditModel model;
        model.SetText(text);
        AcceptSearch(c.search, c.replace, true);
        SharedSearch().Options.Backward = c.backward;
        if (c.backward)
            model.SetCaretXY({4, 4});
        TEditorSearch search(model, &model);
        search.AskReplace = [](const std::string&, const std::string&, int, int) { return raReplaceAll; };
        search.SearchAfterDialog(true);
        EXPECT_EQ(model.Text(), c.expected);
        EXPECT_EQ(model.CaretXY(), c.caret);
        model.Undo();
        EXPECT_EQ(model.Text(), "ab ab\r\nb ab\r\n\r\nxab\r\n");
    }
    FreeRegexLibrary();
}

// "Selected text only" over a column block: the expression runs over the block's columns of each of its lines, as
// the plain search does, whichever corner the block was drawn from; a block that covers no character finds nothing.
TEST(EditorSearchLibraryTest, RegexSelectedOnlyKeepsToTheColumnsOfABlock) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    struct {
        const char* what;
        std::string text;
        TBufferCoord anchor, caret; // the block drawn from the one to the other, tab width 4
        std::string search, replace, expected;
        int replaced;
    } cases[] = {
        // Line 3's tab fills columns 3 and 4, and its c at 5 is outside, as are the X of lines 2 and 4.
        {"lines and a tab outside",
         "abcd\nXbcd\nab\tcd\nXbcd",
         {2, 1},
         {4, 3},
         "X|b|c",
         "Y",
         "aYYd\r\nXYYd\r\naY\tcd\r\nXbcd\r\n",
         5},
        {"drawn down and left", "ab\nab", {3, 1}, {1, 2}, "b", "Z", "aZ\r\naZ\r\n", 2},
        {"drawn up and right", "ab\nab", {1, 2}, {3, 1}, "b", "Z", "aZ\r\naZ\r\n", 2},
        {"right of the line's end", "abc", {5, 1}, {7, 1}, "b", "Z", "abc\r\n", 0},
        {"a match of the text that starts left of it", "aaab", {2, 1}, {5, 1}, "aa", "Z", "aZb\r\n", 1},
        {"a longer match of the text", "foobar x", {3, 1}, {7, 1}, "[a-z]+", "Z", "foZ x\r\n", 1},
        // "$" as the dialog compiles it: the line's CR is in a block that reaches past the line's end.
        {"a line end inside it", "ab\nabc\nb", {2, 1}, {6, 3}, "b\\r$", "Z", "aZ\r\nabc\r\nb\r\n", 1},
    };
    for (const auto& c : cases)
        for (bool backward : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (backward ? ", backward" : ""));
            TSynEditModel model;
            model.SetText(c.text);
            model.SetTabWidth(4);
            model.SetSelectionMode(TSynSelectionMode::smColumn);
            model.SetCaretAndSelection(c.caret, c.anchor, c.caret);
            AcceptSearch(c.search, c.replace, true);
            SharedSearch().Options.SelectedOnly = true;
            SharedSearch().Options.Backward = backward;
            TEditorSearch search(model, &model);
            bool notFound = false;
            search.ShowNotFound = [&](const std::string&) { notFound = true; };
            search.AskReplace = [](const std::string&, const std::string&, int, int) { return raReplaceAll; };
            search.SearchAfterDialog(true);
            EXPECT_EQ(model.Text(), c.expected);
            EXPECT_EQ(search.Replaced, c.replaced);
            EXPECT_EQ(notFound, c.replaced == 0);
        }
    FreeRegexLibrary();
}

// Replace All gives what answering "Yes" to each match gives, forward and backward, and no line that the
// replacements do not make. A CR alone inside a line stays a character; a match that ends in its line's CR (the
// dialog makes "$" match it) replaces up to the line's end, whose break stays, and "$THIS$" is the match's text as the
// document holds it.
TEST(EditorSearchLibraryTest, RegexReplaceAllGivesWhatYesToEachGives) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    std::string lines, replacedLines;
    for (int i = 0; i < 1000; ++i) {
        lines += "a\n";
        replacedLines += "Zaz\r\n";
    }
    struct {
        const char* what;
        std::string file, search, replace, expected;
        int replaced;
    } cases[] = {
        {"a CR alone between matches", "(x)\r(x)\nab (x) cd\n", "\\(x\\)", "Y", "Y\rY\r\nab Y cd\r\n", 3},
        {"$THIS$ of a match at a line's end", "ab\nab\nab\n", "b$", "<$THIS$>", "a<b>\r\na<b>\r\na<b>\r\n", 3},
        {"whole lines", lines, "^a$", "Z$THIS$z", replacedLines, 1000},
        {"the line ends", "ab\ncd\n", "$", ";", "ab;\r\ncd;\r\n", 2},
        {"a match over a line break", "ab\ncd\n", "b\\r\\nc", "[$THIS$]", "a[b\r\nc]d\r\n", 1},
        // Single characters of the line breaks: the CR of a break and its LF are each a match; a replaced CR goes in
        // before the break, which stays, a replaced LF takes the break's place (the last line's keeps its break). A
        // file without a last break has no LF there, only the CR that stands for the line's end.
        {"each blank of the line breaks", "ab\ncd\n", "\\s", "Z", "abZZcdZZ\r\n", 4},
        {"every character but one", "ab\ncd\n", "[^a]", "Z", "aZZZZZZZ\r\n", 7},
        {"the line breaks of a file without a last one", "ab\ncd", "\\n", "Z", "abZcd\r\n", 1},
        {"each blank of a file without a last break", "ab\ncd", "\\s", "Z", "abZZcdZ\r\n", 3},
        {"$ after a CR that ends a line's text", "ab\r\r\ncd\n", "$", ";", "ab;;\r\ncd;\r\n", 3},
    };
    TTempDir dir;
    for (const auto& c : cases)
        for (bool backward : {false, true})
            for (bool yesToEach : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (backward ? ", backward" : "") + (yesToEach ? ", Yes to each" : ""));
                TSynEditModel model;
                ASSERT_TRUE(model.LoadFromFile(dir.Write("in.txt", c.file)));
                const std::string loaded = model.Text();
                AcceptSearch(ExpandSearchPattern(c.search, true), c.replace, true);
                SharedSearch().Options.Backward = backward;
                TEditorSearch search(model, &model);
                search.ShowNotFound = [](const std::string&) {};
                int asked = 0;
                search.AskReplace = [&](const std::string&, const std::string&, int, int) {
                    // A run that offers more matches than there are is cut short.
                    return ++asked > c.replaced + 1 ? raCancel : yesToEach ? raReplace : raReplaceAll;
                };
                search.SearchAfterDialog(true);
                EXPECT_EQ(model.Text(), c.expected);
                EXPECT_EQ(search.Replaced, c.replaced);
                while (model.CanUndo())
                    model.Undo();
                EXPECT_EQ(model.Text(), loaded);
            }
    FreeRegexLibrary();
}

namespace {

// Ends the program with a message naming the run under way when runs have stopped coming for a ceiling that only a
// hang reaches: a replace that offers one match again and again, skipping it each time, spins without a callback, so
// nothing inside the run could stop it, and the suite would wait for good.
class TRunWatchdog {
public:
    TRunWatchdog() {
        thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            for (int seen = 0; !finished; seen = started) {
                if (!wake.wait_for(lock, std::chrono::seconds(60), [&] { return finished; }) && started == seen) {
                    std::fprintf(stderr, "The run did not end: %s\n", what.c_str());
                    std::fflush(stderr);
                    std::_Exit(1);
                }
            }
        });
    }
    ~TRunWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        wake.notify_one();
        thread.join();
    }
    TRunWatchdog(const TRunWatchdog&) = delete;
    TRunWatchdog& operator=(const TRunWatchdog&) = delete;
    // A run begins.
    void Start(std::string run) {
        std::lock_guard<std::mutex> lock(mutex);
        what = std::move(run);
        ++started;
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    std::string what;
    int started = 0;
    bool finished = false;
    std::thread thread;
};

std::string Visible(std::string_view s) {
    std::string out;
    for (char c : s)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// The accepted replace over model, Replace All or Yes to each, in the direction the options hold, under the watchdog.
// A run that offers a match again and again is cut short: no text here has that many.
void RunReplace(TSynEditModel& model, bool yesToEach, TRunWatchdog& watchdog, const std::string& run) {
    TEditorSearch search(model, &model);
    search.ShowNotFound = [](const std::string&) {};
    int asked = 0;
    search.AskReplace = [&](const std::string&, const std::string&, int, int) {
        if (++asked > 100) {
            ADD_FAILURE() << "asked " << asked << " times";
            return raCancel;
        }
        return yesToEach ? raReplace : raReplaceAll;
    };
    watchdog.Start(run);
    search.SearchAfterDialog(true);
}

} // namespace

// Through the Replace command as the user runs it, backward with regular expressions and nothing to put in: Replace All
// and Yes to each end, on a file without a last line break, and leave what they did not replace as it was.
TEST_F(EditorSearchTest, ABackwardReplaceByNothingEnds) {
    TEditorForm* e = OpenText("ab \ncd \nef");
    TSearchOptions options;
    options.RegularExpressions = true;
    options.Backward = true;
    TRunWatchdog watchdog;
    // As the menu, the tool button and Ctrl+R reach it.
    TAction* replace = form->Action("act_ReplaceMenu");
    struct {
        const char* search;
        std::deque<int> answers; // 6: Yes, 10: All; a line's end replaced by nothing is no question
        const char* expected;
    } runs[] = {
        {"$", {}, "ab \r\ncd \r\nef\r\n"}, {" $", {10}, "ab\r\ncd\r\nef\r\n"},  {" $", {6, 6}, "ab\r\ncd\r\nef\r\n"},
        {"\\s", {10}, "abcdef\r\n"},       {"\\s", {6, 6, 6, 6}, "abcdef\r\n"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.search) + ", answers " + std::to_string(run.answers.size()));
        e->SynEditor->SetText("ab \ncd \nef");
        Dialog(run.search, options, "");
        answers = run.answers;
        asked.clear();
        watchdog.Start(run.search);
        replace->Update();
        ASSERT_TRUE(replace->isEnabled());
        replace->trigger();
        EXPECT_EQ(e->SynEditor->Text(), run.expected);
        EXPECT_EQ(asked.size(), run.answers.size());
    }
}

// Yes to each forward, and Yes followed by All, replace the matches Replace All replaces, looked up in the text as it
// was before the run, while the control's lines and columns behind each replacement have moved: a look-behind does not
// see an earlier replacement, and each question selects its match where the control now holds it (letters of two bytes,
// lines joined and split, several matches on a line that grew).
TEST(EditorSearchLibraryTest, YesToEachForwardOffersTheMatchesReplaceAllReplaces) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    struct {
        const char* file;
        const char* search; // as typed in the dialog
        const char* replace;
    } cases[] = {
        {"\xc3\xa4"
         "a\n\xc3\xa4"
         "a x\n\xc3\xa4 x\n",
         "\\n|x|(?<=Z)\xc3\xa4", "Z"},
        {"\xc3\xa4,b,c\n\xc3\xa4,\xc3\xa4\nx,y\n", ",|(?<=\\n)\xc3\xa4", "\\n"},
        {"ab\ncd\nef\n", "b\\n|d\\n|(?<=[ \\n])e", " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Visible(c.file) + ": " + Visible(c.search) + " -> " + Visible(c.replace));
        // Replace All at the first question, Yes to each, and Yes twice then All.
        std::string texts[3];
        int replaced[3] = {};
        for (const int answers : {0, 1, 2}) {
            TSynEditModel model;
            model.SetText(c.file);
            AcceptSearch(ExpandSearchPattern(c.search, true), ReplaceTextFromTyped(c.replace), true);
            TEditorSearch search(model, &model);
            search.ShowNotFound = [](const std::string&) {};
            int asked = 0;
            search.AskReplace = [&](const std::string& matched, const std::string&, int, int) {
                // The last line's break, which stays, selects nothing.
                const std::string selected = TSynEditModel::NormalizeBreaks(model.SelText());
                EXPECT_EQ(Visible(selected), Visible(selected.empty() ? "" : matched)) << asked;
                EXPECT_TRUE(!selected.empty() || matched == "\n") << asked;
                ++asked;
                return asked > 20 ? raCancel : answers == 1 || (answers == 2 && asked <= 2) ? raReplace : raReplaceAll;
            };
            search.SearchAfterDialog(true);
            texts[answers] = model.Text();
            replaced[answers] = search.Replaced;
        }
        for (const int answers : {1, 2}) {
            EXPECT_EQ(Visible(texts[answers]), Visible(texts[0])) << answers;
            EXPECT_EQ(replaced[answers], replaced[0]) << answers;
        }
    }
    FreeRegexLibrary();
}

// Every replace ends, in both directions, Replace All and Yes to each, in both engines, whatever the pattern and the
// replacement: empty matches, matches that equal their replacement (skipped without a question), matches at the text's
// very start and end, the characters of the line breaks, in files with CR LF, LF, a CR inside a line, no last break,
// and none at all. Backward gives the text forward gives, and Undo gives the file back.
TEST(EditorSearchLibraryTest, EveryReplaceEndsAndBackwardGivesWhatForwardGives) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    const std::pair<const char*, std::string> files[] = {
        {"CR LF", "ab\r\ncd\r\n"},   {"LF", "ab\ncd\n"},  {"a CR inside a line", "ab\rcd\r\n"},
        {"no last break", "ab\ncd"}, {"empty", ""},       {"empty lines", "\n\na\n"},
        {"a CR at the end", "ab\r"}, {"one letter", "a"}, {"a CR before a break", "\na\r\r\n"},
    };
    // As typed in the dialog, which makes "$" match its line's CR.
    const char* regexPatterns[] = {"$",   "^",   "^$",  "\\r",     "\\n", "\\r\\n", "\\s",  "[^a]",
                                   "a*",  "x*",  ".",   "b",       "\\L", "\\s*",   ".*",   "^.*$",
                                   "\\z", "\\Z", "\\A", "(?=\\n)", "b$",  "\\b",    "$\\n", "[\\r\\n]+"};
    const char* plainPatterns[] = {"a", "b", "ab", "cd", "A"};
    // As typed: "\\n" is a line break.
    const char* replacements[] = {"", ";", "$THIS$", "\\n", "b", "a$THIS$"};
    // What every run gives where the text must change or must stay as it is (Text() ends each line with CR LF).
    const std::map<std::tuple<std::string, std::string, std::string>, std::string> expected = {
        {{"empty", "^", ";"}, ";\r\n"},
        {{"empty", "a*", ";"}, ";\r\n"},
        {{"empty", "x*", ";"}, ";\r\n"},
        {{"LF", "$", ""}, "ab\r\ncd\r\n"},
        {{"no last break", "$", ""}, "ab\r\ncd\r\n"},
        {{"LF", "\\r", ""}, "ab\r\ncd\r\n"},
        {{"LF", "\\s", ""}, "abcd\r\n"},
        {{"no last break", "\\s", ""}, "abcd\r\n"},
        {{"LF", "[^a]", ""}, "a\r\n"},
        {{"CR LF", "\\n", ""}, "abcd\r\n"},
        {{"no last break", "\\n", ""}, "abcd\r\n"},
    };
    TTempDir dir;
    TRunWatchdog watchdog;
    for (const auto& [fileName, file] : files) {
        const std::string path = dir.Write("in.txt", file);
        for (const bool regex : {true, false})
            for (const char* pattern :
                 regex ? std::vector<const char*>(std::begin(regexPatterns), std::end(regexPatterns))
                       : std::vector<const char*>(std::begin(plainPatterns), std::end(plainPatterns)))
                for (const char* replace : replacements) {
                    const std::string what = std::string(fileName) + (regex ? ", regular expression " : ", plain ") +
                                             Visible(pattern) + " -> \"" + Visible(replace) + "\"";
                    SCOPED_TRACE(what);
                    std::string forwardText;
                    for (const bool backward : {false, true})
                        for (const bool yesToEach : {false, true}) {
                            const std::string run = what + (backward ? ", backward" : ", forward") +
                                                    (yesToEach ? ", Yes to each" : ", Replace All");
                            SCOPED_TRACE(run);
                            TSynEditModel model;
                            ASSERT_TRUE(model.LoadFromFile(path));
                            const std::string loaded = model.Text();
                            AcceptSearch(regex ? ExpandSearchPattern(pattern, true) : pattern,
                                         ReplaceTextFromTyped(replace), regex);
                            SharedSearch().Options.Backward = backward;
                            if (backward)
                                model.SetCaretXY({static_cast<int>(model.LineText(model.LineCount()).size()) + 1,
                                                  model.LineCount()});
                            RunReplace(model, yesToEach, watchdog, run);
                            if (!backward && !yesToEach) {
                                forwardText = model.Text();
                                if (const auto it = expected.find({fileName, pattern, replace}); it != expected.end()) {
                                    EXPECT_EQ(Visible(forwardText), Visible(it->second));
                                }
                            } else {
                                EXPECT_EQ(Visible(model.Text()), Visible(forwardText));
                            }
                            while (model.CanUndo())
                                model.Undo();
                            EXPECT_EQ(model.Text(), loaded);
                        }
                }
    }
    FreeRegexLibrary();
}

// Backward gives what forward gives, Replace All and Yes to each, over short texts made of letters, blanks and line
// break characters in any order (lone CRs and LFs, no last break), with the line-break patterns and empty matches.
TEST(EditorSearchLibraryTest, BackwardGivesWhatForwardGivesOverMadeTexts) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    const char* patterns[] = {"$",  "^",    "\\r", "\\n", "\\s", "[^a]", "x*",        "\\L", "^$",
                              "b*", "\\s*", ".",   "\\z", "\\b", "$\\n", "[\\r\\n]+", "a$",  "^.*$"};
    const char* replacements[] = {"", ";", "\\n"};
    std::mt19937 random(76);
    const char letters[] = {'a', 'b', ' ', '\r', '\n'};
    TTempDir dir;
    TRunWatchdog watchdog;
    for (int round = 0; round < 150; ++round) {
        std::string file;
        for (int n = static_cast<int>(random() % 7); n > 0; --n)
            file += letters[random() % sizeof letters];
        const std::string path = dir.Write("in.txt", file);
        for (const char* pattern : patterns)
            for (const char* replace : replacements) {
                const std::string what = Visible(file) + ": " + Visible(pattern) + " -> \"" + Visible(replace) + "\"";
                SCOPED_TRACE(what);
                std::string forwardText;
                for (const bool backward : {false, true})
                    for (const bool yesToEach : {false, true}) {
                        TSynEditModel model;
                        ASSERT_TRUE(model.LoadFromFile(path));
                        AcceptSearch(ExpandSearchPattern(pattern, true), ReplaceTextFromTyped(replace), true);
                        SharedSearch().Options.Backward = backward;
                        if (backward)
                            model.SetCaretXY(
                                {static_cast<int>(model.LineText(model.LineCount()).size()) + 1, model.LineCount()});
                        RunReplace(model, yesToEach, watchdog,
                                   what + (backward ? ", backward" : ", forward") +
                                       (yesToEach ? ", Yes to each" : ", Replace All"));
                        if (!backward && !yesToEach)
                            forwardText = model.Text();
                        else
                            EXPECT_EQ(Visible(model.Text()), Visible(forwardText))
                                << (backward ? "backward" : "forward")
                                << (yesToEach ? ", Yes to each" : ", Replace All");
                    }
            }
    }
    FreeRegexLibrary();
}

// "Selected text only", over a selection and over a column block: every replace ends, and backward gives what forward
// gives, also for matches at the selection's end (a line's end, the start of the line after it: an empty match there
// is in it, a character that begins there is not) and for a match that begins inside and reaches past it. A column
// block's lines that replacements split are not asked about here.
TEST(EditorSearchLibraryTest, SelectedTextOnlyBackwardGivesWhatForwardGives) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    const char* patterns[] = {"$",    "^", "\\r", "\\n",  "\\s",       "[^a]", "x*",   "\\L",    "b*",
                              "\\s*", ".", "\\b", "$\\n", "[\\r\\n]+", "a$",   "^.*$", "(?=\\n)"};
    struct {
        const char* what;
        bool column;
        TBufferCoord anchor, caret;
    } selections[] = {
        {"to the start of an empty line", false, {2, 1}, {1, 4}},
        {"to a line's end", false, {1, 2}, {3, 2}},
        {"to a tab inside a line", false, {1, 2}, {3, 3}},
        {"a column block", true, {2, 1}, {4, 4}},
    };
    // What every run gives at the selection's end.
    const std::map<std::tuple<std::string, std::string, std::string>, std::string> expected = {
        {{"to a line's end", "$", ";"}, "ab\r\ncd;\r\nef\tg\r\n\r\nxy\r\n"},
        {{"to a tab inside a line", ".", ";"}, "ab\r\n;;\r\n;;\tg\r\n\r\nxy\r\n"},
        {{"to the start of an empty line", "^", ";"}, "ab\r\n;cd\r\n;ef\tg\r\n;\r\nxy\r\n"},
    };
    TRunWatchdog watchdog;
    for (const auto& selection : selections)
        for (const char* pattern : patterns)
            for (const char* replace : {"", ";", "b", "$THIS$", "\\n"}) {
                if (selection.column && std::string(replace) == "\\n")
                    continue;
                const std::string what =
                    std::string(selection.what) + ", " + Visible(pattern) + " -> \"" + Visible(replace) + "\"";
                SCOPED_TRACE(what);
                std::string forwardText;
                for (const bool backward : {false, true})
                    for (const bool yesToEach : {false, true}) {
                        TSynEditModel model;
                        model.SetText("ab\ncd\r\nef\tg\n\nxy");
                        model.SetTabWidth(4);
                        if (selection.column)
                            model.SetSelectionMode(TSynSelectionMode::smColumn);
                        model.SetCaretAndSelection(selection.caret, selection.anchor, selection.caret);
                        AcceptSearch(ExpandSearchPattern(pattern, true), ReplaceTextFromTyped(replace), true);
                        SharedSearch().Options.SelectedOnly = true;
                        SharedSearch().Options.Backward = backward;
                        RunReplace(model, yesToEach, watchdog,
                                   what + (backward ? ", backward" : ", forward") +
                                       (yesToEach ? ", Yes to each" : ", Replace All"));
                        if (!backward && !yesToEach) {
                            forwardText = model.Text();
                            if (const auto it = expected.find({selection.what, pattern, replace});
                                it != expected.end()) {
                                EXPECT_EQ(Visible(forwardText), Visible(it->second));
                            }
                        } else {
                            EXPECT_EQ(Visible(model.Text()), Visible(forwardText))
                                << (backward ? "backward" : "forward")
                                << (yesToEach ? ", Yes to each" : ", Replace All");
                        }
                    }
            }
    FreeRegexLibrary();
}

// Find Next and Find Previous, from either end of the text, visit each match once, the one in the other's order,
// also where the selection cannot show a match as it is (the CR that begins a line's break, the last line's LF).
TEST(EditorSearchLibraryTest, FindNextAndFindPreviousVisitEachMatchOnce) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    const std::pair<const char*, std::string> files[] = {
        {"LF", "ab\ncd\n"}, {"no last break", "ab\ncd"}, {"a CR before the break", "ab\r\r\ncd\n"}, {"empty", ""}};
    const std::vector<std::pair<const char*, bool>> patterns = {
        {"$", true},  {"^", true},    {"\\r", true}, {"\\n", true}, {"\\s", true}, {"[^a]", true},
        {"x*", true}, {"$\\n", true}, {"b", true},   {"b", false},  {"cd", false}};
    TTempDir dir;
    TRunWatchdog watchdog;
    for (const auto& [fileName, file] : files) {
        const std::string path = dir.Write("in.txt", file);
        for (const auto& [pattern, regex] : patterns) {
            std::vector<std::pair<TBufferCoord, TBufferCoord>> found[2];
            for (const bool backward : {false, true}) {
                const std::string run = std::string(fileName) + (regex ? ", regular expression " : ", plain ") +
                                        Visible(pattern) + (backward ? ", backward" : ", forward");
                SCOPED_TRACE(run);
                TSynEditModel model;
                ASSERT_TRUE(model.LoadFromFile(path));
                AcceptSearch(regex ? ExpandSearchPattern(pattern, true) : pattern, {}, regex);
                SharedSearch().Options.Backward = backward;
                if (backward)
                    model.SetCaretXY(
                        {static_cast<int>(model.LineText(model.LineCount()).size()) + 1, model.LineCount()});
                TEditorSearch search(model, &model);
                bool notFound = false;
                search.ShowNotFound = [&](const std::string&) { notFound = true; };
                watchdog.Start(run);
                search.SearchAfterDialog(false);
                auto& steps = found[backward ? 1 : 0];
                while (!notFound && steps.size() < 100) {
                    steps.emplace_back(model.BlockBegin(), model.BlockEnd());
                    search.FindNext(backward);
                }
                EXPECT_TRUE(notFound) << "still finding after " << steps.size() << " matches";
            }
            std::reverse(found[1].begin(), found[1].end());
            EXPECT_EQ(found[0], found[1]) << fileName << ", " << Visible(pattern);
        }
    }
    FreeRegexLibrary();
}

// Find Previous from the end of the text (Ctrl+End) finds the match that ends there, the last line's break too, and
// going on walks every match once, the one in Find Next's order from the top turned round: in files with LF, CR LF,
// both, no last break and a CR before the break, with the line-break patterns and empty matches.
TEST(EditorSearchLibraryTest, FindPreviousFromTheEndFindsTheLastLineBreak) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    const std::pair<const char*, std::string> files[] = {
        {"LF", "a\n"},
        {"CR LF", "a\r\n"},
        {"both", "ab\ncd\r\n"},
        {"no last break", "a\nb"},
        {"a CR before the break", "ab\r\r\n"},
        {"a break alone", "\n"},
        {"empty", ""},
    };
    // As typed in the dialog.
    const char* patterns[] = {"\\n", "\\s", "[^a]", "\\n\\r?", "$", "^", "x*", "b$", "$\\n"};
    TTempDir dir;
    TRunWatchdog watchdog;
    for (const auto& [fileName, file] : files) {
        const std::string path = dir.Write("in.txt", file);
        for (const char* pattern : patterns) {
            const std::string what = std::string(fileName) + ", " + Visible(pattern);
            SCOPED_TRACE(what);
            std::vector<std::pair<TBufferCoord, TBufferCoord>> found[2];
            for (const bool backward : {false, true}) {
                TSynEditModel model;
                ASSERT_TRUE(model.LoadFromFile(path));
                AcceptSearch(ExpandSearchPattern(pattern, true), {}, true);
                TEditorSearch search(model, &model);
                bool notFound = false;
                search.ShowNotFound = [&](const std::string&) { notFound = true; };
                watchdog.Start(what + (backward ? ", Find Previous" : ", Find Next"));
                // Forward from the top through the dialog; backward with Find Previous alone, from Ctrl+End.
                if (backward)
                    model.ExecuteCommand(ecEditorBottom);
                else
                    search.SearchAfterDialog(false);
                auto& steps = found[backward ? 1 : 0];
                for (bool first = true; steps.size() < 20; first = false) {
                    if (backward || !first)
                        search.FindNext(backward);
                    if (notFound)
                        break;
                    steps.emplace_back(model.BlockBegin(), model.BlockEnd());
                }
                EXPECT_TRUE(notFound) << "still finding after " << steps.size() << " matches";
            }
            std::reverse(found[1].begin(), found[1].end());
            EXPECT_EQ(found[0], found[1]);
        }
    }
    FreeRegexLibrary();
}

// Plain text: F3 and Shift+F3 step one occurrence at a time, also right after a search the other way, whose occurrence
// is still selected with the caret at its far end: from the dialog either way, at the first and the last occurrence,
// in one line, over overlapping occurrences, with whole words and without case.
TEST(EditorSearchLibraryTest, PlainFindNextAndFindPreviousStepOneOccurrenceEitherWay) {
    const std::string totals = "int total_1;\nint total_2;\nint total_3;\n";
    struct TCase {
        const char* name;
        std::string text, search;
        bool backward, wholeWords, caseSensitive;
        // Find Next (N) and Find Previous (P) after the dialog's search.
        const char* keys;
        // Where the selected occurrence begins (line:column) after the dialog and after each key; "-": not found.
        const char* selected;
    } cases[] = {
        {"forward, back and on", totals, "total_", false, false, true, "NPNNPP", "1:5 2:5 1:5 2:5 3:5 2:5 1:5"},
        {"the dialog backward, then on", totals, "total_", true, false, true, "PPNN", "3:5 2:5 1:5 2:5 3:5"},
        {"back from the first, on from the last", totals, "total_", false, false, true, "PNNNN", "1:5 - 1:5 2:5 3:5 -"},
        {"in one line", "x x x\n", "x", false, false, true, "NNPPN", "1:1 1:3 1:5 1:3 1:1 1:3"},
        {"overlapping", "aaaa\n", "aa", false, false, true, "NPPN", "1:1 1:3 1:1 - 1:1"},
        {"whole words without case", "ab abc AB\nxab ab\n", "ab", false, true, false, "NNPP", "1:1 1:8 2:5 1:8 1:1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSynEditModel model;
        model.SetText(c.text);
        AcceptSearch(c.search, {}, false);
        TSearchOptions& options = SharedSearch().Options;
        options.Backward = c.backward;
        options.WholeWords = c.wholeWords;
        options.CaseSensitive = c.caseSensitive;
        TEditorSearch search(model, &model);
        bool notFound = false;
        search.ShowNotFound = [&](const std::string&) { notFound = true; };
        std::string steps;
        const auto step = [&] {
            const TBufferCoord begin = model.BlockBegin();
            steps += steps.empty() ? "" : " ";
            steps += notFound ? "-" : std::to_string(begin.Line) + ":" + std::to_string(begin.Char);
            if (!notFound) {
                EXPECT_EQ(model.SelText().size(), c.search.size()) << steps;
            }
            notFound = false;
        };
        search.SearchAfterDialog(false);
        step();
        for (const char* key = c.keys; *key; ++key) {
            search.FindNext(*key == 'P');
            step();
        }
        EXPECT_EQ(steps, c.selected);
    }
}

namespace {

// What saving writes.
std::string FileBytes(const TSynEditModel& model) {
    std::string bytes;
    model.Lines().WriteFileBytes([&](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

void LoadBytes(TSynEditModel& model, std::string_view bytes) {
    TSynEditStringList loaded;
    loaded.LoadFromBytes(bytes);
    model.TakeLines(std::move(loaded));
}

} // namespace

// A replace that joins or splits lines, plain and regular expression, forward and backward, Replace All and Yes to
// each, over the whole text, "Selected text only" of lines and of a column block: Undo gives the file its very bytes
// back (mixed line ends, no last break), one Undo a Replace All, and Redo the replaced bytes.
TEST(EditorSearchLibraryTest, ReplacesThatJoinOrSplitLinesUndoByteForByte) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    const std::pair<const char*, std::string> files[] = {
        {"CR LF", "a,b\r\nc,d\r\ne,f\r\ng,h\r\n"},
        {"mixed, CR LF first, no last break", "a,b\r\nc,d\ne,f\r\ng,h"},
        {"mixed, LF first", "a,b\nc,d\r\ne,f\ng,h\r\n"},
    };
    struct {
        bool regex;
        const char* search;
        const char* replace; // as typed: "\\n" is a line break
    } runs[] = {
        {true, "\\n", " "}, {true, ",", "\\n"}, {false, ",", ";\\n"}, {true, "d\\n", "D\\nX"}, {true, "\\n(?=e)", ""},
    };
    enum TScope { Whole, Lines, Block };
    TRunWatchdog watchdog;
    for (const auto& [fileName, file] : files)
        for (const auto& run : runs)
            for (const TScope scope : {Whole, Lines, Block})
                for (const bool backward : {false, true})
                    for (const bool yesToEach : {false, true}) {
                        const std::string what =
                            std::string(fileName) + (run.regex ? ", regular expression " : ", plain ") +
                            Visible(run.search) + " -> \"" + run.replace + "\"" +
                            (scope == Whole   ? ""
                             : scope == Lines ? ", selected lines"
                                              : ", selected column block") +
                            (backward ? ", backward" : ", forward") + (yesToEach ? ", Yes to each" : ", Replace All");
                        SCOPED_TRACE(what);
                        TSynEditModel model;
                        LoadBytes(model, file);
                        ASSERT_EQ(FileBytes(model), file);
                        AcceptSearch(run.regex ? ExpandSearchPattern(run.search, true) : run.search,
                                     ReplaceTextFromTyped(run.replace), run.regex);
                        SharedSearch().Options.Backward = backward;
                        SharedSearch().Options.SelectedOnly = scope != Whole;
                        if (scope == Lines)
                            model.SetCaretAndSelection({1, 4}, {1, 2}, {1, 4});
                        if (scope == Block) {
                            model.SetSelectionMode(TSynSelectionMode::smColumn);
                            model.SetCaretAndSelection({3, 3}, {2, 1}, {3, 3});
                        }
                        RunReplace(model, yesToEach, watchdog, what);
                        const std::string replaced = FileBytes(model);
                        if (!yesToEach && model.CanUndo()) {
                            EXPECT_EQ(model.UndoStepCount(), 1);
                        }
                        int steps = 0;
                        for (; model.CanUndo(); ++steps)
                            model.Undo();
                        EXPECT_EQ(Visible(FileBytes(model)), Visible(file));
                        for (; steps > 0; --steps)
                            model.Redo();
                        EXPECT_EQ(Visible(FileBytes(model)), Visible(replaced));
                    }
    FreeRegexLibrary();
}

// A replace that joins or splits lines does work in proportion to its text, as one within lines does: four times the
// lines, about four times the steps (lines moved in the line table, bytes written into lines and bytes walked to index
// long lines, and bytes of the text copied to be matched), where an edit that moved the lines after it or copied the
// line it grew for each line break would take sixteen, as would a run that copied the text again after each answer.
// Replace All forward and backward with its Undo and Redo, and Yes to each forward and backward, joining lines and
// within them. (Each answer of Yes to each is an edit of its own: forward, the line table's room follows the answers
// rather than the lines after each being moved again.)
TEST(EditorSearchLibraryTest, ReplacesThatJoinOrSplitLinesWorkInProportionToTheText) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    struct {
        const char* what;
        bool regex;
        const char* search;
        std::string replace;
        bool backward, yesToEach;
    } runs[] = {
        {"lines joined", true, "\\n", " ", false, false},
        {"lines joined, backward", true, "\\n", " ", true, false},
        {"lines joined, backward, Yes to each", true, "\\n", " ", true, true},
        {"lines joined, Yes to each", true, "\\n", " ", false, true},
        {"lines split, plain", false, ";", ";\n", false, false},
        {"lines split, plain, backward", false, ";", ";\n", true, false},
        {"lines split", true, ";", ";\n", false, false},
        {"within lines, Yes to each", true, ";", ",", false, true},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        long long steps[2] = {};
        for (const int lines : {1000, 4000}) {
            // Text() ends every line with CR LF; the last line's break stays where it is replaced.
            const bool split = run.replace == ";\n";
            const bool within = run.replace == ",";
            std::string text, expected;
            for (int i = 0; i < lines; ++i) {
                const std::string line = "item " + std::to_string(i) + " = x;";
                text += line + "\n";
                expected += within ? "item " + std::to_string(i) + " = x,\r\n" : line + (split ? "\r\n\r\n" : " ");
            }
            if (!split && !within)
                expected += "\r\n";
            TSynEditModel model;
            LoadBytes(model, text);
            AcceptSearch(run.regex ? ExpandSearchPattern(run.search, true) : run.search, run.replace, run.regex);
            SharedSearch().Options.Backward = run.backward;
            TEditorSearch search(model, &model);
            search.AskReplace = [&](const std::string&, const std::string&, int, int) {
                return run.yesToEach ? raReplace : raReplaceAll;
            };
            const long long before = model.EditSteps();
            search.SearchAfterDialog(true);
            EXPECT_EQ(model.Text(), expected) << lines << " lines";
            EXPECT_EQ(search.Replaced, lines);
            if (!run.yesToEach) {
                model.Undo();
                EXPECT_EQ(FileBytes(model), text);
                model.Redo();
                EXPECT_EQ(model.Text(), expected);
            }
            steps[lines == 1000 ? 0 : 1] = model.EditSteps() - before + search.BytesMatched;
        }
        EXPECT_LT(steps[1], 6 * steps[0]) << steps[0] << " steps for 1,000 lines, " << steps[1] << " for 4,000";
    }
    FreeRegexLibrary();
}

// Through the keys as a user presses them: Ctrl+End in a file that ends with a line break, then Shift+F3 finds its
// last line break with the regular expression "\n", where it used to say that nothing was found.
TEST_F(EditorSearchTest, FindPreviousFromCtrlEndFindsTheLastLineBreak) {
    TEditorForm* e = OpenText("a\nb\n");
    TSearchOptions options;
    options.RegularExpressions = true;
    Dialog("\\n", options);
    form->Action("act_FindMenu")->trigger();
    ASSERT_EQ(e->SynEditor->BlockBegin(), (TBufferCoord{2, 1}));
    form->activateWindow();
    e->SynEditor->setFocus();
    QApplication::processEvents();
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClick(keys, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(e->SynEditor->CaretXY(), (TBufferCoord{2, 2}));
    QTest::keyClick(keys, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.shown.front().text;
    EXPECT_EQ(e->SynEditor->CaretXY(), (TBufferCoord{2, 2}));
    // Once more: the line break before it, then nothing more.
    QTest::keyClick(keys, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(e->SynEditor->CaretXY(), (TBufferCoord{2, 1}));
    QTest::keyClick(keys, Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Search string \"\\n\" not found.");
}

// A column block of no width selects nothing: with "Selected text only" either engine searches as without a selection,
// here the whole text.
TEST(EditorSearchLibraryTest, AColumnCaretSelectsNothingForEitherEngine) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    for (bool regex : {false, true})
        for (bool backward : {false, true}) {
            SCOPED_TRACE(std::string(regex ? "regular expression" : "plain") + (backward ? ", backward" : ""));
            TSynEditModel model;
            model.SetText("ab\nab\nab");
            model.SetSelectionMode(TSynSelectionMode::smColumn);
            model.SetCaretAndSelection({2, 3}, {2, 1}, {2, 3});
            ASSERT_TRUE(model.HasColumnCaret());
            AcceptSearch("b", "Z", regex);
            SharedSearch().Options.SelectedOnly = true;
            SharedSearch().Options.Backward = backward;
            TEditorSearch search(model, &model);
            search.ShowNotFound = [](const std::string&) {};
            search.AskReplace = [](const std::string&, const std::string&, int, int) { return raReplaceAll; };
            search.SearchAfterDialog(true);
            EXPECT_EQ(model.Text(), "aZ\r\naZ\r\naZ\r\n");
            EXPECT_EQ(search.Replaced, 3);
        }
    FreeRegexLibrary();
}

// A run of "Yes" answers longer than the undo limit can be undone whole. The limit, which such a run raises, is the
// user's again after it (from the next edit on), and one Replace All, a single step, leaves it as it was.
TEST(EditorSearchLibraryTest, ARegexRunKeepsTheUndoLimit) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "x\n";
    for (bool yesToEach : {false, true}) {
        SCOPED_TRACE(yesToEach ? "Yes to each" : "Replace All");
        TSynEditModel model;
        model.SetText(yesToEach ? text.substr(0, 60) : text);
        const std::string original = model.Text();
        const int limit = yesToEach ? 10 : model.MaxUndo();
        model.SetMaxUndo(limit);
        AcceptSearch("x", "y", true);
        TEditorSearch search(model, &model);
        search.ShowNotFound = [](const std::string&) {};
        search.AskReplace = [&](const std::string&, const std::string&, int, int) {
            return yesToEach ? raReplace : raReplaceAll;
        };
        search.SearchAfterDialog(true);
        EXPECT_EQ(search.Replaced, yesToEach ? 30 : 3000);
        EXPECT_EQ(model.MaxUndo(), limit);
        while (model.CanUndo())
            model.Undo();
        EXPECT_EQ(model.Text(), original);
        EXPECT_FALSE(model.Modified());
        if (yesToEach) {
            // Redone, then an edit: only as many steps as the limit stay.
            while (model.CanRedo())
                model.Redo();
            model.ExecuteCommand(ecChar, U'q');
            EXPECT_EQ(model.UndoStepCount(), limit);
        }
    }
    FreeRegexLibrary();
}

// Along one long line the replacements do not count positions from the line's start, nor copy the line, once per
// match: 40,000 matches in a line of about 200 KB with letters of two bytes.
TEST(EditorSearchLibraryTest, RegexReplaceAllAlongALongLine) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    std::string line, replaced;
    for (int i = 0; i < 40000; ++i) {
        line += "y \xc3\xa9 ";
        replaced += "Y \xc3\xa9 ";
    }
    for (bool backward : {false, true}) {
        SCOPED_TRACE(backward ? "backward" : "forward");
        TSynEditModel model;
        model.SetText(line + "\nend");
        AcceptSearch("y", "Y", true);
        SharedSearch().Options.Backward = backward;
        if (backward)
            model.SetCaretXY({4, 2});
        TEditorSearch search(model, &model);
        search.AskReplace = [](const std::string&, const std::string&, int, int) { return raReplaceAll; };
        const uint64_t before = SynUtf8::BytesLookedAt();
        search.SearchAfterDialog(true);
        EXPECT_LE(SynUtf8::BytesLookedAt() - before, 8 * line.size());
        EXPECT_EQ(search.Replaced, 40000);
        EXPECT_EQ(model.LineText(1), replaced);
        EXPECT_EQ(model.CaretXY(), (TBufferCoord{backward ? 2 : 4 * 39999 + 2, 1}));
        model.Undo();
        EXPECT_EQ(model.LineText(1), line);
    }
    FreeRegexLibrary();
}

// rxmatch reads the text of a search in place when it can, else a copy: the editors find and replace alike with
// both, and the library may go on reading the text of a searcher that has gone.
TEST(EditorSearchLibraryTest, InPlaceAndCopyingLibrariesAgree) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i) + (i % 2 ? " x\n" : "\n");
    for (const char* library : {QV_RXMATCH, QV_RXMATCH_COPYING}) {
        SCOPED_TRACE(library);
        SetRegexLibraryFile(library);
        ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
        EXPECT_EQ(RegexLibrary().DoMatchInPlace == nullptr, library == std::string(QV_RXMATCH_COPYING));
        AcceptSearch("x+", "<$THIS$>", true);
        TSynEditModel model;
        model.SetText(text);
        {
            TEditorSearch gone(model, &model);
            gone.FindNext(false);
            EXPECT_EQ(model.CaretXY(), (TBufferCoord{9, 2}));
        }
        // Memory that text was in, had it been freed, is given out again: its old places would all match.
        const std::string reused(text.size() + 3000, 'x');
        int start = 0, length = 0;
        ASSERT_TRUE(RegexLibrary().GetNextRef(16, &start, &length));
        EXPECT_EQ(start, 33) << "the x of line 4";
        TEditorSearch search(model, &model);
        search.AskReplace = [](const std::string&, const std::string&, int, int) { return raReplaceAll; };
        search.SearchAfterDialog(true);
        EXPECT_EQ(search.Replaced, 1500);
        EXPECT_EQ(model.LineText(1), "line 0");
        EXPECT_EQ(model.LineText(2), "line 1 <x>");
        EXPECT_EQ(model.LineText(3000), "line 2999 <x>");
        FreeRegexLibrary();
    }
}

// The copy of the text that the library reads in place serves only the text it copied: it goes at the end of a run
// that changed the text and on an edit between runs, while Find Next over an unchanged text keeps it. The library is
// left reading none of the freed copy, and later searches, this editor's and another's, find what they should.
TEST(EditorSearchLibraryTest, TheCopyOfTheTextGoesWhenTheTextChanges) {
    SetRegexLibraryFile(QV_RXMATCH);
    ASSERT_EQ(LoadRegexLibrary("/nowhere"), 1);
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "line " + std::to_string(i) + (i % 2 ? " x\n" : "\n");
    AcceptSearch("x+", "<$THIS$>", true);
    TSynEditModel model;
    model.SetText(text);
    TEditorSearch search(model, &model);
    search.AskReplace = [](const std::string&, const std::string&, int, int) { return raReplaceAll; };
    search.FindNext(false);
    EXPECT_EQ(model.CaretXY(), (TBufferCoord{9, 2}));
    EXPECT_GT(search.MatchedTextBytes(), text.size());
    search.FindNext(false);
    EXPECT_EQ(model.CaretXY(), (TBufferCoord{9, 4}));
    EXPECT_GT(search.MatchedTextBytes(), text.size()) << "kept over the unchanged text";
    search.TextChanged();
    EXPECT_EQ(search.MatchedTextBytes(), 0u) << "an edit between runs";
    search.FindNext(false);
    EXPECT_EQ(model.CaretXY(), (TBufferCoord{9, 6}));
    search.SearchAfterDialog(true);
    EXPECT_EQ(search.Replaced, 1500);
    EXPECT_EQ(model.LineText(3000), "line 2999 <x>");
    EXPECT_EQ(search.MatchedTextBytes(), 0u) << "after Replace All";
    // Memory that the copy was in, given out again, would match everywhere; the library reads an empty text instead.
    const std::string reused(text.size() * 2, 'x');
    int start = 0, length = 0;
    EXPECT_FALSE(RegexLibrary().GetNextRef(0, &start, &length));
    TSynEditModel other;
    other.SetText("a x\nb xx\n");
    TEditorSearch otherSearch(other, &other);
    otherSearch.FindNext(false);
    otherSearch.FindNext(false);
    EXPECT_EQ(other.CaretXY(), (TBufferCoord{5, 2}));
    model.SetCaretXY({1, 1});
    search.FindNext(false);
    EXPECT_EQ(model.CaretXY(), (TBufferCoord{10, 2}));
    FreeRegexLibrary();
}

TEST(ConfirmReplacePlacementTest, BelowAboveAndCentred) {
    const QRect editor(100, 100, 600, 300); // lower third from y 300
    const QRect screen(0, 0, 1000, 800);
    struct TCase {
        const char* name;
        QRect editorRect;
        int x, top, bottom;
        QRect expected;
    };
    const TCase cases[] = {
        {"below the line", editor, 150, 150, 166, QRect(150, 170, 328, 98)},
        {"above in the lower third", editor, 150, 300, 316, QRect(150, 198, 328, 98)},
        {"kept inside the right edge", editor, 600, 150, 166, QRect(372, 170, 328, 98)},
        {"centred over a narrow editor", QRect(100, 100, 200, 300), 150, 150, 166, QRect(36, 170, 328, 98)},
        {"above when the screen has no room below", QRect(100, 100, 600, 1400), 150, 700, 716,
         QRect(150, 598, 328, 98)},
        {"below when the screen has no room above", QRect(100, -200, 600, 300), 150, 40, 56, QRect(150, 60, 328, 98)},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PlaceConfirmDialog(c.editorRect, screen, c.x, c.top, c.bottom, QSize(328, 98)), c.expected) << c.name;
}

TEST(ConfirmReplacePlacementTest, TheShownDialogLeavesTheLineFree) {
    TConfirmReplaceDialog dialog(nullptr);
    const QRect screen = dialog.screen()->availableGeometry();
    std::string words;
    for (int i = 0; i < 100; ++i)
        words += " word";
    const std::string longPrompt = "Replace this occurence of \"" + words + "\"?";
    struct TCase {
        const char* name;
        QRect editorRect;
        int top;
        std::string prompt;
    };
    const TCase cases[] = {
        {"a long prompt above a line in the lower third", QRect(screen.left(), screen.top(), 600, 300),
         screen.top() + 260, longPrompt},
        {"no room below on the screen", QRect(screen.left(), screen.top(), 600, 2 * screen.height()),
         screen.bottom() - 40, "Replace this occurence of \"x\"?"},
    };
    for (const TCase& c : cases) {
        dialog.PrepareShow(c.editorRect, c.editorRect.left() + 50, c.top, c.top + 16, c.prompt);
        dialog.show();
        QApplication::processEvents();
        const QRect frame = dialog.frameGeometry();
        EXPECT_TRUE(frame.bottom() < c.top || frame.top() > c.top + 16)
            << c.name << ": " << frame.top() << ".." << frame.bottom();
        EXPECT_TRUE(screen.contains(frame)) << c.name;
        dialog.hide();
    }
}

} // namespace

namespace {
TEST_F(EditorSearchTest, TheShortcutReachesTheCommand) {
    TEditorForm* e = OpenText("a b\n");
    form->activateWindow();
    e->SynEditor->setFocus();
    QApplication::processEvents();
    bool shown = false;
    searchCommands->SearchDialog = [&](bool, TSearchDialogValues&, std::string&) {
        shown = true;
        return false;
    };
    form->Action("act_ReplaceMenu")->Update();
    EXPECT_TRUE(form->Action("act_ReplaceMenu")->isEnabled());
    QTest::keyClick(e->SynEditor, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(shown);
}
} // namespace

namespace {
TEST(HistoryFieldTest, CompletesTypingAndStepsWithTheArrows) {
    QWidget owner;
    THistoryField field(&owner, "cbSearchText", "SearchEdit", true);
    field.SetHistory("last\r\nfoo\r\nbar");
    field.SetText("last");
    owner.show();
    field.Edit()->setFocus();
    field.Edit()->setCursorPosition(4);
    // With the last text in the field the first Down shows the second entry; Up goes back.
    QTest::keyClick(field.Edit(), Qt::Key_Down);
    EXPECT_EQ(field.Text(), "foo");
    QTest::keyClick(field.Edit(), Qt::Key_Up); // to the start first
    QTest::keyClick(field.Edit(), Qt::Key_Up);
    EXPECT_EQ(field.Text(), "last");
    // Typing a beginning completes it, the added rest selected; Backspace takes the rest and does not complete.
    field.Edit()->clear();
    QTest::keyClicks(field.Edit(), "F");
    EXPECT_EQ(field.Text(), "Foo");
    EXPECT_EQ(field.Edit()->selectedText().toStdString(), "oo");
    QTest::keyClick(field.Edit(), Qt::Key_Backspace);
    EXPECT_EQ(field.Text(), "F");
    field.SetText("Foo");
    field.AcceptText();
    EXPECT_EQ(field.History(), "Foo\r\nlast\r\nbar");
}
} // namespace

namespace {
// The Find, Replace and Find in Files dialogs, each filled with the values as its command fills it, and the field a
// test types into: the search text, or in the Replace dialog the replace text when replaceField.
struct TSearchDialogCase {
    const char* what;
    std::function<std::unique_ptr<QDialog>(THistoryField*& field)> make;
};
std::vector<TSearchDialogCase> SearchDialogs(const TSearchDialogValues& values, bool replaceField) {
    return {
        {"Find",
         [=](THistoryField*& field) {
             auto dialog = std::make_unique<TSearchTextForm>(nullptr, "/nowhere");
             dialog->SetValues(values);
             field = dialog->cbSearchText;
             return dialog;
         }},
        {"Replace",
         [=](THistoryField*& field) {
             auto dialog = std::make_unique<TReplaceTextForm>(nullptr, "/nowhere");
             dialog->SetValues(values);
             field = replaceField ? dialog->cbReplaceText : dialog->cbSearchText;
             return dialog;
         }},
        {"Find in Files",
         [=](THistoryField*& field) {
             auto dialog = std::make_unique<TFindInFilesForm>(nullptr, values.SearchText, "*.c", 2, false, "/nowhere",
                                                              false, false, false, false, "/nowhere");
             dialog->SetSearchHistory(values.SearchTextHistory);
             field = dialog->cbSearchText;
             return dialog;
         }},
    };
}

// Keys as the window system hands them to a dialog: typing the start of a history entry completes it, and Backspace or
// Delete takes the completion back without completing again, so a text that starts an entry can be typed.
TEST(HistoryFieldTest, BackspaceTakesBackACompletionInEachDialog) {
    TSearchDialogValues values;
    values.SearchTextHistory = values.ReplaceTextHistory = "zzqq_long\r\nother";
    for (const TSearchDialogCase& c : SearchDialogs(values, true))
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
            SCOPED_TRACE(std::string(c.what) + (key == Qt::Key_Delete ? ", Delete" : ", Backspace"));
            THistoryField* field = nullptr;
            std::unique_ptr<QDialog> dialog = c.make(field);
            dialog->show();
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            field->SetText("");
            field->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus() || field->Edit()->hasFocus(); }));
            for (char letter : std::string("zzq"))
                QTest::keyClick(dialog->windowHandle(), letter);
            EXPECT_EQ(field->Text(), "zzqq_long");
            QTest::keyClick(dialog->windowHandle(), key);
            EXPECT_EQ(field->Text(), "zzq");
            QTest::keyClick(dialog->windowHandle(), 'x');
            EXPECT_EQ(field->Text(), "zzqx");
        }
}

TEST(ReplaceTextFormTest, TabGoesFromTheSearchTextToTheReplaceText) {
    TReplaceTextForm dialog(nullptr, "/nowhere");
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.cbSearchText->Edit()->setFocus();
    QTest::keyClicks(dialog.cbSearchText->Edit(), "old");
    QTest::keyClick(dialog.cbSearchText->Edit(), Qt::Key_Tab);
    // What is typed next goes into the replace text.
    QTest::keyClicks(QApplication::focusWidget(), "new");
    EXPECT_EQ(dialog.cbSearchText->Text(), "old");
    EXPECT_EQ(dialog.cbReplaceText->Text(), "new");
}

// Each dialog, filled as its command fills it, opens with the last search text selected as a whole, as keys sent to the
// window find it: a word typed replaces it; End, Home or an arrow key keeps it, and a letter typed then goes into it.
TEST(SearchTextFormTest, EachDialogOpensWithItsSearchTextSelected) {
    TSearchDialogValues values;
    values.SearchText = values.SearchTextHistory = "alpha";
    for (const TSearchDialogCase& d : SearchDialogs(values, false))
        for (Qt::Key key :
             {Qt::Key_unknown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            SCOPED_TRACE(std::string(d.what) + ", key " + QKeySequence(key).toString().toStdString());
            THistoryField* field = nullptr;
            std::unique_ptr<QDialog> dialog = d.make(field);
            dialog->show();
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
            ASSERT_TRUE(QTest::qWaitFor([field] {
                return QApplication::focusWidget() == field || QApplication::focusWidget() == field->Edit();
            }));
            if (key != Qt::Key_unknown)
                QTest::keyClick(dialog->windowHandle(), key);
            for (char letter : std::string("beta"))
                QTest::keyClick(dialog->windowHandle(), letter);
            std::string text = field->Text();
            if (key == Qt::Key_unknown) {
                EXPECT_EQ(text, "beta");
            } else {
                // The letters went in at one place of the kept text.
                const size_t at = text.find("beta");
                ASSERT_NE(at, std::string::npos) << text;
                EXPECT_EQ(text.erase(at, 4), "alpha");
            }
        }
}

// Opened after a search, each dialog starts in its search text, which equals the newest history entry; one Tab,
// as the keyboard sends it to the focused control, leaves it. An entry chosen from the list takes the focus.
TEST(SearchTextFormTest, OneTabLeavesAFilledSearchText) {
    for (bool replace : {false, true}) {
        std::unique_ptr<TSearchTextForm> dialog = replace ? std::make_unique<TReplaceTextForm>(nullptr, "/nowhere")
                                                          : std::make_unique<TSearchTextForm>(nullptr, "/nowhere");
        TSearchDialogValues values;
        values.SearchText = "k";
        values.SearchTextHistory = "k\r\nold";
        values.ReplaceText = values.ReplaceTextHistory = "kk";
        dialog->SetValues(values);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        THistoryField* field = dialog->cbSearchText;
        QWidget* start = QApplication::focusWidget();
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(start == field || start == field->Edit()) << replace;
        QTest::keyClick(start, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        EXPECT_FALSE(next == field || next == field->Edit()) << replace;
        QTest::keyClicks(next, "Q");
        EXPECT_EQ(field->Text(), "k") << replace;
        // Chosen from the list: the entry, and the focus back in the field.
        field->showPopup();
        field->view()->setCurrentIndex(field->model()->index(1, 0));
        QTest::keyClick(field->view(), Qt::Key_Return);
        EXPECT_EQ(field->Text(), "old") << replace;
        EXPECT_TRUE(QTest::qWaitFor([field] {
            return QApplication::focusWidget() == field || QApplication::focusWidget() == field->Edit();
        })) << replace;
    }
}
} // namespace
