// The editor windows and the main window's file commands, offscreen, with scripted prompts and dialogs.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "DebugSupportPlugin.h"
#include "DockGrip.h"
#include "DockLayer.h"
#include "EditorForm.h"
#include "EditorSearchCommands.h"
#include "EditorWindowsTest.h"
#include "FileCommands.h"
#include "FileStamp.h"
#include "HighTabControl.h"
#include "IdeTestSupport.h"
#include "KeptText.h"
#include "MainForm.h"
#include "MainStatusBar.h"
#include "MdiArea.h"
#include "ParseQueue.h"
#include "ParseSnapshot.h"
#include "Path.h"
#include "Project.h"
#include "ProjectGroup.h"
#include "PromptFileChangedForm.h"
#include "PromptService.h"
#include "Registry.h"
#include "RunRecord.h"
#include "SavedBytes.h"
#include "SearchValues.h"
#include "SingleWindows.h"
#include "StatusBar.h"
#include "SynEditTextBuffer.h"
#include "TabDockHost.h"
#include "TitleAndStatus.h"
#include "Wiring.h"
#include "symparse.h"

namespace fs = std::filesystem;

namespace {

// Records the parse requests and the reparse marks the editors hand to code intelligence.
struct TRecordingQueue : TParseQueue {
    std::vector<std::string> files;
    std::map<const TEditorForm*, bool> reparse;
    void QueueParse(const TRoundItem& item, bool) override { files.push_back(item.FileName); }
    void ForgetEditor(TEditorForm*) override {}
    void SetReparseNeeded(TEditorForm* editor, bool needed) override { reparse[editor] = needed; }
};

// A run record in a state folder of the test's own, where the editors' kept text goes too.
class TTestRun {
public:
    explicit TTestRun(const std::string& folder) {
        if (const char* value = std::getenv("XDG_STATE_HOME"))
            previous = value;
        ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
        TRunRecord::Begin(StateFolder());
    }
    ~TTestRun() {
        TRunRecord::End();
        if (previous)
            ::setenv("XDG_STATE_HOME", previous->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
    }
    TTestRun(const TTestRun&) = delete;
    TTestRun& operator=(const TTestRun&) = delete;

    // This run ends as it stands and the next one begins: what it kept, as the next start is handed it.
    std::vector<TRunRecord::TKept> NextStart() {
        TRunRecord::End();
        TRunRecord::Begin(StateFolder());
        std::vector<TRunRecord::TKept> kept;
        TRunRecord::RemoveLeftovers(StateFolder(), &kept);
        return kept;
    }

private:
    std::optional<std::string> previous;
};

// Sets environment variables for a scope (null: unset) and puts them back.
class TEnvironment {
public:
    TEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            previous.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        }
    }
    ~TEnvironment() {
        for (const auto& [name, value] : previous)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
};

// The bytes a save of the editor's text would write.
std::string EditorBytes(const TEditorForm& editor) {
    return SavedBytes(editor.SynEditor->Lines());
}

// The kept text's bytes as a restore would give them, by the names the offer gives.
std::map<std::string, std::string> KeptByName(const std::vector<TKeptText>& kept) {
    std::map<std::string, std::string> texts;
    for (const TKeptText& text : kept) {
        TSynEditStringList lines;
        texts[text.Name()] = ReadKeptText(text, lines) ? SavedBytes(lines) : "unreadable";
    }
    return texts;
}

class EditorWindowTest : public TEditorWindowsTest {
protected:
    std::string TempFolder() const { return Install() + "/temp"; }
    // An end that nobody answers: the editors' text kept (expected: how many), the editors and the window gone.
    void EndKeeping(int expected) {
        EXPECT_EQ(files->KeepUnsavedText(), expected);
        files->DestroyEditors();
        Settle();
        Close();
    }
    // The next start's window, offered the kept text, its questions answered in turn.
    void StartOffering(const std::vector<TRunRecord::TKept>& kept, const std::vector<int>& answers) {
        Create();
        prompts.shown.clear();
        for (int answer : answers)
            prompts.Answer(answer);
        files->OfferKeptText(kept);
        Settle();
    }
    // The editor whose title is title, or null.
    TEditorForm* Titled(const std::string& title) {
        for (TEditorForm* e : files->EditorsFirstToLast())
            if (e->GetTitle() == title)
                return e;
        return nullptr;
    }
    std::vector<std::string> changedPrompts;
    std::vector<bool> changedKeepByDefault;
    std::deque<int> changedAnswers;
    std::deque<std::optional<TSaveDialogResult>> saveAnswers;

    void SetUp() override {
        TEditorWindowsTest::SetUp();
        TFileCommands::UntitledCounter = 0;
    }

    // With toolWindows the single windows exist as at start-up, the dockable tool windows in their layout.
    void Create(bool toolWindows = false) {
        CreateMainForm();
        if (toolWindows) {
            MainForm = form.get();
            CreateSingleWindows(form.get());
            form->SingleWindowsCreated();
        }
        files->FileChangedDialog = [this](const std::string& prompt, bool keepByDefault) {
            changedPrompts.push_back(prompt);
            changedKeepByDefault.push_back(keepByDefault);
            int a = changedAnswers.empty() ? 2 : changedAnswers.front();
            if (!changedAnswers.empty())
                changedAnswers.pop_front();
            return a;
        };
        files->SaveDialog = [this](const TSaveDialogRequest&) -> std::optional<TSaveDialogResult> {
            if (saveAnswers.empty())
                return std::nullopt;
            auto a = saveAnswers.front();
            saveAnswers.pop_front();
            return a;
        };
        ShowMainForm();
    }
    THighTabControl* Tabs() { return files->FileTabs(); }
    std::vector<std::string> TabTexts() {
        std::vector<std::string> texts;
        for (int i = 0; i < Tabs()->count(); ++i)
            texts.push_back(Tabs()->tabText(i).toStdString());
        return texts;
    }
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Moves a file's modification time forward, as another program's write would.
    static void Touch(const std::string& path, const std::string& bytes) {
        auto before = fs::last_write_time(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        fs::last_write_time(path, before + std::chrono::seconds(5));
    }
    // Runs a shell command line in a process of its own, as another program changing the file would; "$1" in it
    // is the file.
    static void RunElsewhere(const std::string& command, const std::string& file) {
        ASSERT_EQ(
            QProcess::execute("/bin/sh", {"-c", QString::fromStdString(command), "sh", QString::fromStdString(file)}),
            0)
            << command;
    }
    // The status bar's hint.
    std::string Hint() { return form->StatusBar().Widget()->Panel(HintPanel).Text.toStdString(); }
};

TEST_F(EditorWindowTest, OpenFileReusesEditorAndPicksHighlighter) {
    const std::string a = dir.Write("src/a.c", "int main(void) { return 0; }\n");
    const std::string txt = dir.Write("src/notes.txt", "plain\n");
    Create();
    TEditorForm* e = Open(a);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetTitle(), a);
    EXPECT_EQ(e->SynEditor->LineText(1), "int main(void) { return 0; }");
    EXPECT_NE(e->SynEditor->Highlighter(), nullptr);
    EXPECT_EQ(e->IsCppSource(), 1);
    EXPECT_NE(e->GetSizeText(), "");
    // Another form of the same path brings the same editor forward and loads nothing.
    e->SynEditor->SetText("edited");
    TEditorForm* again = Open(dir / "src/../src/./a.c");
    EXPECT_EQ(again, e);
    EXPECT_EQ(e->SynEditor->LineText(1), "edited");
    EXPECT_EQ(files->EditorsFirstToLast().size(), 1u);
    // A file that no highlighter claims opens plain.
    TEditorForm* t = Open(txt);
    EXPECT_EQ(t->SynEditor->Highlighter(), nullptr);
    EXPECT_EQ(t->IsCppSource(), 0);
    // A missing file is reported and makes no editor; so is a folder.
    for (const std::string& bad : {dir / "src/missing.c", dir / "src"}) {
        EXPECT_FALSE(files->OpenFile(bad));
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_EQ(prompts.shown.back().text, "Can't find \"" + bad + "\".");
    }
    EXPECT_EQ(files->EditorsFirstToLast().size(), 2u);
}

TEST_F(EditorWindowTest, NewGivesNumberedTemporaryFiles) {
    fs::create_directories(Install() + "/temp");
    std::ofstream(Install() + "/temp/Untitled1.cpp") << "left from an earlier run";
    Create();
    files->NewFile();
    files->NewFile();
    auto editors = files->EditorsFirstToLast();
    ASSERT_EQ(editors.size(), 2u);
    EXPECT_EQ(editors[0]->FileName, Install() + "/temp/Untitled2.cpp");
    EXPECT_EQ(editors[1]->FileName, Install() + "/temp/Untitled3.cpp");
    EXPECT_TRUE(editors[0]->IsTemporary());
    EXPECT_TRUE(fs::exists(editors[1]->FileName));
    EXPECT_FALSE(editors[1]->GetModified());
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Untitled2.cpp", "Untitled3.cpp"}));
    // Closing an untouched untitled editor asks nothing and removes its files with what a build of it made: the
    // object file and the program (no extension here), library or ".exe". Other names stay.
    const std::string temp = editors[1]->FileName;
    const char* made[] = {"Untitled3.o", "Untitled3", "Untitled3.so", "Untitled3.a", "Untitled3.exe"};
    const char* others[] = {"Untitled3.h", "Untitled30", "Untitled3.o.d"};
    for (const char* name : made)
        std::ofstream(Install() + "/temp/" + name) << "built";
    for (const char* name : others)
        std::ofstream(Install() + "/temp/" + name) << "other";
    files->CloseActive();
    Settle();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(fs::exists(temp));
    for (const char* name : made)
        EXPECT_FALSE(fs::exists(Install() + "/temp/" + name)) << name;
    for (const char* name : others)
        EXPECT_TRUE(fs::exists(Install() + "/temp/" + name)) << name;
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"Untitled2.cpp"}));
}

TEST_F(EditorWindowTest, ClosingModifiedTemporaryEditor) {
    Create();
    files->NewFile();
    TEditorForm* e = files->ActiveEditor();
    const std::string temp = e->FileName;
    e->SynEditor->SetText("some text");
    e->SynEditor->SetModified(true);
    // Yes, then the name dialog is cancelled: the window stays, and its temporary file with it.
    prompts.Answer(IDYES);
    files->CloseActive();
    Settle();
    ASSERT_EQ(files->EditorsFirstToLast().size(), 1u);
    EXPECT_TRUE(files->CloseAborted);
    EXPECT_EQ(e->FileName, temp);
    EXPECT_TRUE(e->IsTemporary());
    // Yes and a name: saved there, the temporary file goes, the name joins the recent files.
    const std::string target = dir / "kept.cpp";
    saveAnswers.push_back(TSaveDialogResult{target, 1});
    prompts.Answer(IDYES);
    files->CloseActive();
    Settle();
    EXPECT_TRUE(files->EditorsFirstToLast().empty());
    EXPECT_EQ(ReadAllBytes(target), "some text");
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(form->RecentLists().Files().Entries().front(), target);
}

TEST_F(EditorWindowTest, ChangedOnDiskNoYesAndYesToAll) {
    const std::string a = dir.Write("a.c", "a1\n");
    const std::string b = dir.Write("b.c", "b1\n");
    const std::string c = dir.Write("c.c", "c1\n");
    Create();
    TEditorForm* ea = Open(a);
    TEditorForm* eb = Open(b);
    TEditorForm* ec = Open(c);
    // Nothing changed: nothing asked.
    files->CheckChangedFiles();
    EXPECT_TRUE(changedPrompts.empty());
    // No keeps the text and is not asked again until the file changes once more.
    Touch(c, "c2\n");
    changedAnswers = {7};
    files->CheckChangedFiles();
    ASSERT_EQ(changedPrompts.size(), 1u);
    EXPECT_EQ(changedPrompts[0], "\"" + c + "\" has been changed by another application.\n\nDo you want to reload it?");
    EXPECT_EQ(ec->SynEditor->LineText(1), "c1");
    files->CheckChangedFiles();
    EXPECT_EQ(changedPrompts.size(), 1u);
    // Yes reloads.
    Touch(c, "c3\n");
    changedAnswers = {6};
    TRecordingQueue queue;
    files->SetParseQueue(&queue);
    files->CheckChangedFiles();
    files->SetParseQueue(nullptr);
    EXPECT_EQ(ec->SynEditor->LineText(1), "c3");
    EXPECT_FALSE(ec->GetModified());
    EXPECT_TRUE(queue.reparse.at(ec));
    // Yes to all in the first prompt (the last child is asked first) reloads the others without asking.
    Touch(a, "a2\n");
    Touch(b, "b2\n");
    Touch(c, "c4\n");
    changedPrompts.clear();
    changedAnswers = {10};
    files->CheckChangedFiles();
    EXPECT_EQ(changedPrompts.size(), 1u);
    EXPECT_EQ(ea->SynEditor->LineText(1), "a2");
    EXPECT_EQ(eb->SynEditor->LineText(1), "b2");
    EXPECT_EQ(ec->SynEditor->LineText(1), "c4");
    // The next check asks again.
    Touch(a, "a3\n");
    changedAnswers = {9};
    files->CheckChangedFiles();
    EXPECT_EQ(changedPrompts.size(), 2u);
    EXPECT_EQ(ea->SynEditor->LineText(1), "a2");
}

// A reload after another program changed the file (a formatter run as a tool) keeps the view as it was: the same
// top line, the caret where it was, also when the caret was scrolled out of view.
TEST_F(EditorWindowTest, ReloadKeepsTheView) {
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "line " + std::to_string(i) + "\n";
    const std::string c = dir.Write("view.c", text);
    Create();
    TEditorForm* e = Open(c);
    ASSERT_NE(e, nullptr);
    const int shown = e->SynEditor->LinesInWindow();
    ASSERT_GT(shown, 5);
    ASSERT_LT(shown, 100);
    const struct {
        const char* what;
        int top;
        TBufferCoord caret;
    } cases[] = {
        {"the start, the caret a few lines down", 1, {3, 4}},
        {"scrolled, the caret in view", 120, {2, 125}},
        {"the caret scrolled out of view", 200, {5, 20}},
    };
    int round = 0;
    for (const auto& v : cases) {
        SCOPED_TRACE(v.what);
        e->SynEditor->SetCaretXY(v.caret);
        e->SynEditor->SetTopLine(v.top);
        ASSERT_EQ(e->SynEditor->TopLine(), v.top);
        Touch(c, text + "// " + std::to_string(++round) + "\n");
        changedAnswers = {6};
        files->CheckChangedFiles();
        ASSERT_EQ(e->SynEditor->LineText(301), "// " + std::to_string(round));
        EXPECT_EQ(e->SynEditor->TopLine(), v.top);
        EXPECT_EQ(e->SynEditor->CaretXY(), v.caret);
    }
}

TEST_F(EditorWindowTest, DeletedOnDisk) {
    const std::string a = dir.Write("a.c", "a\n");
    const std::string b = dir.Write("b.c", "b\n");
    Create();
    TEditorForm* ea = Open(a);
    TEditorForm* eb = Open(b);
    ASSERT_TRUE(fs::exists(b + "~"));
    fs::remove(a);
    fs::remove(b);
    // b is asked first: Yes keeps it as a modified untitled editor; a: No closes it.
    prompts.Answer(IDYES).Answer(IDNO);
    files->CheckChangedFiles();
    Settle();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_NE(prompts.shown[0].text.find("is not available"), std::string::npos);
    auto editors = files->EditorsFirstToLast();
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_NE(editors[0], ea);
    EXPECT_TRUE(eb->FileName.empty());
    EXPECT_TRUE(eb->GetModified());
    // The kept text can be edited at once, without waiting for the next activation, and the parser's copy of
    // the gone file is not left behind.
    EXPECT_FALSE(eb->SynEditor->ReadOnly());
    QTest::keyClicks(eb->SynEditor, "x");
    EXPECT_EQ(eb->SynEditor->LineText(1), "xb");
    EXPECT_FALSE(fs::exists(b + "~"));
}

// Another program's change of an open file is never written over unseen: the automatic save leaves the file and
// says so once, Save asks first, and the check at activation asks, also for a file replaced by an older one or cut
// short. Keeping the editor's text there lets the next Save write it without asking again.
TEST_F(EditorWindowTest, AFileChangedByAnotherProgramIsNotWrittenOverUnseen) {
    const struct {
        const char* what;
        const char* command;
    } cases[] = {
        {"rewritten", "printf 'theirs, longer\\n' > \"$1\""},
        {"replaced by an older file",
         "printf 'theirs\\n' > \"$1.new\" && touch -d 2001-01-01 \"$1.new\" && mv \"$1.new\" \"$1\""},
        {"cut short", ": > \"$1\""},
    };
    Create();
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.Write("changed" + std::to_string(++round) + ".c", "ours\n");
        TEditorForm* e = Open(path);
        ASSERT_NE(e, nullptr);
        QTest::keyClicks(e->SynEditor, "typed ");
        ASSERT_TRUE(e->GetModified());
        RunElsewhere(c.command, path);
        const std::string theirs = ReadAllBytes(path);
        prompts.shown.clear();
        changedPrompts.clear();

        EXPECT_EQ(files->AutoSaveEditors(true), 0);
        EXPECT_EQ(ReadAllBytes(path), theirs);
        EXPECT_TRUE(e->GetModified());
        const std::string note = "\"" + path + "\" was not saved automatically: it changed on disk since it was read.";
        EXPECT_EQ(files->NextAutoSaveNote(), note);
        EXPECT_EQ(files->AutoSaveEditors(true), 0);
        EXPECT_EQ(files->NextAutoSaveNote(), note);
        EXPECT_TRUE(prompts.shown.empty());

        prompts.Answer(IDNO);
        files->SaveActive();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "\"" + path + "\" changed on disk since it was read; overwrite?");
        EXPECT_EQ(prompts.shown[0].flags & 0xF00, MB_DEFBUTTON2);
        EXPECT_EQ(ReadAllBytes(path), theirs);
        EXPECT_TRUE(e->GetModified());

        changedAnswers = {7};
        files->CheckChangedFiles();
        ASSERT_EQ(changedPrompts.size(), 1u);
        EXPECT_EQ(e->SynEditor->LineText(1), "typed ours");
        files->SaveActive();
        EXPECT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(ReadAllBytes(path), "typed ours\n");
        EXPECT_FALSE(e->GetModified());
        files->CheckChangedFiles();
        EXPECT_EQ(changedPrompts.size(), 1u);
    }
}

// Two names of one file (hard links) open in two editors: the second save does not silently replace the first.
TEST_F(EditorWindowTest, TwoEditorsOfOneFileDoNotWriteOverEachOthersSave) {
    const std::string one = dir.Write("one.c", "base\n");
    const std::string two = dir / "two.c";
    fs::create_hard_link(one, two);
    Create();
    TEditorForm* first = Open(one);
    TEditorForm* second = Open(two);
    ASSERT_NE(first, second);
    QTest::keyClicks(first->SynEditor, "first ");
    QTest::keyClicks(second->SynEditor, "second ");
    EXPECT_EQ(first->Save(), 1);
    EXPECT_TRUE(prompts.shown.empty());
    prompts.Answer(IDNO).Answer(IDYES);
    EXPECT_EQ(second->Save(), -1);
    EXPECT_EQ(ReadAllBytes(two), "first base\n");
    EXPECT_EQ(second->Save(), 1);
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "\"" + two + "\" changed on disk since it was read; overwrite?");
    EXPECT_EQ(ReadAllBytes(one), "second base\n");
}

// A reload or a close that would drop text typed since the last save says so and keeps the text by default: the
// question of a changed file names the loss and defaults to No, Yes to all given for another editor does not stand
// for it, and No on the question of a gone file closes it only through the close's own question.
TEST_F(EditorWindowTest, AReloadOrCloseThatWouldDropUnsavedTextAsksSo) {
    const std::string typedIn = dir.Write("typed.c", "t1\n");
    const std::string plain = dir.Write("plain.c", "p1\n");
    Create();
    TEditorForm* edited = Open(typedIn);
    TEditorForm* untouched = Open(plain); // the last child: asked first
    QTest::keyClicks(edited->SynEditor, "mine ");
    Touch(typedIn, "t2\n");
    Touch(plain, "p2\n");
    changedAnswers = {10, 7};
    files->CheckChangedFiles();
    ASSERT_EQ(changedPrompts.size(), 2u);
    EXPECT_EQ(changedKeepByDefault, (std::vector<bool>{false, true}));
    EXPECT_EQ(changedPrompts[1], "\"" + typedIn +
                                     "\" has been changed by another application, and the editor holds changes that "
                                     "are not saved.\n\nDo you want to reload it? The unsaved changes will be lost.");
    EXPECT_EQ(untouched->SynEditor->LineText(1), "p2");
    EXPECT_EQ(edited->SynEditor->LineText(1), "mine t1");
    EXPECT_TRUE(edited->GetModified());

    // Gone: No asks whether to save the typing; Cancel keeps the editor, No to that closes it.
    fs::remove(typedIn);
    prompts.Answer(IDNO).Answer(IDCANCEL);
    files->CheckChangedFiles();
    Settle();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "Save changes to \"" + typedIn + "\"?");
    ASSERT_EQ(files->EditorsFirstToLast().size(), 2u);
    EXPECT_EQ(edited->SynEditor->LineText(1), "mine t1");
    EXPECT_TRUE(edited->GetModified());
    prompts.Answer(IDNO).Answer(IDYES);
    files->CheckChangedFiles();
    Settle();
    EXPECT_EQ(prompts.shown.size(), 4u);
    EXPECT_EQ(files->EditorsFirstToLast().size(), 1u);
    EXPECT_EQ(ReadAllBytes(typedIn), "mine t1\n"); // saved where it was
}

// What the automatic save could not do is told in the status bar with its reason, one note a period, each editor's
// in turn and again while it stands, so that none is cut off or told only at a moment nobody looks; nothing is asked.
// After a save that succeeds, the count is told.
TEST_F(EditorWindowTest, AutomaticSaveNotesAreToldOneAtATimeWhileTheyStand) {
    const std::string path = dir.Write("gone/a.c", "a\n");
    const std::string changed = dir.Write("b.c", "b\n");
    Create();
    TEditorForm* e = Open(path);
    TEditorForm* eb = Open(changed);
    QTest::keyClicks(e->SynEditor, "x");
    QTest::keyClicks(eb->SynEditor, "x");
    TAutoSaveSettings& autoSave = form->Settings().AutoSave;
    autoSave.Enabled = true;
    autoSave.Type = 1;
    autoSave.Seconds = 1;
    // The test ticks the timer itself.
    auto* timer = form->findChild<QTimer*>("RefreshSymbolsTimer");
    ASSERT_NE(timer, nullptr);
    timer->stop();
    auto tick = [&] { QMetaObject::invokeMethod(timer, "timeout"); };
    const std::string failure =
        "Automatic save failed: cannot create a temporary file beside " + path + ": No such file or directory";
    const std::string skipped =
        "\"" + changed + "\" was not saved automatically: it changed on disk since it was read.";
    fs::remove_all(dir / "gone");
    Touch(changed, "theirs\n");
    std::vector<std::string> told;
    for (int i = 0; i < 3; ++i) {
        tick();
        told.push_back(Hint());
    }
    EXPECT_EQ(told, (std::vector<std::string>{failure, skipped, failure}));
    form->StatusBar().Widget()->SetPanelText(HintPanel, "Ready");
    tick();
    EXPECT_EQ(Hint(), skipped);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(e->GetModified());
    EXPECT_EQ(ReadAllBytes(changed), "theirs\n");

    // The changed file saved by the user: its note goes.
    prompts.Answer(IDYES);
    EXPECT_EQ(eb->Save(), 1);
    fs::create_directories(dir / "gone");
    tick();
    EXPECT_EQ(Hint(), "1 file(s) saved automatically.");
    EXPECT_EQ(ReadAllBytes(path), "xa\n");
    fs::remove_all(dir / "gone");
    QTest::keyClicks(e->SynEditor, "y");
    tick();
    EXPECT_EQ(Hint(), failure);
}

// A character that Latin-1 cannot hold, typed into a file read as Latin-1: the save says that the file's encoding
// changes and writes nothing unless the user agrees; the automatic save leaves the file for that question. A
// character that Latin-1 holds is saved in Latin-1 without a word.
TEST_F(EditorWindowTest, ASaveThatChangesTheEncodingSaysSo) {
    const std::string path = dir.Write("latin1.c", "caf\xe9\n");
    Create();
    TEditorForm* e = Open(path);
    ASSERT_NE(e, nullptr);
    e->SynEditor->SetSelText("\xc3\xbc"); // u with diaeresis, U+00FC
    EXPECT_EQ(e->Save(), 1);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(ReadAllBytes(path), "\xfc"
                                  "caf\xe9\n");

    e->SynEditor->SetSelText("\xe2\x82\xac"); // the euro sign, U+20AC
    EXPECT_EQ(files->AutoSaveEditors(true), 0);
    EXPECT_EQ(files->NextAutoSaveNote(),
              "\"" + path + "\" was not saved automatically: saved, it would change from Latin-1 to UTF-8.");
    EXPECT_TRUE(prompts.shown.empty());
    prompts.Answer(IDNO).Answer(IDYES);
    EXPECT_EQ(e->Save(), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "\"" + path +
                  "\" was read as Latin-1, and its text now holds characters that Latin-1 cannot hold. Saved, the "
                  "file's encoding changes to UTF-8: every character beyond ASCII is written in other bytes than "
                  "before.\n\nDo you want to save it as UTF-8?");
    EXPECT_EQ(ReadAllBytes(path), "\xfc"
                                  "caf\xe9\n");
    EXPECT_EQ(e->Save(), 1);
    EXPECT_EQ(ReadAllBytes(path), std::string(e->SynEditor->LineText(1)) + "\n");
    EXPECT_EQ(ReadAllBytes(path), "\xc3\xbc\xe2\x82\xac"
                                  "caf\xc3\xa9\n");
    // Now a UTF-8 file: saved without a word.
    e->SynEditor->SetSelText("\xe2\x82\xac");
    EXPECT_EQ(e->Save(), 1);
    EXPECT_EQ(prompts.shown.size(), 2u);
}

// Saving writes the file the user opened: through a symbolic link the target gets the text and the link stays;
// a file with a second hard link is written in place, so both names show the saved text.
TEST_F(EditorWindowTest, SaveWritesTheFileBehindLinks) {
    const std::string target = dir.Write("real/target.c", "old\n");
    const std::string hard = dir.Write("real/hard.c", "old\n");
    fs::create_symlink(target, dir / "link.c");
    fs::create_hard_link(hard, dir / "other.c");
    Create();
    for (const std::string& opened : {dir / "link.c", hard}) {
        TEditorForm* e = Open(opened);
        ASSERT_NE(e, nullptr);
        e->SynEditor->SetText("saved");
        e->SynEditor->SetModified(true);
        EXPECT_EQ(e->Save(), 1) << opened;
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.c"));
    EXPECT_EQ(ReadAllBytes(target), "saved");
    EXPECT_EQ(fs::hard_link_count(hard), 2u);
    EXPECT_EQ(ReadAllBytes(dir / "other.c"), "saved");
}

TEST_F(EditorWindowTest, SaveAsRules) {
    const std::string a = dir.Write("a.c", "a\n");
    const std::string b = dir.Write("b.c", "b\n");
    Create();
    Open(a);
    TEditorForm* eb = Open(b);
    // Onto a file that another editor shows: refused, and the editor keeps its name.
    saveAnswers.push_back(TSaveDialogResult{a, 1});
    EXPECT_EQ(eb->SaveAs(), -1);
    EXPECT_EQ(prompts.shown.back().text, "File \"" + a + "\" already opened in Quarvel.");
    EXPECT_EQ(eb->FileName, b);
    // The filter entry gives a name without extension its extension; "all files" adds none.
    struct TCase {
        int index;
        const char* expected;
    } cases[] = {{4, "main.cpp"}, {3, "main2.c"}, {2, "main3.h"}, {1, "main4"}};
    const char* names[] = {"main", "main2", "main3", "main4"};
    for (int i = 0; i < 4; ++i) {
        saveAnswers.push_back(TSaveDialogResult{dir / names[i], cases[i].index});
        ASSERT_EQ(eb->SaveAs(), 1);
        EXPECT_EQ(eb->FileName, dir / cases[i].expected);
        EXPECT_EQ(eb->GetTitle(), dir / cases[i].expected);
        EXPECT_EQ(ReadAllBytes(dir / cases[i].expected), "b\n");
    }
    EXPECT_EQ(Tabs()->tabText(Tabs()->FindTab(dir / "main4")).toStdString(), "main4");
    EXPECT_EQ(form->Settings().Folders.OpenFileDir, dir.path.string());
    // A failed write keeps name, tab, modified state and the old file.
    eb->SynEditor->SetText("new text");
    eb->SynEditor->SetModified(true);
    saveAnswers.push_back(TSaveDialogResult{dir / "no-such-folder/x.c", 1});
    EXPECT_EQ(eb->SaveAs(), 0);
    EXPECT_EQ(eb->FileName, dir / "main4");
    EXPECT_TRUE(eb->GetModified());
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()).toStdString(), "main4*");
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    // A named file that is not modified is not written again.
    ASSERT_EQ(eb->Save(), 1);
    auto stamp = fs::last_write_time(dir / "main4");
    fs::last_write_time(dir / "main4", stamp - std::chrono::seconds(60));
    EXPECT_EQ(eb->Save(), 1);
    EXPECT_EQ(fs::last_write_time(dir / "main4"), stamp - std::chrono::seconds(60));
}

TEST_F(EditorWindowTest, SaveCommandOfTemporaryEditor) {
    Create();
    files->NewFile();
    TEditorForm* e = files->ActiveEditor();
    const std::string temp = e->FileName;
    std::ofstream(ChangeFileExt(temp, ".o")) << "obj";
    e->SynEditor->SetText("x");
    e->SynEditor->SetModified(true);
    // Cancelled: the temporary name comes back.
    files->SaveActive();
    EXPECT_EQ(e->FileName, temp);
    EXPECT_TRUE(e->IsTemporary());
    // A failed write is reported and the temporary name comes back.
    saveAnswers.push_back(TSaveDialogResult{dir / "missing/x.cpp", 1});
    files->SaveActive();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text.rfind("Fail to execute the command.", 0), 0u);
    EXPECT_EQ(e->FileName, temp);
    EXPECT_TRUE(e->IsTemporary());
    // Saved under a name: the temporary file and its companions go.
    saveAnswers.push_back(TSaveDialogResult{dir / "real.cpp", 1});
    files->SaveActive();
    EXPECT_EQ(e->FileName, dir / "real.cpp");
    EXPECT_FALSE(e->IsTemporary());
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(ChangeFileExt(temp, ".o")));
}

// Saved under a name, an untitled C/C++ source is parsed as that file at once (its symbols do not wait for the
// next edit); another kind of file is not parsed.
TEST_F(EditorWindowTest, SavingAnUntitledSourceUnderANameParsesIt) {
    TRecordingQueue queue;
    Create();
    files->SetParseQueue(&queue);
    struct TCase {
        const char* name;
        bool parsed;
    } cases[] = {{"first.c", true}, {"notes.txt", false}};
    for (const TCase& c : cases) {
        files->NewFile();
        TEditorForm* e = files->ActiveEditor();
        ASSERT_NE(e, nullptr);
        e->SynEditor->SetText("int f(void) { return 0; }\n");
        e->SynEditor->SetModified(true);
        queue.files.clear();
        saveAnswers.push_back(TSaveDialogResult{dir / c.name, 1});
        files->SaveActive();
        ASSERT_EQ(e->FileName, dir / c.name);
        EXPECT_EQ(queue.files, c.parsed ? std::vector<std::string>{dir / c.name} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(fs::exists(dir / c.name + "~"), c.parsed) << c.name;
    }
    files->SetParseQueue(nullptr);
}

TEST_F(EditorWindowTest, SaveAllSavesNamedAndAsksForUntitled) {
    const std::string a = dir.Write("a.c", "a\n");
    const std::string b = dir.Write("b.c", "b\n");
    Create();
    TEditorForm* ea = Open(a);
    files->NewFile();
    TEditorForm* temp = files->ActiveEditor();
    const std::string tempName = temp->FileName;
    TEditorForm* eb = Open(b);
    for (TEditorForm* e : {ea, temp, eb}) {
        e->SynEditor->SetText("new");
        e->SynEditor->SetModified(true);
    }
    // Last child first: b is saved, then the untitled editor's name dialog is cancelled and Save All stops.
    files->SaveAll();
    EXPECT_EQ(ReadAllBytes(b), "new");
    EXPECT_EQ(ReadAllBytes(a), "a\n");
    EXPECT_EQ(temp->FileName, tempName);
    EXPECT_TRUE(temp->IsTemporary());
    // Given a name, everything is saved and the temporary file goes.
    saveAnswers.push_back(TSaveDialogResult{dir / "named.cpp", 1});
    files->SaveAll();
    EXPECT_EQ(ReadAllBytes(dir / "named.cpp"), "new");
    EXPECT_EQ(ReadAllBytes(a), "new");
    EXPECT_FALSE(fs::exists(tempName));
    EXPECT_FALSE(temp->IsTemporary());
    EXPECT_FALSE(ea->GetModified());
}

TEST_F(EditorWindowTest, OpenFileTakesPositionStoredInProject) {
    std::string lines;
    for (int i = 1; i <= 200; ++i)
        lines += "int v" + std::to_string(i) + ";\n";
    const std::string stored = dir.Write("p/stored.c", lines);
    const std::string zero = dir.Write("p/zero.c", lines);
    const std::string unlisted = dir.Write("p/unlisted.c", lines);
    auto project = std::make_unique<TProject>("", dir / "p/p.qvp", "2.0", false);
    ASSERT_TRUE(project->AddFolder("Src"));
    ASSERT_TRUE(project->AddFile("Src", stored));
    ASSERT_TRUE(project->AddFile("Src", zero));
    project->SetFileAttribute(stored, 50, 4, 60);
    project->SetFileAttribute(zero, 0, 4, 60);
    Create();
    CurrentProject = project.get();
    struct TCase {
        std::string path;
        int top, column, line;
    };
    const TCase cases[] = {{stored, 50, 4, 60}, {zero, 1, 1, 1}, {unlisted, 1, 1, 1}};
    for (const TCase& c : cases) {
        TEditorForm* e = Open(c.path);
        ASSERT_NE(e, nullptr) << c.path;
        EXPECT_EQ(e->SynEditor->TopLine(), c.top) << c.path;
        EXPECT_EQ(e->GetCaretXY(), QPoint(c.column, c.line)) << c.path;
    }
    CurrentProject = nullptr;
}

TEST_F(EditorWindowTest, SaveAllWritesModifiedProjectsAndGroup) {
    const std::string source = dir.Write("g/main.c", "int main(void) { return 0; }\n");
    auto group = std::make_unique<TProjectGroup>();
    auto project = std::make_unique<TProject>("", dir / "g/app.qvp", "2.0", false);
    TProject* app = project.get();
    ASSERT_TRUE(app->AddFolder("Src"));
    ASSERT_TRUE(app->AddFile("Src", source));
    ASSERT_TRUE(app->IsModified());
    ASSERT_TRUE(group->SaveAs(dir / "g/all.qvpg"));
    ASSERT_TRUE(group->AddProject(project));
    ASSERT_TRUE(group->IsModified());
    Create();
    CurrentProjectGroup = group.get();
    files->SaveAll();
    CurrentProjectGroup = nullptr;
    EXPECT_FALSE(app->IsModified());
    EXPECT_NE(ReadAllBytes(dir / "g/app.qvp").find("main.c"), std::string::npos);
    EXPECT_FALSE(group->IsModified());
    EXPECT_NE(ReadAllBytes(dir / "g/all.qvpg").find("app.qvp"), std::string::npos);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(EditorWindowTest, CompletionWordsReadOnceFromInstallation) {
    dir.Write("install/inputs.dat", "printf\nPrint_Line\n");
    Create();
    EXPECT_FALSE(files->CompletionWordsLoaded());
    EXPECT_EQ(files->ExpandInput("pri"), "Print_Line");
    EXPECT_TRUE(files->CompletionWordsLoaded());
    // The file is read once per run: a later change is not seen.
    dir.Write("install/inputs.dat", "puts\n");
    EXPECT_EQ(files->ExpandInput("pu"), "");
    EXPECT_EQ(files->ExpandInput("PRINTF"), "printf");
    EXPECT_EQ(files->ExpandInput(""), "");
}

TEST_F(EditorWindowTest, RecordedTextLengthMatchesTheControl) {
    struct TCase {
        const char* name;
        std::string bytes;
    };
    const TCase cases[] = {
        {"empty", ""},
        {"ascii lf", "int a;\nint b;\n"},
        {"crlf without last end", "int a;\r\nint b;"},
        {"utf-8 across word edges", "/* caf\xc3\xa9 na\xc3\xafve \xf0\x9f\x98\x80 \xe2\x82\xac */\nx\xc3\xa9\n"},
        {"latin-1 bytes", "/* caf\xe9 \xe0 la cr\xe8me br\xfbl\xe9\x65 */\n"},
        {"byte-order mark, mixed ends", "\xef\xbb\xbfint a;\r\nint \xc3\xa9;\n\nchar c;\r\nx"},
    };
    Create();
    for (const TCase& c : cases) {
        const std::string path = dir.Write(std::string("len/") + c.name + ".c", c.bytes);
        TEditorForm* e = Open(path);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->GetSavedTextLength(), e->SynEditor->GetTextLen()) << c.name;
        // One changed line among the loaded ones (the second when there is one): its text no longer lies in the
        // file's buffer.
        e->SynEditor->SetCaretXY({1, std::min(2, std::max(1, e->SynEditor->LineCount()))});
        e->SynEditor->SetSelText("\xc3\xa9\xe2\x82\xac");
        e->SynEditor->SetModified(true);
        ASSERT_EQ(e->Save(), 1) << c.name;
        EXPECT_EQ(e->GetSavedTextLength(), e->SynEditor->GetTextLen()) << c.name;
        e->SynEditor->SetText(c.bytes + "\xc3\xa9t\xc3\xa9 more text");
        e->SynEditor->SetModified(true);
        ASSERT_EQ(e->Save(), 1) << c.name;
        EXPECT_EQ(e->GetSavedTextLength(), e->SynEditor->GetTextLen()) << c.name;
    }
}

TEST_F(EditorWindowTest, TheSizeShownIsTheFilesBytesOnDisk) {
    struct TCase {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"lf", "#include <stdio.h>\n\nint main(void) {\n    return 0;\n}\n"},
        {"crlf", "int a;\r\nint b;\r\n"},
        {"no last line end", "int a;"},
        {"utf-8", "/* caf\xc3\xa9 */\n"},
    };
    Create();
    for (const TCase& c : cases) {
        const std::string path = dir.Write(std::string("size/") + c.name + ".c", c.bytes);
        TEditorForm* e = Open(path);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->GetSizeText(), "Size: " + QLocale().toString(static_cast<qlonglong>(c.bytes.size())).toStdString())
            << c.name;
        e->SynEditor->SetText(c.bytes + "/* more */");
        e->SynEditor->SetModified(true);
        ASSERT_EQ(e->Save(), 1) << c.name;
        EXPECT_EQ(e->GetSizeText(),
                  "Size: " + QLocale().toString(static_cast<qlonglong>(fs::file_size(path))).toStdString())
            << c.name;
    }
}

TEST_F(EditorWindowTest, TabsOrderMarksAndCloseRules) {
    const std::string a = dir.Write("a.c", "a\n");
    const std::string b = dir.Write("b.c", "b\n");
    const std::string c = dir.Write("c.c", "c\n");
    const std::string d = dir.Write("d.c", "d\n");
    Create();
    EXPECT_TRUE(Tabs()->FlatStyle());
    TEditorForm* ea = Open(a);
    EXPECT_FALSE(Tabs()->FlatStyle());
    Open(b);
    TEditorForm* ec = Open(c);
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"a.c", "b.c", "c.c"}));
    // Selecting the first tab and opening a fourth file puts it in second place.
    Tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_EQ(files->ActiveEditor(), ea);
    Open(d);
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"a.c", "d.c", "b.c", "c.c"}));
    // Marks: one "*" however often marked; saving removes it.
    ec->SynEditor->SetText("changed");
    ec->SynEditor->SetModified(true);
    files->SetEditorModified(ec, true);
    EXPECT_EQ(TabTexts()[3], "c.c*");
    EXPECT_EQ(ec->windowTitle().toStdString(), c + "*");
    EXPECT_EQ(ec->GetTitle(), c);
    ASSERT_EQ(ec->Save(), 1);
    EXPECT_EQ(TabTexts()[3], "c.c");
    // Dragging tab 0 onto tab 2 moves it there; a release outside the tabs moves nothing.
    QRect r0 = Tabs()->tabRect(0), r2 = Tabs()->tabRect(2);
    QTest::mousePress(Tabs(), Qt::LeftButton, {}, r0.center());
    QTest::mouseMove(Tabs(), r2.center());
    QTest::mouseRelease(Tabs(), Qt::LeftButton, {}, r2.center());
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"d.c", "b.c", "a.c", "c.c"}));
    EXPECT_EQ(Tabs()->TabDragX, -1024);
    QTest::mousePress(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(0).center());
    QTest::mouseRelease(Tabs(), Qt::LeftButton, {}, QPoint(Tabs()->width() - 2, 5));
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"d.c", "b.c", "a.c", "c.c"}));
    // A double click on a tab closes that file; a real double click starts with a click, which selects the tab.
    QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(1).center());
    QTest::mouseDClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(1).center());
    Settle();
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"d.c", "a.c", "c.c"}));
    // Anywhere else on the bar it closes the active editor.
    QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(0).center());
    QTest::mouseDClick(Tabs(), Qt::LeftButton, {}, QPoint(Tabs()->width() - 2, 5));
    Settle();
    EXPECT_EQ(TabTexts(), (std::vector<std::string>{"a.c", "c.c"}));
    // Next on the last tab does nothing.
    Tabs()->setCurrentIndex(1);
    files->SelectNeighbourTab(1);
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    files->SelectNeighbourTab(-1);
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(files->ActiveEditor(), ea);
    // Close All Other Tabs stops at a cancelled prompt; Close All closes the rest; the bar turns flat.
    ec->SynEditor->SetText("dirty");
    ec->SynEditor->SetModified(true);
    prompts.Answer(IDCANCEL);
    files->CloseAllOthers();
    Settle();
    // c (the last child) asks first and is cancelled; c and the kept a remain.
    EXPECT_TRUE(files->CloseAborted);
    EXPECT_EQ(files->EditorsFirstToLast(), (std::vector<TEditorForm*>{ea, ec}));
    prompts.Answer(IDNO);
    EXPECT_FALSE(files->CloseAll());
    Settle();
    EXPECT_TRUE(files->EditorsFirstToLast().empty());
    EXPECT_EQ(Tabs()->count(), 0);
    EXPECT_TRUE(Tabs()->FlatStyle());
    EXPECT_EQ(ReadAllBytes(c), "changed");
}

TEST_F(EditorWindowTest, AStarInTheFileNameIsNotTheModifiedMark) {
    // '*' is a legal file-name character here; only the mark the IDE appends comes off again.
    const char* names[] = {"a*b.c", "*lead.c", "trail.c*", "two**.c"};
    Create();
    for (const char* name : names) {
        const std::string path = dir.Write(std::string("stars/") + name, "int x;\n");
        TEditorForm* e = Open(path);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->GetTitle(), path) << name;
        EXPECT_EQ(TabTexts().back(), name);
        e->SynEditor->SetText("int y;");
        e->SynEditor->SetModified(true);
        EXPECT_EQ(e->windowTitle().toStdString(), path + "*") << name;
        EXPECT_EQ(e->GetTitle(), path) << name;
        EXPECT_EQ(TabTexts().back(), std::string(name) + "*");
        // The same file opened again is the same editor.
        EXPECT_EQ(Open(path), e) << name;
        ASSERT_EQ(e->Save(), 1) << name;
        EXPECT_EQ(ReadAllBytes(path), "int y;") << name;
        EXPECT_EQ(e->GetTitle(), path) << name;
        EXPECT_EQ(TabTexts().back(), name);
    }
    EXPECT_EQ(files->EditorsFirstToLast().size(), std::size(names));
    // A new title keeps the mark of a modified editor; the title itself has no mark.
    TEditorForm* e = files->ActiveEditor();
    e->SynEditor->SetModified(true);
    e->SetTitle(dir / "stars/renamed*.c");
    EXPECT_EQ(e->windowTitle().toStdString(), dir / "stars/renamed*.c*");
    EXPECT_EQ(e->GetTitle(), dir / "stars/renamed*.c");
}

// The editors' area keeps its size hints between changes: at each step, asked at once and after the events the
// step caused, it answers what the toolkit's own computation answers, so that every layout is the same.
TEST_F(EditorWindowTest, TheEditorsAreaAnswersTheToolkitsSizeHintsAtEveryStep) {
    const std::string a = dir.Write("a.c", "int a;\n");
    const std::string b = dir.Write("b.c", "int b;\n");
    Create(true);
    TMdiArea& area = *form->findChild<TMdiArea*>();
    QWidget* grown = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"nothing open", [] {}},
        {"one editor", [&] { Open(a); }},
        {"two editors", [&] { Open(b); }},
        {"retitled", [&] { files->ActiveEditor()->SetTitle(dir / "a much longer name for the editor's title.c"); }},
        {"restored", [&] { area.activeSubWindow()->showNormal(); }},
        {"resized", [&] { area.activeSubWindow()->resize(300, 200); }},
        {"a widget added to the form",
         [&] {
             grown = new QWidget;
             files->ActiveEditor()->layout()->addWidget(grown);
         }},
        {"the widget grows", [&] { grown->setMinimumSize(1500, 1200); }},
        {"maximized", [&] { area.activeSubWindow()->showMaximized(); }},
        {"the widget in the form removed", [&] { delete grown; }},
        {"a larger font", [&] { area.setFont(QFont(area.font().family(), 30)); }},
        {"one editor closed", [&] { files->CloseEditor(files->ActiveEditor()); }},
        {"all closed", [&] { files->CloseAll(); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        for (const char* when : {"at once", "after its events"}) {
            EXPECT_EQ(area.sizeHint(), area.QMdiArea::sizeHint()) << name << ", " << when;
            EXPECT_EQ(area.minimumSizeHint(), area.QMdiArea::minimumSizeHint()) << name << ", " << when;
            Settle();
        }
    }
}

TEST_F(EditorWindowTest, UndockingAToolWindowKeepsTheActiveEditor) {
    const std::string a = dir.Write("a.c", "a\n");
    const std::string b = dir.Write("b.c", "b\n");
    Create(true);
    Open(a);
    TEditorForm* eb = Open(b);
    ASSERT_EQ(files->ActiveEditor(), eb);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The default layout docks the three tool windows as a tab host in the left panel. Its caption strip takes
    // the focus when a drag begins; the drop floats the host.
    TDockLayer& layer = *form->findChild<TDockLayer*>();
    ASSERT_EQ(layer.Layout().TabDockHostCount(), 1);
    const int host = layer.Layout().TabDockHost()[0];
    TTabDockHost* hostWidget = layer.TabHostWidget(host);
    ASSERT_TRUE(form->findChild<QWidget*>("LeftDockPanel")->isAncestorOf(hostWidget));
    hostWidget->Grip()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(hostWidget->Grip()->hasFocus());
    layer.Drop(host, form->mapToGlobal(QPoint(500, 300)), QPoint(20, 5));
    Settle();
    ASSERT_TRUE(hostWidget->isWindow());
    EXPECT_EQ(files->ActiveEditor(), eb);
    // Back in the main window, the keyboard goes to the active editor.
    EXPECT_EQ(form->focusWidget(), eb->SynEditor);
}

// The editor brought to the front takes the keys in its text, its caret where it was: by the Window menu's and the
// tabs' way and by Next Window, however often the area switches its maximised windows (hiding each for a moment);
// never in its scope combo. A refused open (a FIFO) leaves the windows as they were: the editor in front maximised
// and active, the keys in its text.
TEST_F(EditorWindowTest, TheEditorBroughtToTheFrontTakesTheKeysInItsText) {
    const std::string a = dir.Write("a.c", "int a_one(void) { return 1; }\n");
    const std::string b = dir.Write("b.c", "int b_one(void) { return 2; }\n");
    const std::string pipe = dir / "pipe.c";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Create();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TEditorForm* ea = Open(a);
    TEditorForm* eb = Open(b);
    ASSERT_TRUE(ea && eb);
    ea->SynEditor->SetCaretXY({5, 1});
    eb->SynEditor->SetCaretXY({9, 1});
    auto keysIn = [](TEditorForm* e) {
        const QWidget* focus = QApplication::focusWidget();
        return focus == e->SynEditor ? std::string("text")
               : focus               ? focus->objectName().toStdString() + " of " + focus->metaObject()->className()
                                     : std::string("none");
    };
    for (TEditorForm* e : {ea, eb, ea, eb}) {
        files->BringEditorToFront(e);
        Settle();
        EXPECT_EQ(keysIn(e), "text") << e->GetTitle();
    }
    form->Action("act_NextWindow")->trigger();
    Settle();
    EXPECT_EQ(files->ActiveEditor(), ea);
    EXPECT_EQ(keysIn(ea), "text");
    EXPECT_EQ(ea->SynEditor->CaretXY(), (TBufferCoord{5, 1}));
    form->Action("act_NextWindow")->trigger();
    Settle();
    EXPECT_EQ(keysIn(eb), "text");
    EXPECT_EQ(eb->SynEditor->CaretXY(), (TBufferCoord{9, 1}));

    EXPECT_FALSE(files->OpenFile(pipe));
    Settle();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_NE(prompts.shown.back().text.find(pipe), std::string::npos) << prompts.shown.back().text;
    EXPECT_EQ(files->EditorsFirstToLast().size(), 2u);
    EXPECT_EQ(files->ActiveEditor(), eb);
    EXPECT_EQ(files->WindowOf(eb)->mdiArea()->activeSubWindow(), files->WindowOf(eb));
    EXPECT_TRUE(files->WindowOf(eb)->isMaximized());
    EXPECT_FALSE(files->WindowOf(ea)->isMaximized());
    EXPECT_EQ(keysIn(eb), "text");
}

// Every jump hands the keys to the text at its place, from the message window too: into another file (the Functions
// view's, All Symbols' and Go to Definition's way), within the file in front, and a message line's.
TEST_F(EditorWindowTest, AJumpHandsTheKeysToTheTextAtItsPlace) {
    const std::string a = dir.Write("a.c", "int a_one(void)\n{\n    return 1;\n}\n");
    const std::string b = dir.Write("b.c", "int b_one(void)\n{\n    return 2;\n}\n");
    Create(true);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TEditorForm* ea = Open(a);
    TEditorForm* eb = Open(b);
    ASSERT_TRUE(ea && eb && MessageForm);
    struct TJump {
        const char* what;
        std::function<void()> jump;
        TEditorForm* editor;
        int line;
    };
    const TJump jumps[] = {
        {"into another file", [&] { files->OpenFileAtLine(a, 3, 5); }, ea, 3},
        {"within the file in front", [&] { files->OpenFileAtLine("", 4, 1); }, ea, 4},
        {"a message line's", [&] { files->HighlightLine(b, 2, 1); }, eb, 2},
    };
    for (const TJump& j : jumps) {
        MessageForm->list_Message->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(MessageForm->list_Message->hasFocus());
        j.jump();
        Settle();
        EXPECT_EQ(files->ActiveEditor(), j.editor) << j.what;
        EXPECT_EQ(QApplication::focusWidget(), j.editor->SynEditor) << j.what;
        EXPECT_EQ(j.editor->SynEditor->CaretY(), j.line) << j.what;
    }
}

// An end on a signal asks nothing and writes no file of the user's, automatic saving on or off: every editor's
// unsaved text, an untitled one's too, is kept in the state folder for the next start, which is handed it.
TEST_F(EditorWindowTest, AnEndOnSignalAsksNothingWritesNoUsersFileAndKeepsTheUnsavedText) {
    for (bool autoSave : {false, true}) {
        SCOPED_TRACE(autoSave ? "auto-save on" : "auto-save off");
        TTestRun run(dir / (autoSave ? "state-auto" : "state"));
        TFileCommands::UntitledCounter = 0;
        store = MakeDefaultStore(dir, [&](TRegistry& r) {
            r.WriteBool("AutoSave", autoSave);
            r.WriteInteger("AutoSaveType", 1);
            r.WriteString("RecentFiles", "");
        });
        const std::string a = dir.Write("a.c", "int a;\n");
        const std::string b = dir.Write("b.c", "int b;\n");
        Create();
        TEditorForm* ea = Open(a);
        Open(b);
        files->NewFile();
        TEditorForm* untitled = files->ActiveEditor();
        const std::string temporary = untitled->FileName;
        untitled->SynEditor->SetText("scratch");
        untitled->SynEditor->SetModified(true);
        ea->SynEditor->SetText("int changed;");
        ea->SynEditor->SetModified(true);
        ASSERT_TRUE(fs::exists(a + "~"));
        form->EndOnSignal();
        Settle();
        EXPECT_TRUE(files->EditorsFirstToLast().empty());
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(ReadAllBytes(a), "int a;\n");
        EXPECT_EQ(ReadAllBytes(b), "int b;\n");
        EXPECT_FALSE(fs::exists(a + "~"));
        EXPECT_FALSE(fs::exists(b + "~"));
        EXPECT_FALSE(fs::exists(temporary));
        // The settings are stored as on Exit: the closed files are the recent ones.
        form.reset();
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(SettingsKey, false));
        const std::string recent = reg.ReadString("RecentFiles").value_or("");
        EXPECT_TRUE(recent == a + "|" + b || recent == b + "|" + a) << recent;
        // The next start is handed the two texts.
        EXPECT_EQ(KeptByName(GatherKeptText(run.NextStart(), TempFolder())),
                  (std::map<std::string, std::string>{{a, "int changed;"}, {"Untitled1.cpp", "scratch"}}));
        fs::remove(a);
        fs::remove(b);
    }
}

// The next start offers the kept text once: Cancel leaves it for the start after, No discards it, Yes restores it
// into editors as if their files had been opened with it (a file that is gone comes back unnamed under its old name,
// an untitled editor's text into a new untitled editor, whose own file holds it from then on). A restored file's
// copies stay until its text is saved or its editor closes.
TEST_F(EditorWindowTest, TheNextStartRestoresOrDiscardsTheKeptText) {
    const std::string a = dir.Write("a.c", "int a;\nint b;\n");
    const std::string notes = dir.Write("notes.txt", "plain\r\n");
    const std::string question = "When Quarvel last ended, unsaved changes were kept:\n\n" + a + "\n" + notes +
                                 "\nUntitled1.cpp\n\nDo you want to restore them?\nYes opens them in the editor, No "
                                 "discards them, Cancel asks again at the next start.";
    for (int answer : {IDCANCEL, IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        const std::string state = dir / ("state" + std::to_string(answer));
        TTestRun run(state);
        TFileCommands::UntitledCounter = 0;
        Create();
        TEditorForm* untitled = nullptr;
        for (const std::string& file : {a, notes, std::string()}) {
            if (file.empty())
                files->NewFile();
            TEditorForm* e = file.empty() ? files->ActiveEditor() : Open(file);
            e->SynEditor->SelectAll();
            e->SynEditor->SetSelText(file == a ? "int typed;\nint b;" : file == notes ? "typed" : "scratch");
            untitled = e;
        }
        const std::string untitledFile = untitled->FileName;
        EndKeeping(3);
        ASSERT_FALSE(fs::exists(untitledFile));

        const std::vector<TRunRecord::TKept> kept = run.NextStart();
        if (answer == IDYES)
            fs::remove(notes);
        StartOffering(kept, {answer});
        ASSERT_EQ(prompts.shown.size(), 1u);
        // A file that is gone is said to be.
        std::string asked = question;
        if (answer == IDYES)
            asked.replace(asked.find(notes + "\n"), notes.size(), notes + " (no longer on disk)");
        EXPECT_EQ(prompts.shown[0].text, asked);
        EXPECT_EQ(prompts.shown[0].flags, MB_YESNOCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(ReadAllBytes(a), "int a;\nint b;\n");
        const auto copiesLeft = [&] {
            std::vector<std::string> left;
            for (const auto& entry : fs::directory_iterator(state + "/quarvel/kept"))
                left.push_back(entry.path().filename().string());
            return left.size();
        };
        if (answer != IDYES) {
            EXPECT_TRUE(files->EditorsFirstToLast().empty());
            EXPECT_EQ(copiesLeft(), answer == IDCANCEL ? 3u : 0u);
            EXPECT_EQ(GatherKeptText(run.NextStart(), TempFolder()).size(), answer == IDCANCEL ? 3u : 0u);
            Close();
            continue;
        }
        // The untitled editor's own file took its copy's place; the others stay until saved or closed.
        EXPECT_EQ(copiesLeft(), 2u);
        TEditorForm* ea = Titled(a);
        ASSERT_NE(ea, nullptr);
        EXPECT_EQ(ea->SynEditor->Text(), "int typed;\r\nint b;\r\n");
        EXPECT_TRUE(ea->GetModified());
        EXPECT_EQ(ReadAllBytes(a + "~"), "int typed;\r\nint b;\r\n");
        TEditorForm* en = Titled(notes);
        ASSERT_NE(en, nullptr);
        EXPECT_EQ(en->FileName, "");
        EXPECT_EQ(EditorBytes(*en), "typed\r\n");
        EXPECT_TRUE(en->GetModified());
        ASSERT_EQ(files->EditorsFirstToLast().size(), 3u);
        TEditorForm* eu = files->EditorsFirstToLast().back();
        EXPECT_TRUE(eu->IsTemporary());
        EXPECT_EQ(ReadAllBytes(eu->FileName), "scratch");
        // A save gives the kept bytes, asking nothing, and the file's copy goes.
        EXPECT_EQ(ea->Save(), 1);
        EXPECT_TRUE(prompts.shown.size() == 1u);
        EXPECT_EQ(ReadAllBytes(a), "int typed;\nint b;\n");
        EXPECT_EQ(copiesLeft(), 1u);
        // Nothing more is offered: the copies are gone with their editors, and the editors' own ones are scratch
        // files again.
        files->DestroyEditors();
        Settle();
        Close();
        EXPECT_EQ(copiesLeft(), 0u);
        EXPECT_TRUE(GatherKeptText(run.NextStart(), TempFolder()).empty());
    }
}

// A crash keeps a C file's text in its snapshot, and the next start's Yes and a save give back every line's end as a
// save of the editor at the crash would have written it, whatever the edits did to the lines (split, joined, pasted,
// deleted among equal lines of other ends, moved, replaced, undone), in a file of mixed line ends and in one of a
// single end. Nothing says that some ends could not be restored.
TEST_F(EditorWindowTest, ACrashsSnapshotGivesEveryLineTheEndADirectSaveWrites) {
    using TEdit = std::function<void(TEditorForm&)>;
    const auto at = [](TEditorForm& e, int column, int line) {
        e.SynEditor->SetCaretAndSelection({column, line}, {column, line}, {column, line});
    };
    // Keys as the keyboard gives them to the active main window, the editor's text holding the focus: the chords
    // reach their commands (copy, cut, paste, undo, replace) through the window's shortcuts.
    const auto key = [this](TEditorForm& e, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        e.SynEditor->setFocus();
        QTest::keyClick(form->windowHandle(), key, modifiers);
    };
    const auto chord = [&](TEditorForm& e, Qt::Key letter) { key(e, letter, Qt::ControlModifier); };
    // Lines 3 to 4 of the text cut and put in again before its last line.
    const TEdit moveLines = [&](TEditorForm& e) {
        at(e, 1, 3);
        key(e, Qt::Key_Down, Qt::ShiftModifier);
        key(e, Qt::Key_Down, Qt::ShiftModifier);
        chord(e, Qt::Key_X);
        at(e, 1, 8);
        chord(e, Qt::Key_V);
    };
    const auto replaceAll = [&](const std::string& search, const std::string& typed) {
        return [this, search, typed, chord](TEditorForm& e) {
            TEditorSearchCommands* commands = Subsystems(*form).EditorSearch;
            commands->SearchDialog = [=](bool, TSearchDialogValues& values, std::string& typedReplace) {
                values.SearchText = search;
                values.Options = {};
                typedReplace = typed;
                return true;
            };
            commands->ConfirmReplaceDialog = [](const std::string&) { return 10; }; // Yes to all
            chord(e, Qt::Key_R);
        };
    };
    const struct {
        const char* what;
        TEdit edit;
    } shapes[] = {
        {"Enter inside a line",
         [&](TEditorForm& e) {
             at(e, 9, 3);
             key(e, Qt::Key_Return);
         }},
        {"Delete at a line's end, joining the next",
         [&](TEditorForm& e) {
             at(e, 12, 3);
             key(e, Qt::Key_Delete);
         }},
        {"a copied line pasted",
         [&](TEditorForm& e) {
             at(e, 1, 4);
             key(e, Qt::Key_Down, Qt::ShiftModifier);
             chord(e, Qt::Key_C);
             at(e, 1, 2);
             chord(e, Qt::Key_V);
         }},
        {"a line deleted among equal lines of other ends",
         [&](TEditorForm& e) {
             at(e, 1, 6);
             key(e, Qt::Key_Y, Qt::ControlModifier);
             at(e, 1, 7);
             key(e, Qt::Key_Y, Qt::ControlModifier);
         }},
        {"Enter at a line's end, then a line typed",
         [&](TEditorForm& e) {
             at(e, 2, 5);
             key(e, Qt::Key_Return);
             QTest::keyClicks(e.SynEditor, "int b;");
         }},
        {"Replace All in every line", replaceAll("i", "I")},
        {"Replace All that splits lines", replaceAll(";", ";\\n")},
        {"lines moved", moveLines},
        {"edits undone in part",
         [&](TEditorForm& e) {
             at(e, 9, 3);
             key(e, Qt::Key_Return);
             at(e, 1, 7);
             key(e, Qt::Key_Delete);
             moveLines(e);
             chord(e, Qt::Key_Z);
             chord(e, Qt::Key_Z);
         }},
    };
    const struct {
        const char* what;
        std::string bytes;
    } texts[] = {
        {"mixed ends", "int main(void)\r\n{\n    int a1;\n    int a2;\r\n}\n}\r\n\n\r\n}\nint last;"},
        {"one end", "int main(void)\n{\n    int a1;\n    int a2;\n}\n}\n\n\n}\nint last;\n"},
    };
    int round = 0;
    for (const auto& file : texts)
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(file.what) + ": " + shape.what);
            const std::string state = dir / ("state-crash" + std::to_string(++round));
            const std::string path = dir.Write("crash" + std::to_string(round) + ".c", file.bytes);
            TTestRun run(state);
            Create();
            TEditorForm* e = Open(path);
            ASSERT_NE(e, nullptr);
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            shape.edit(*e);
            Settle();
            const std::string direct = EditorBytes(*e);
            ASSERT_NE(direct, file.bytes);
            // The parser's tick writes the snapshot; then the run is killed, which leaves it standing.
            ASSERT_TRUE(TParseSnapshot::Rewrite(path, e->SynEditor->Lines()));
            TParseSnapshot::Leave(path);
            files->DestroyEditors();
            Settle();
            Close();

            const std::vector<TRunRecord::TKept> kept = run.NextStart();
            const std::vector<TKeptText> offered = GatherKeptText(kept, TempFolder());
            ASSERT_EQ(offered.size(), 1u);
            EXPECT_EQ(offered[0].OfferedName(), path);
            StartOffering(kept, {IDYES});
            TEditorForm* restored = Titled(path);
            ASSERT_NE(restored, nullptr);
            EXPECT_EQ(restored->Save(), 1);
            EXPECT_TRUE(ReadAllBytes(path) == direct) << "restored and saved:\n"
                                                      << ReadAllBytes(path) << "\nsaved at once:\n"
                                                      << direct;
            files->DestroyEditors();
            Settle();
            Close();
        }
}

// A state folder on a full disk: the run's list in it takes no more notes (its descriptor writes to /dev/full).
void FillRunList(const std::string& state) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
        const fs::path target = fs::read_symlink(entry.path(), ec);
        if (ec || target.extension() != ".list" || target.string().rfind(state, 0) != 0)
            continue;
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ::dup2(full, std::stoi(entry.path().filename().string()));
        ::close(full);
    }
}

// An end that cannot keep the text in the state folder (a file where its "kept" folder would be, a folder it may not
// write, a state folder that cannot be made or is full, no home at all) deletes none of the files that hold the text:
// an untitled editor's own file and a source's snapshot stay, brought up to date, and every text is copied to a folder
// of the user's own elsewhere, beside a list that names them all; standard error says where each is. The next start
// offers every text once, under the same conditions and once they are mended. The first place tried is the user's
// folder in the system's temporary folder: where its name is a link, a file, another user's folder or one that others
// may write, or the temporary folder cannot be written, it is never used (what stands there is left as it was), and
// the runtime folder's or a new folder of a name of its own takes the text. A file whose name takes 238 bytes is kept
// as any other, and a state folder reached through a link takes the text as any other.
TEST_F(EditorWindowTest, AnEndThatCannotKeepTheTextLeavesItWhereItIs) {
    const std::string spareRoot = dir / "tmp";
    const std::string uid = std::to_string(::geteuid());
    const std::string spare = spareRoot + "/quarvel-kept-" + uid;
    const std::string runtime = dir / "runtime";
    const std::string elsewhere = dir / "elsewhere";
    const std::string plainFile = dir.Write("plain", "");
    const auto write = [](const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    const auto folder = [](const std::string& path, fs::perms mode) {
        fs::create_directories(path);
        fs::permissions(path, mode);
    };
    // Where the copies go: the user's folder in the temporary folder, the runtime folder's, a new one.
    enum TPlace { Temporary, Runtime, Fresh, InState };
    const auto keptFolderIsAFile = [&](const std::string& s) { write(s + "/quarvel/kept", ""); };
    const struct {
        const char* what;
        std::string state; // "" without HOME nor XDG_STATE_HOME
        std::function<void(const std::string&)> prepare;
        bool full;
        // What stands at the name of the user's folder in the temporary folder, or of the runtime folder's.
        std::function<void()> block;
        std::string tmpdir;
        bool withRuntime;
        TPlace place;
    } cases[] = {
        {"the kept folder is a file", dir / "s1", keptFolderIsAFile, false, nullptr, spareRoot, false, Temporary},
        {"the kept folder may not be written", dir / "s2",
         [&](const std::string& s) { folder(s + "/quarvel/kept", fs::perms::owner_read | fs::perms::owner_exec); },
         false, nullptr, spareRoot, false, Temporary},
        {"the state folder is below a file", plainFile + "/state", nullptr, false, nullptr, spareRoot, false,
         Temporary},
        {"no home", "", nullptr, false, nullptr, spareRoot, false, Temporary},
        {"the state folder is full", dir / "s5", keptFolderIsAFile, true, nullptr, spareRoot, false, Temporary},
        {"a name of 238 bytes", dir / "s6", nullptr, false, nullptr, spareRoot, false, InState},
        {"the state folder is a link to a folder of the user's", dir / "s7",
         [&](const std::string& s) {
             fs::create_directories(dir / "s7-elsewhere");
             fs::create_directories(s);
             fs::create_directory_symlink(dir / "s7-elsewhere", s + "/quarvel");
         },
         false, nullptr, spareRoot, false, InState},
        {"the temporary folder's name is a link", "", nullptr, false,
         [&] {
             fs::create_directories(elsewhere);
             fs::create_directory_symlink(elsewhere, spare);
         },
         spareRoot, true, Runtime},
        {"the temporary folder's name is a file", "", nullptr, false, [&] { write(spare, "a file"); }, spareRoot, false,
         Fresh},
        {"the temporary folder's name is a folder others may write", "", nullptr, false,
         [&] { folder(spare, fs::perms::all); }, spareRoot, false, Fresh},
        {"the temporary folder's name is another user's folder", "", nullptr, false,
         [&] {
             folder(spare, fs::perms::owner_all);
             ASSERT_EQ(::chown(spare.c_str(), 65534, 65534), 0);
         },
         spareRoot, false, Fresh},
        {"the temporary folder cannot be written", "", nullptr, false, nullptr, plainFile, true, Runtime},
        {"the runtime folder's name is a link too", "", nullptr, false,
         [&] {
             fs::create_directories(elsewhere);
             fs::create_directory_symlink(elsewhere, spare);
             fs::create_directory_symlink(elsewhere, runtime + "/quarvel-kept");
         },
         spareRoot, true, Fresh},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        // A folder's mode does not stop root; only root gives a folder away.
        if ((what == "the kept folder may not be written" && ::geteuid() == 0) ||
            (what == "the temporary folder's name is another user's folder" && ::geteuid() != 0))
            continue;
        const std::string work = dir / ("work" + std::to_string(++round));
        const std::string a = write(work + "/a.c", "int a;\n");
        const std::string notes = write(work + "/notes.txt", "plain\n");
        const std::string longName = write(work + "/" + std::string(234, 'n') + ".txt", "long\n");
        if (c.prepare)
            c.prepare(c.state);
        // Nothing of an earlier round's: the temporary folder, the runtime folder, the folder a link leads to.
        fs::remove_all(spareRoot);
        fs::remove_all(elsewhere);
        fs::remove_all(runtime);
        folder(spareRoot, fs::perms::owner_all);
        folder(runtime, fs::perms::owner_all);
        if (c.block)
            c.block();
        const std::string blocked = fs::is_symlink(spare)        ? "link"
                                    : fs::is_regular_file(spare) ? ReadAllBytes(spare)
                                                                 : "";
        TEnvironment environment{{"XDG_STATE_HOME", c.state.empty() ? nullptr : c.state.c_str()},
                                 {"HOME", c.state.empty() ? nullptr : getenv("HOME")},
                                 {"TMPDIR", c.tmpdir.c_str()},
                                 {"XDG_RUNTIME_DIR", c.withRuntime ? runtime.c_str() : nullptr}};
        const bool recorded = TRunRecord::Begin(StateFolder());
        EXPECT_EQ(recorded, !c.state.empty() && c.state.find(plainFile) != 0);
        Create();
        files->NewFile();
        TEditorForm* untitled = files->ActiveEditor();
        const std::string untitledFile = untitled->FileName;
        untitled->SynEditor->SetSelText("scratch");
        TEditorForm* ea = Open(a);
        ASSERT_TRUE(fs::exists(a + "~"));
        ea->SynEditor->SelectAll();
        ea->SynEditor->SetSelText("int typed;");
        for (const std::string& file : {notes, longName})
            QTest::keyClicks(Open(file)->SynEditor, "typed ");
        if (c.full)
            FillRunList(c.state);
        testing::internal::CaptureStderr();
        EXPECT_EQ(files->KeepUnsavedText(), 4);
        const std::string said = testing::internal::GetCapturedStderr();
        files->DestroyEditors();
        Settle();
        Close();
        EXPECT_EQ(ReadAllBytes(a), "int a;\n");
        // What stood where the copies could not go is as it was.
        if (c.block) {
            EXPECT_TRUE(!fs::exists(elsewhere) || fs::is_empty(elsewhere));
            if (blocked == "link")
                EXPECT_TRUE(fs::is_symlink(spare));
            else if (fs::is_regular_file(spare))
                EXPECT_EQ(ReadAllBytes(spare), blocked);
            else
                EXPECT_TRUE(fs::is_empty(spare));
        }
        if (c.place == InState) {
            EXPECT_FALSE(fs::exists(a + "~"));
            EXPECT_FALSE(fs::exists(untitledFile));
            EXPECT_FALSE(fs::exists(spare));
        } else {
            // Where a crash would have left the text, and a copy of every text.
            EXPECT_EQ(ReadAllBytes(untitledFile), "scratch");
            EXPECT_EQ(ReadAllBytes(a + "~"), "int typed;\r\n");
            for (const std::string& where : {untitledFile, a + "~"})
                EXPECT_NE(said.find("kept in " + where + "\n"), std::string::npos) << said;
            std::string place = c.place == Temporary ? spare + "/"
                                : c.place == Runtime ? runtime + "/quarvel-kept/"
                                                     : spare + "-";
            const size_t at = said.find("kept in " + place);
            ASSERT_NE(at, std::string::npos) << said;
            const std::string copies = fs::path(said.substr(at + 8, said.find('\n', at) - at - 8)).parent_path();
            int count = 0;
            for (const auto& entry : fs::directory_iterator(copies))
                count += entry.is_regular_file();
            EXPECT_EQ(count, 4) << copies;
        }
        TRunRecord::End();
        // The next start offers every text once, under the same conditions and again once they are mended (a state
        // folder that takes a list; one that took the list before stays).
        const std::map<std::string, std::string> texts{{a, "int typed;\n"},
                                                       {notes, "typed plain\n"},
                                                       {longName, "typed long\n"},
                                                       {ExtractFileName(untitledFile), "scratch"}};
        for (const bool mended : {false, true}) {
            SCOPED_TRACE(mended ? "mended" : "as it was");
            const std::string state = recorded ? c.state : dir / ("mended" + std::to_string(round));
            TEnvironment mend{{"XDG_STATE_HOME", mended ? state.c_str() : getenv("XDG_STATE_HOME")}};
            EXPECT_EQ(TRunRecord::Begin(StateFolder()), mended || recorded);
            std::vector<TRunRecord::TKept> handed;
            TRunRecord::RemoveLeftovers(StateFolder(), &handed, KeptFoldersToLookIn());
            const std::vector<TKeptText> offered = GatherKeptText(handed, TempFolder());
            EXPECT_EQ(KeptByName(offered), texts);
            if (mended)
                for (const TKeptText& text : offered)
                    DropKeptText(text, TempFolder());
            TRunRecord::End();
        }
        EXPECT_FALSE(fs::exists(untitledFile));
        EXPECT_FALSE(fs::exists(a + "~"));
    }
}

// An end whose text neither the state folder nor the two named places take keeps it in a folder of a name of its own,
// and a later end takes that folder again while it is still private instead of making another; a folder of such a
// name that is a link, that others may write or that another user made is neither used nor removed. The folder goes
// with its lists once its copies are gone, discarded by No or restored by Yes and saved, whether the start had a state
// folder that took the ended runs' lists over or none.
TEST_F(EditorWindowTest, AnEndTakesItsOwnFolderAgainAndTheFolderGoesWithItsCopies) {
    const std::string uid = std::to_string(::geteuid());
    const std::string tmp = dir / "tmp", runtime = dir / "runtime", elsewhere = dir / "elsewhere";
    const std::string prefix = tmp + "/quarvel-kept-" + uid + "-";
    const std::string noState = dir.Write("plain", "") + "/state";
    fs::create_directories(elsewhere);
    fs::create_directories(runtime);
    // Both named places blocked.
    dir.Write("tmp/quarvel-kept-" + uid, "a file");
    dir.Write("runtime/quarvel-kept", "a file");
    // Folders of such names that are not the end's to take.
    fs::create_directory_symlink(elsewhere, prefix + "ALINKS");
    fs::create_directory(prefix + "SHARED");
    fs::permissions(prefix + "SHARED", fs::perms::all);
    if (::geteuid() == 0) {
        fs::create_directory(prefix + "THEIRS");
        fs::permissions(prefix + "THEIRS", fs::perms::owner_all);
        ASSERT_EQ(::chown((prefix + "THEIRS").c_str(), 65534, 65534), 0);
    }
    const auto others = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tmp))
            names.push_back(entry.path().filename().string() + (entry.is_symlink() ? "@" : ""));
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = others();
    // The folders an end made: those besides the ones that were there.
    const auto made = [&] {
        std::vector<std::string> folders;
        for (const std::string& name : others())
            if (std::find(before.begin(), before.end(), name) == before.end())
                folders.push_back(tmp + "/" + name);
        return folders;
    };
    const auto copiesIn = [](const std::string& folder) {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.is_regular_file();
        return count;
    };
    const std::string notes = dir.Write("work/notes.txt", "plain\n");
    for (const bool stateAtStart : {false, true}) {
        SCOPED_TRACE(stateAtStart ? "a state folder at the start" : "no state folder at the start");
        const std::string state = dir / (stateAtStart ? "state" : "none");
        const auto end = [&](const char* typed) {
            TEnvironment environment{
                {"XDG_STATE_HOME", noState.c_str()}, {"TMPDIR", tmp.c_str()}, {"XDG_RUNTIME_DIR", runtime.c_str()}};
            TRunRecord::Begin(StateFolder());
            Create();
            QTest::keyClicks(Open(notes)->SynEditor, typed);
            EXPECT_EQ(files->KeepUnsavedText(), 1);
            files->DestroyEditors();
            Settle();
            Close();
            TRunRecord::End();
        };
        TEnvironment environment{{"XDG_STATE_HOME", stateAtStart ? state.c_str() : noState.c_str()},
                                 {"TMPDIR", tmp.c_str()},
                                 {"XDG_RUNTIME_DIR", runtime.c_str()}};
        const auto start = [&](int answer) {
            EXPECT_EQ(TRunRecord::Begin(StateFolder()), stateAtStart);
            StartOffering(HandOverKeptText(StateFolder()), {answer});
            EXPECT_EQ(prompts.shown.size(), 1u);
        };
        // Kept, offered and left for later: the next end takes the same folder.
        end("one ");
        const std::vector<std::string> first = made();
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(copiesIn(first[0]), 1);
        start(IDCANCEL);
        Close();
        TRunRecord::End();
        end("two ");
        EXPECT_EQ(made(), first);
        EXPECT_EQ(copiesIn(first[0]), 2);
        // No to both texts: the folder goes with its copies.
        start(IDNO);
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_NE(prompts.shown[0].text.find(notes + " (copy 2)\n"), std::string::npos) << prompts.shown[0].text;
        EXPECT_TRUE(made().empty());
        Close();
        TRunRecord::End();
        // Yes, and a save of the restored text: the folder goes too.
        end("three ");
        ASSERT_EQ(made().size(), 1u);
        start(IDYES);
        TEditorForm* restored = Titled(notes);
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(made().size(), 1u);
        EXPECT_EQ(restored->Save(), 1);
        EXPECT_EQ(ReadAllBytes(notes), "three plain\n");
        EXPECT_TRUE(made().empty());
        files->DestroyEditors();
        Settle();
        Close();
        TRunRecord::End();
        std::ofstream(notes, std::ios::binary) << "plain\n";
        EXPECT_EQ(others(), before);
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
}

// An end whose copies cannot be written (a full disk; a file size limit stands in for it) says for each editor's text
// why its own copy could not be: each reason names that editor's copy and no other's.
TEST_F(EditorWindowTest, EachTextsReasonNamesItsOwnCopy) {
    TTestRun run(dir / "state");
    std::string lines;
    for (int line = 0; line < 2000; ++line)
        lines += "int v" + std::to_string(line) + ";\n";
    const std::vector<std::string> names{dir.Write("fb.c", "int a;\n"), dir.Write("fb.txt", "plain\n")};
    Create();
    std::vector<TEditorForm*> editors;
    for (const std::string& name : names) {
        TEditorForm* e = Open(name);
        e->SynEditor->SelectAll();
        e->SynEditor->SetSelText(lines);
        editors.push_back(e);
    }
    TKeptFolders folders = TKeptFolders::InState(StateFolder());
    ASSERT_TRUE(folders.Ready());
    struct rlimit was {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit small { 4096, was.rlim_max };
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::vector<std::string> reasons;
    for (TEditorForm* e : editors) {
        std::string where, error;
        EXPECT_FALSE(folders.Keep(*e, where, &error));
        reasons.push_back(error);
    }
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, handler);
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_NE(reasons[0].find("-fb.c"), std::string::npos) << reasons[0];
    EXPECT_EQ(reasons[0].find("fb.txt"), std::string::npos) << reasons[0];
    EXPECT_NE(reasons[1].find("-fb.txt"), std::string::npos) << reasons[1];
    EXPECT_EQ(reasons[1].find("fb.c"), std::string::npos) << reasons[1];
    files->DestroyEditors();
    Settle();
    Close();
}

// A FIFO or a folder that took the name of a file whose text was kept never stops the start: it is not opened (a
// FIFO's open would wait for a writer), the question names it as no file, Yes restores the text into an editor
// without a file, under the file's name, and No discards it; what took the name stays as it is.
TEST_F(EditorWindowTest, AFifoWhereAKeptTextsFileWasIsNeverOpened) {
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
        const std::string a = dir.Write("a.c", "int a;\n");
        const std::string notes = dir.Write("notes.txt", "plain\n");
        TTestRun run(dir / ("state" + std::to_string(answer)));
        Create();
        for (const std::string& file : {a, notes})
            QTest::keyClicks(Open(file)->SynEditor, "typed ");
        EndKeeping(2);
        fs::remove(a);
        ASSERT_EQ(::mkfifo(a.c_str(), 0600), 0);
        fs::remove(notes);
        fs::create_directory(notes);
        // Catches any open of the FIFO for reading: a writer's open waits until a reader opens it, and then lets a
        // reader that waits in its open go on (it reads the end of the file when the writer closes). The test's own
        // reader ends the watch.
        std::atomic<bool> done{false};
        std::atomic<int> opened{0};
        std::thread watch([&] {
            for (;;) {
                const int fd = ::open(a.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                if (done || fd < 0)
                    break;
                ++opened;
            }
        });
        StartOffering(run.NextStart(), {answer});
        done = true;
        const int ours = ::open(a.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(ours, 0);
        watch.join();
        ::close(ours);
        EXPECT_EQ(opened, 0) << "the FIFO was opened";
        ASSERT_FALSE(prompts.shown.empty());
        const std::string& question = prompts.shown[0].text;
        for (const std::string& file : {a, notes})
            EXPECT_NE(question.find("\n" + file + " (not a file on disk now)\n"), std::string::npos) << question;
        if (answer == IDYES) {
            EXPECT_EQ(prompts.shown.size(), 1u);
            for (const std::string& file : {a, notes}) {
                TEditorForm* e = Titled(file);
                ASSERT_NE(e, nullptr) << file;
                EXPECT_EQ(e->FileName, "");
                EXPECT_TRUE(e->GetModified());
                EXPECT_EQ(EditorBytes(*e), file == a ? "typed int a;\n" : "typed plain\n");
            }
        } else {
            EXPECT_TRUE(files->EditorsFirstToLast().empty());
            EXPECT_TRUE(GatherKeptText(run.NextStart(), TempFolder()).empty());
        }
        files->DestroyEditors();
        Settle();
        Close();
        struct stat st {};
        EXPECT_TRUE(::stat(a.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
        EXPECT_TRUE(fs::is_directory(notes));
        fs::remove(a);
        fs::remove(notes);
    }
}

// Two runs kept different text of one file (two sessions of one user, or a crash's copy left and the file edited and
// ended again): the next start offers both, and Yes restores each into an editor of its own, the newest into the
// file's, the other apart under "<path> (copy 2)"; Yes deletes no copy, and each goes as its editor's text is saved or
// the editor closes.
TEST_F(EditorWindowTest, TwoRunsTextOfOneFileIsRestoredApart) {
    const std::string a = dir.Write("a.c", "int a;\n");
    TTestRun run(dir / "state");
    const std::string kept = dir / "state/quarvel/kept";
    Create();
    for (const char* text : {"int first;", "int second;"}) {
        TEditorForm* e = Open(a);
        e->SynEditor->SelectAll();
        e->SynEditor->SetSelText(text);
        EXPECT_EQ(files->KeepUnsavedText(), 1);
        files->DestroyEditors();
        Settle();
        // The first run's copy is handed to the second, which keeps its own beside it.
        run.NextStart();
    }
    Close();
    EXPECT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 2);
    StartOffering(run.NextStart(), {IDYES});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find("\n" + a + "\n" + a + " (copy 2)\n"), std::string::npos)
        << prompts.shown[0].text;
    TEditorForm* newest = Titled(a);
    TEditorForm* other = Titled(a + " (copy 2)");
    ASSERT_NE(newest, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(EditorBytes(*newest), "int second;\n");
    EXPECT_EQ(EditorBytes(*other), "int first;\n");
    EXPECT_EQ(other->FileName, "");
    EXPECT_TRUE(other->GetModified());
    EXPECT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 2);
    // Saved under a name of its own: its copy goes; closed without a save: the other's.
    saveAnswers = {TSaveDialogResult{dir / "first.c", 1}};
    EXPECT_EQ(other->Save(), 1);
    EXPECT_EQ(ReadAllBytes(dir / "first.c"), "int first;\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 1);
    files->DestroyEditors();
    Settle();
    EXPECT_EQ(std::distance(fs::directory_iterator(kept), fs::directory_iterator()), 0);
    EXPECT_EQ(ReadAllBytes(a), "int a;\n");
}

// Yes gives back the kept bytes: the restored editor holds the kept lines with their own line ends (a lone CR inside
// a line, an LF line in a CR LF file) and encoding (a Latin-1 file's text that happens to be valid UTF-8), marked
// modified, and a save right after writes the kept bytes. The restore knows the file as it was when the text was
// kept: one that another program changed since is named so in the question, and Save asks before writing over it.
TEST_F(EditorWindowTest, ARestoreGivesBackTheKeptBytesAndKnowsTheFileAsItWas) {
    const struct {
        const char* what;
        std::string file;
        std::string typed; // the editor's text, as its file's bytes
        std::optional<TSynEncoding> encoding;
    } cases[] = {
        {"a lone CR inside a line", "a\nb\n", "a\rb\nc\n", std::nullopt},
        {"mixed line ends", "a\r\nb\r\n", "a\r\nb\nc\r\n", std::nullopt},
        {"no final line break", "a\nb\n", "a\nb\nc", std::nullopt},
        {"Latin-1 text that is valid UTF-8", "caf\xe9\n", "\xc3\xa9\n", TSynEncoding::Latin1},
    };
    int round = 0;
    for (const bool changedSince : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (changedSince ? ", changed since" : ""));
            const std::string file = dir.Write("f" + std::to_string(++round) + ".txt", c.file);
            TTestRun run(dir / ("state" + std::to_string(round)));
            Create();
            TEditorForm* e = Open(file);
            TSynEditStringList typed;
            typed.LoadFromBytes(c.typed, c.encoding);
            e->SynEditor->TakeLines(std::move(typed));
            e->SynEditor->SetModified(true);
            EndKeeping(1);
            const std::string theirs = c.file + "theirs\n";
            if (changedSince)
                std::ofstream(file, std::ios::binary | std::ios::trunc) << theirs;
            // Yes, and No to the question of the save below.
            StartOffering(run.NextStart(), changedSince ? std::vector<int>{IDYES, IDNO} : std::vector<int>{IDYES});
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_NE(
                prompts.shown[0].text.find(file + (changedSince ? " (changed on disk since it was kept)\n" : "\n")),
                std::string::npos)
                << prompts.shown[0].text;
            TEditorForm* restored = files->ActiveEditor();
            ASSERT_NE(restored, nullptr);
            EXPECT_EQ(restored->FileName, file);
            EXPECT_TRUE(restored->GetModified());
            EXPECT_EQ(EditorBytes(*restored), c.typed);
            if (changedSince) {
                // No to the question: the other program's version stays; Yes writes the kept bytes.
                EXPECT_EQ(restored->Save(), -1);
                ASSERT_EQ(prompts.shown.size(), 2u);
                EXPECT_EQ(prompts.shown[1].text, "\"" + file + "\" changed on disk since it was read; overwrite?");
                EXPECT_EQ(ReadAllBytes(file), theirs);
                prompts.Answer(IDYES);
            }
            EXPECT_EQ(restored->Save(), 1);
            EXPECT_EQ(ReadAllBytes(file), c.typed);
            Close();
        }
}

// A rewrite of an open file in place that keeps its size and puts its modification time back (cp
// --preserve=timestamps, rsync -t) is noticed by the activation check and by Save: only the change time tells it,
// and the file's bytes are read to confirm. A new mode alone, or the IDE's own save, changes that time too and is not
// taken for a change.
TEST_F(EditorWindowTest, ARewriteInPlaceWithItsTimePutBackIsNoticed) {
    const std::string path = dir.Write("same.c", "ours 1\n");
    Create();
    TEditorForm* e = Open(path);
    // The change time comes from a coarse clock: a change is seen once that clock has passed the file's.
    const auto later = [&] {
        const int64_t changed = StampOf(path).ChangedNs;
        struct timespec now {};
        do
            ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        while (now.tv_sec * 1000000000 + now.tv_nsec <= changed);
    };
    later();
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    files->CheckChangedFiles();
    QTest::keyClicks(e->SynEditor, "x");
    EXPECT_EQ(e->Save(), 1);
    EXPECT_TRUE(changedPrompts.empty());
    EXPECT_TRUE(prompts.shown.empty());
    later();
    files->CheckChangedFiles();
    EXPECT_TRUE(changedPrompts.empty());

    // Another version of the same size with the file's time, copied over it with that time.
    std::ofstream(path + ".theirs") << "THEIRS1\n";
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (path + ".theirs").c_str(), times, 0), 0);
    later();
    RunElsewhere("cp --preserve=timestamps \"$1.theirs\" \"$1\"", path);
    ASSERT_EQ(ReadAllBytes(path), "THEIRS1\n");
    // The same file, size and modification time: only the change time differs.
    const TFileStamp after = StampOf(path);
    ASSERT_TRUE(after.SameContents(StampOf(st)));
    ASSERT_NE(after.ChangedNs, StampOf(st).ChangedNs);
    QTest::keyClicks(e->SynEditor, "y");
    prompts.Answer(IDNO);
    EXPECT_EQ(e->Save(), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "\"" + path + "\" changed on disk since it was read; overwrite?");
    EXPECT_EQ(ReadAllBytes(path), "THEIRS1\n");
    changedAnswers = {7};
    files->CheckChangedFiles();
    EXPECT_EQ(changedPrompts.size(), 1u);
}

// A restored editor with no other copy of its text on disk (a file that is gone, a file that is not a C/C++ source)
// keeps its kept copy until its text is saved or it closes: a crash right after Yes loses nothing. A source's
// snapshot takes its copy's place.
TEST_F(EditorWindowTest, TheKeptCopyStaysUntilTheRestoredTextIsSavedOrClosed) {
    const std::string notes = dir.Write("notes.txt", "plain\n");
    const std::string gone = dir.Write("gone.txt", "gone\n");
    TTestRun run(dir / "state");
    Create();
    for (const std::string& file : {notes, gone})
        QTest::keyClicks(Open(file)->SynEditor, "typed ");
    EndKeeping(2);
    fs::remove(gone);
    StartOffering(run.NextStart(), {IDYES});
    ASSERT_EQ(files->EditorsFirstToLast().size(), 2u);
    // A crash now: the next start is handed both texts again.
    const std::map<std::string, std::string> both{{notes, "typed plain\n"}, {gone, "typed gone\n"}};
    EXPECT_EQ(KeptByName(GatherKeptText(run.NextStart(), TempFolder())), both);
    TEditorForm* en = Titled(notes);
    ASSERT_NE(en, nullptr);
    EXPECT_EQ(en->Save(), 1);
    EXPECT_EQ(ReadAllBytes(notes), "typed plain\n");
    EXPECT_EQ(KeptByName(GatherKeptText(run.NextStart(), TempFolder())),
              (std::map<std::string, std::string>{{gone, "typed gone\n"}}));
    ASSERT_TRUE(Titled(gone));
    files->DestroyEditors();
    Settle();
    EXPECT_TRUE(GatherKeptText(run.NextStart(), TempFolder()).empty());
}

// More kept texts than one question names are offered a few at a time: the answer is for those it names, and the
// next question names the next ones, so that No discards nothing the user did not see.
TEST_F(EditorWindowTest, ManyKeptTextsAreOfferedAFewAtATime) {
    TTestRun run(dir / "state");
    Create();
    std::vector<std::string> names;
    for (int i = 1; i <= 12; ++i) {
        names.push_back(dir.Write("f" + std::to_string(i) + ".txt", "text\n"));
        QTest::keyClicks(Open(names.back())->SynEditor, "typed ");
    }
    EndKeeping(12);
    StartOffering(run.NextStart(), {IDNO, IDCANCEL});
    ASSERT_EQ(prompts.shown.size(), 2u);
    std::string first;
    for (int i = 0; i < 10; ++i)
        first += names[static_cast<size_t>(i)] + "\n";
    EXPECT_EQ(prompts.shown[0].text,
              "When Quarvel last ended, unsaved changes were kept:\n\n" + first +
                  "and 2 more, which the next question names\n\nDo you want to restore them?\nYes opens them in the "
                  "editor, No discards them, Cancel asks again at the next start.");
    EXPECT_NE(prompts.shown[1].text.find("\n\n" + names[10] + "\n" + names[11] + "\n\n"), std::string::npos)
        << prompts.shown[1].text;
    // No discarded the ten it named; Cancel left the two it named.
    EXPECT_EQ(KeptByName(GatherKeptText(run.NextStart(), TempFolder())),
              (std::map<std::string, std::string>{{names[10], "typed text\n"}, {names[11], "typed text\n"}}));
}

// Automatic saving saves an untitled editor too, into its own temporary file.
TEST_F(EditorWindowTest, AutoSaveSavesAnUntitledEditorIntoItsTemporaryFile) {
    Create();
    for (bool allEditors : {false, true}) {
        files->NewFile();
        TEditorForm* untitled = files->ActiveEditor();
        untitled->SynEditor->SetSelText(allEditors ? "all" : "active");
        EXPECT_EQ(files->AutoSaveEditors(allEditors), 1);
        EXPECT_EQ(ReadAllBytes(untitled->FileName), allEditors ? "all" : "active");
        EXPECT_TRUE(untitled->IsTemporary());
    }
}

TEST_F(EditorWindowTest, AnEndOnSignalClosesAModalDialogFirstAndGoesOnInTheMainLoop) {
    const std::string a = dir.Write("a.c", "int a;\n");
    Create();
    Open(a);
    // The signal arrives while a dialog runs its own loop inside the application's.
    QDialog dialog(form.get());
    int result = -1;
    QEventLoop applicationLoop;
    QTimer::singleShot(0, &applicationLoop, [&] {
        QTimer::singleShot(0, form.get(), [this] { form->EndOnSignal(); });
        result = dialog.exec();
        EXPECT_FALSE(files->EditorsFirstToLast().empty()); // nothing closed under the dialog's feet
    });
    // The application's loop runs until the editors are gone (the end's quit only ends a running exec()).
    QTimer watch;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&watch, &QTimer::timeout, &applicationLoop, [&] {
        if (result != -1 && (files->EditorsFirstToLast().empty() || waited.elapsed() > 5000))
            applicationLoop.quit();
    });
    watch.start(20);
    applicationLoop.exec();
    EXPECT_EQ(result, QDialog::Rejected);
    Settle();
    EXPECT_TRUE(files->EditorsFirstToLast().empty());
    EXPECT_FALSE(fs::exists(a + "~"));
}

TEST_F(EditorWindowTest, CloseAllStopsAtCancel) {
    const std::string a = dir.Write("a.c", "a\n");
    const std::string b = dir.Write("b.c", "b\n");
    const std::string c = dir.Write("c.c", "c\n");
    Create();
    Open(a);
    TEditorForm* eb = Open(b);
    Open(c);
    eb->SynEditor->SetText("x");
    eb->SynEditor->SetModified(true);
    files->BringEditorToFront(files->EditorsFirstToLast()[2]);
    prompts.Answer(IDCANCEL);
    EXPECT_TRUE(files->CloseAll());
    Settle();
    // The editors closed before b's prompt was cancelled stay closed; b stays and nothing more is asked.
    auto editors = files->EditorsFirstToLast();
    EXPECT_NE(std::find(editors.begin(), editors.end(), eb), editors.end());
    EXPECT_LT(editors.size(), 3u);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Save changes to \"" + b + "\"?");
}

TEST_F(EditorWindowTest, SnapshotsBelongToTheirMaker) {
    const std::string a = dir.Write("a.c", "int a;\n");
    const std::string b = dir.Write("b.c", "int b;\n");
    dir.Write("b.c~", "the user's backup\n");
    Create();
    Open(a);
    Open(b);
    EXPECT_EQ(ReadAllBytes(a + "~"), "int a;\n");
    files->CloseAll();
    Settle();
    EXPECT_FALSE(fs::exists(a + "~"));
    EXPECT_EQ(ReadAllBytes(b + "~"), "the user's backup\n");
}

// A C/C++ file larger than the parser reads gets no snapshot beside it and no parse request; one at the bound
// gets both, and the timer asks for no second parse of the text just loaded.
TEST_F(EditorWindowTest, AFileBeyondTheParsersBoundGetsNoSnapshotAndNoParse) {
    TRecordingQueue queue;
    const std::string line = "int x;\n";
    std::string text;
    while (text.size() + line.size() <= SYMPARSE_MAX_FILE_BYTES)
        text += line;
    text.append(SYMPARSE_MAX_FILE_BYTES - text.size(), ' ');
    const std::string atBound = dir.Write("bound.c", text);
    const std::string beyond = dir.Write("huge.c", text + "\n");
    Create();
    files->SetParseQueue(&queue);
    Open(beyond);
    EXPECT_FALSE(fs::exists(beyond + "~"));
    EXPECT_EQ(queue.files, std::vector<std::string>{});
    const TEditorForm* parsed = Open(atBound);
    EXPECT_TRUE(fs::exists(atBound + "~"));
    EXPECT_EQ(queue.files, std::vector<std::string>{atBound});
    // The request reads the text just loaded: the timer asks for no second parse of it.
    EXPECT_FALSE(queue.reparse.at(parsed));
    files->SetParseQueue(nullptr);
}

TEST_F(EditorWindowTest, ReadOnlyFileAndHandOver) {
    const std::string a = dir.Write("a.c", "a\n");
    const std::string b = dir.Write("b.c", "b\n");
    Create();
    // A file without write permission bits opens read-only, for root too.
    MakeReadOnly(a);
    TEditorForm* ea = Open(a);
    EXPECT_TRUE(ea->SynEditor->ReadOnly());
    // A second instance's request and a drop open through the same path.
    TWindowMessage m;
    m.Msg = WM_COPYDATA;
    m.Text = b;
    m.HasText = true;
    form->Dispatch(m);
    ASSERT_EQ(files->EditorsFirstToLast().size(), 2u);
    EXPECT_EQ(files->ActiveEditor()->GetTitle(), b);
    form->Opener().WMDropFiles({a, dir / "missing.c"});
    EXPECT_EQ(files->ActiveEditor(), ea);
    EXPECT_EQ(files->EditorsFirstToLast().size(), 2u);
    // A file dropped onto an editor opens; its name is not inserted as text.
    const std::string c = dir.Write("c.c", "c\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(c))});
    data.setText(QString::fromStdString(c));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(ea->SynEditor->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(ea->SynEditor->viewport(), &drop);
    Settle();
    EXPECT_EQ(files->EditorsFirstToLast().size(), 3u);
    EXPECT_EQ(files->ActiveEditor()->GetTitle(), c);
    EXPECT_EQ(ea->SynEditor->LineText(1), "a");
}

// A file that became read-only after it was opened is not replaced by the save: the user is told and offered
// Save As; No keeps the text unsaved, Yes saves it under the chosen name. Save As to a read-only name fails
// without asking again.
TEST_F(EditorWindowTest, AFileMadeReadOnlyWhileOpenIsOfferedToSaveAs) {
    const std::string a = dir.Write("a.c", "old\n");
    const std::string other = dir.Write("other.c", "other\n");
    Create();
    TEditorForm* e = Open(a);
    ASSERT_FALSE(e->SynEditor->ReadOnly());
    e->SynEditor->SetText("new");
    e->SynEditor->SetModified(true);
    MakeReadOnly(a);
    MakeReadOnly(other);
    const std::string question = "\"" + a + "\" is read-only.\n\nDo you want to save it under another name?";

    // An automatic save passes it over without a question.
    EXPECT_EQ(files->AutoSaveEditors(true), 0);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(ReadAllBytes(a), "old\n");

    prompts.Answer(IDNO);
    EXPECT_EQ(e->Save(), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, question);
    EXPECT_EQ(ReadAllBytes(a), "old\n");
    EXPECT_TRUE(e->GetModified());
    EXPECT_EQ(e->FileName, a);

    // Yes, and another read-only name: the save fails and says why, the file keeps its contents.
    prompts.Answer(IDYES);
    saveAnswers = {TSaveDialogResult{other, 1}};
    EXPECT_EQ(e->Save(), 0);
    EXPECT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(e->LastSaveError(), "\"" + other + "\" is read-only.");
    EXPECT_EQ(ReadAllBytes(other), "other\n");
    EXPECT_EQ(e->FileName, a);

    // Yes, and a new name: saved there; the read-only file stays as it was.
    prompts.Answer(IDYES);
    saveAnswers = {TSaveDialogResult{dir / "copy.c", 1}};
    EXPECT_EQ(e->Save(), 1);
    EXPECT_EQ(ReadAllBytes(dir / "copy.c"), "new");
    EXPECT_EQ(ReadAllBytes(a), "old\n");
    EXPECT_EQ(e->FileName, dir / "copy.c");
    EXPECT_FALSE(e->GetModified());
}

TEST_F(EditorWindowTest, FirstHighlighterClaimingAnExtensionWins) {
    // Two definitions that both claim ".h"; the folder lists "a_first" before "b_second".
    std::string hgl = ReadAllBytes(Install() + "/hgl/cpp.hgl");
    for (const char* name : {"a_first", "b_second"}) {
        std::ofstream(Install() + "/hgl/" + name + ".hgl") << hgl;
        fs::copy_file(QV_CPPHGL, Install() + "/hgl/" + name + ".so");
    }
    fs::remove(Install() + "/hgl/cpp.hgl");
    fs::remove(Install() + "/hgl/cpp.so");
    Create();
    auto& list = files->Highlighters();
    ASSERT_EQ(list.Count(), 2);
    TSynCustomHighlighter* found = files->FindHighlighter("/x/y.h");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<TSynDllSyn*>(found)->HglFile(), list.Items()[0]->HglFile());
    EXPECT_NE(list.Items()[0]->HglFile().find("a_first"), std::string::npos);
}

TEST_F(EditorWindowTest, EditorOptionsReadOnceAndWrittenOnlyWhenRead) {
    {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(SettingsKey + "\\Editor", true));
        reg.WriteInteger("EditorTabWidth", 8);
        reg.WriteString("EditorFontSize", "big");
        ASSERT_TRUE(reg.CloseKey());
    }
    // Not read in this run: not written either.
    Create();
    form.reset();
    {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey + "\\Editor"));
        EXPECT_FALSE(reg.ValueExists("ShowLineNumber"));
    }
    // Read with the first editor; the bad value keeps its default only.
    const std::string a = dir.Write("a.c", "a\n");
    Create();
    TEditorForm* e = Open(a);
    EXPECT_EQ(e->SynEditor->TabWidth(), 8);
    EXPECT_TRUE(files->EditorOptionsLoaded());
    EXPECT_EQ(files->EditorOptions().EditorFontSize, 9);
    // Changed options reach every open editor.
    files->NewFile();
    files->EditorOptions().EditorTabWidth = 3;
    files->EditorOptions().ShowLineNumber = false;
    DebugSupportOf(e)->ChangedLines = {1, 2};
    files->EditorOptions().ShowLineIndicate = false;
    files->ApplyEditorOptionsToAll();
    for (TEditorForm* editor : files->EditorsFirstToLast()) {
        EXPECT_EQ(editor->SynEditor->TabWidth(), 3);
        EXPECT_FALSE(editor->SynEditor->Gutter().ShowLineNumbers());
    }
    EXPECT_TRUE(DebugSupportOf(e)->ChangedLines.empty());
    files->EditorOptions().EditorTabWidth = 8;
    files->EditorOptions().ShowLineNumber = true;
    files->EditorOptions().ShowLineIndicate = true;
    form.reset();
    TRegistry reg(store);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey + "\\Editor"));
    EXPECT_EQ(reg.ReadInteger("EditorTabWidth").value_or(0), 8);
    EXPECT_EQ(reg.ReadInteger("EditorFontSize").value_or(0), 9);
    EXPECT_EQ(reg.ReadBool("ShowLineIndicate").value_or(false), true);
}

TEST_F(EditorWindowTest, StatusTextsAndCommandsEnabled) {
    Create();
    form->RunIdleUpdate();
    EXPECT_TRUE(form->Action("act_NewFileMenu")->isEnabled());
    EXPECT_TRUE(form->Action("act_OpenFileMenu")->isEnabled());
    EXPECT_FALSE(form->Action("act_SaveMenu")->isEnabled());
    form->Action("act_NewFileMenu")->trigger();
    QApplication::processEvents();
    form->RunIdleUpdate();
    EXPECT_TRUE(form->Action("act_SaveMenu")->isEnabled());
    EXPECT_TRUE(form->Action("act_CloseallMenu")->isEnabled());
    TEditorForm* e = files->ActiveEditor();
    int bevel = -1;
    EXPECT_EQ(e->GetInsertModeText(bevel), "Insert");
    EXPECT_EQ(bevel, 1);
    EXPECT_EQ(e->GetSelectionModeText(bevel), "Line");
    // An untitled editor that has never been saved shows no date and no size.
    TEditorForm* untitled = files->CreateEditor(false, false);
    EXPECT_EQ(untitled->GetModifiedText(), "");
    EXPECT_EQ(untitled->GetSizeText(), "");
    EXPECT_EQ(untitled->GetTitle(), "");
}

TEST_F(EditorWindowTest, MainWindowCloseAsksTheEditors) {
    const std::string a = dir.Write("a.c", "a\n");
    Create();
    TEditorForm* e = Open(a);
    e->SynEditor->SetText("unsaved");
    e->SynEditor->SetModified(true);
    prompts.Answer(IDCANCEL);
    EXPECT_FALSE(form->FormClose());
    Settle();
    EXPECT_EQ(files->EditorsFirstToLast().size(), 1u);
    prompts.Answer(IDNO);
    EXPECT_TRUE(form->FormClose());
    Settle();
    EXPECT_TRUE(files->EditorsFirstToLast().empty());
    EXPECT_EQ(ReadAllBytes(a), "a\n");
    EXPECT_EQ(form->RecentLists().Files().Entries().front(), a);
}

// Types as a user does, through the window, right after the main window's first paint: before the command line's
// file has been opened.
class TTypeAtFirstPaint : public QObject {
public:
    TTypeAtFirstPaint(QWidget* window, std::vector<Qt::Key> keys) : window(window), keys(std::move(keys)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window && event->type() == QEvent::Paint && !typed) {
            typed = true;
            QTimer::singleShot(0, [this] {
                for (Qt::Key key : keys)
                    QTest::keyClick(window->windowHandle(), key);
            });
        }
        return false;
    }

private:
    QWidget* window;
    std::vector<Qt::Key> keys;
    bool typed = false;
};

TEST_F(EditorWindowTest, KeysTypedWhileTheCommandLineFileLoadsReachItsEditor) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "int value_" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    const std::string big = dir.Write("big.c", text);
    form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
    MainForm = form.get();
    CreateSingleWindows(form.get());
    form->SingleWindowsCreated();
    files = Subsystems(*form).Editors;
    form->Opener().SetCommandLine({big}, dir.path);
    TTypeAtFirstPaint typing(form.get(),
                             {Qt::Key_H, Qt::Key_I, Qt::Key_Return, Qt::Key_X, Qt::Key_Backspace, Qt::Key_Y});
    form->installEventFilter(&typing);
    form->show();
    // The file opens after the first paint; what was typed meanwhile is applied once it is loaded.
    for (QDeadlineTimer deadline(30000); !files->ActiveEditor() && !deadline.hasExpired();)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    TEditorForm* e = files->ActiveEditor();
    ASSERT_NE(e, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(e->SynEditor->LineText(1), "hi");
    EXPECT_EQ(e->SynEditor->LineText(2), "yint value_0 = 0;");
    EXPECT_EQ(e->SynEditor->LineCount(), 20001);
    EXPECT_TRUE(e->GetModified());
    form->removeEventFilter(&typing);
}

TEST(PromptFileChangedFormTest, ButtonsAndEscape) {
    TPromptFileChangedForm form(nullptr, "changed?");
    EXPECT_EQ(form.Label->text().toStdString(), "changed?");
    struct TCase {
        QPushButton* button;
        int result;
    } cases[] = {{form.Button1, 6}, {form.Button2, 7}, {form.Button3, 10}, {form.Button4, 9}};
    for (const TCase& c : cases) {
        QTimer::singleShot(0, c.button, &QPushButton::click);
        EXPECT_EQ(form.exec(), c.result);
    }
    QTimer::singleShot(0, &form, [&form] { QTest::keyClick(&form, Qt::Key_Escape); });
    EXPECT_EQ(form.exec(), 7);
    // Enter reloads, unless a reload would drop unsaved text.
    for (bool keep : {false, true}) {
        TPromptFileChangedForm asked(nullptr, "changed?", keep);
        QTimer::singleShot(0, &asked, [&asked] {
            QWidget* focus = asked.focusWidget();
            QTest::keyClick(focus ? focus : &asked, Qt::Key_Return);
        });
        EXPECT_EQ(asked.exec(), keep ? 7 : 6) << keep;
    }
}

} // namespace
