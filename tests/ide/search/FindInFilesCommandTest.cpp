// Find in Files through the main window, offscreen: the defaults, Cancel, the output tab, the lines of a run and
// a second command while one runs.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "Action.h"
#include "FindInFilesCommand.h"
#include "FindInFilesForm.h"
#include "HistoryField.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "MainThreadWait.h"
#include "SearchingFilesForm.h"
#include "SingleWindows.h"
#include "WiredMainForm.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

// Drives the search command through a real main form built anew for each test over a temporary
// settings store and a two-file source tree. A test puts a callback in ShowDialog to play the
// user, executes the form's action, and, where a run starts, waits for Running() to become null
// before it reads the message window. The command pointer is looked up from the form's subsystems,
// so it is usable only after SetUp has built the form.
class FindInFilesCommandTest : public ::testing::Test {
protected:
    TTempDir dir;
    TScriptedPromptService prompts;
    // Declared after prompts and before form: members are destroyed in reverse order, so the scope
    // goes before the service it was built with.
    std::unique_ptr<TPromptServiceScope> scope;
    std::unique_ptr<TMainForm> form;
    TFindInFilesCommand* command = nullptr;

    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        const std::string store = MakeDefaultStore(dir, [this](TRegistry& reg) {
            reg.WriteString("OpenFileDir", dir / "src");
            reg.WriteString("FIFFileTypes", "");
            reg.WriteString("FIFSearchPath", "");
        });
        fs::create_directories(dir / "rt");
        fs::create_directories(dir / "src/sub");
        // Two hits here and one in sub/b.h give the "2 file(s), 3 occurrence(s)" of the first
        // test, which needs subfolders switched on to reach the second file.
        std::ofstream(dir / "src/a.c", std::ios::binary) << "int key;\nkey();\n";
        std::ofstream(dir / "src/sub/b.h", std::ios::binary) << "#define key 1\n";
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        MainForm = form.get();
        CreateSingleWindows(form.get());
        form->SingleWindowsCreated();
        command = Subsystems(*form).FindInFiles;
        ASSERT_NE(command, nullptr);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override { CloseWiredMainForm(form); }
    // For the page on show, the model's current lines replace the stored ones; the list is cleared
    // first so that no line is counted twice.
    std::vector<std::string> Lines(int page) {
        std::vector<std::string> lines;
        for (const auto& line : MessageForm->Model.Store(page).Lines)
            lines.push_back(line.Text);
        if (MessageForm->Model.CurrentPage == page) {
            lines.clear();
            for (const auto& line : MessageForm->Model.Lines())
                lines.push_back(line.Text);
        }
        return lines;
    }
    // The condition also holds when no run was started, so tests assert a non-null Running()
    // before they call this.
    void WaitForRun() {
        WaitServing([this] { return command->Running() == nullptr; });
    }
};

TEST_F(FindInFilesCommandTest, DefaultsCancelAndARunIntoTabTwo) {
    std::string types, folder;
    bool projectScope = true;
    command->ShowDialog = [&](TFindInFilesForm& d) {
        types = d.cmbox_FileTypes->Text();
        folder = d.cmbox_SearchFolder->Text();
        projectScope = d.rbtn_Search2->isEnabled();
        return false;
    };
    form->Action("act_FindInFiles")->Execute();
    EXPECT_EQ(types, "*.cpp;*.c;*.hpp;*.h");
    EXPECT_EQ(folder, dir / "src");
    EXPECT_FALSE(projectScope);
    // Cancel changes no setting and shows nothing.
    EXPECT_EQ(form->Settings().FindInFiles.FileTypes, "");
    EXPECT_EQ(command->Running(), nullptr);

    command->ShowDialog = [&](TFindInFilesForm& d) {
        d.cbSearchText->SetText("key");
        d.rbtn_Search3->setChecked(true);
        d.ckbox_SubDir->setChecked(true);
        d.ckbox_Output->setChecked(true);
        d.accept();
        // accept() can refuse and leave the result at 0, so the callback reports what the dialog
        // decided, not merely that it was called.
        return d.result() == QDialog::Accepted;
    };
    form->Action("act_FindInFiles")->Execute();
    ASSERT_NE(command->Running(), nullptr);
    // A second command while it runs starts nothing.
    bool asked = false;
    auto second = command->ShowDialog;
    command->ShowDialog = [&](TFindInFilesForm&) {
        asked = true;
        return false;
    };
    form->Action("act_FindInFiles")->Execute();
    EXPECT_FALSE(asked);
    WaitForRun();
    EXPECT_EQ(MessageForm->TabSet->currentIndex(), 2);
    EXPECT_EQ(Lines(2),
              (std::vector<std::string>{"Searching for \"key\" in files...", (dir / "src/a.c") + ":1:int key;",
                                        (dir / "src/a.c") + ":2:key();", (dir / "src/sub/b.h") + ":1:#define key 1",
                                        "Complete search 2 file(s), 3 occurrence(s) have been found."}));
    // The run went to page 2 because ckbox_Output was checked; nothing may have reached page 1 as
    // well.
    EXPECT_TRUE(Lines(1).empty());
    EXPECT_EQ(form->Settings().FindInFiles.SearchText, "key");
    EXPECT_EQ(form->Settings().FindInFiles.Where, 2);
    EXPECT_EQ(form->Settings().FindInFiles.SearchTextHistory, "key");
}

TEST_F(FindInFilesCommandTest, TheDialogsChecksKeepItOpen) {
    command->ShowDialog = [&](TFindInFilesForm& d) {
        d.cbSearchText->SetText("");
        d.accept();
        EXPECT_EQ(d.result(), 0);
        // With a text given, the first check passes, and the empty folder is what makes the next
        // accept() fail.
        d.cbSearchText->SetText("x");
        d.rbtn_Search3->setChecked(true);
        d.cmbox_SearchFolder->SetText("");
        d.accept();
        EXPECT_EQ(d.result(), 0);
        return false;
    };
    // Both answers are queued before Execute, since the prompts appear inside the callback, one
    // for each refused accept().
    prompts.Answer(IDOK).Answer(IDOK);
    form->Action("act_FindInFiles")->Execute();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "No text to find, please input it.");
    EXPECT_EQ(prompts.shown[1].text, "No folder specified, please fill it.");
}

} // namespace

namespace {
TEST_F(FindInFilesCommandTest, CancelEndsTheRunWithItsSummary) {
    for (int i = 0; i < 3000; ++i)
        std::ofstream(dir / ("src/f" + std::to_string(i) + ".c"), std::ios::binary) << "key\n";
    command->ShowDialog = [&](TFindInFilesForm& d) {
        d.cbSearchText->SetText("key");
        d.rbtn_Search3->setChecked(true);
        d.accept();
        return true;
    };
    form->Action("act_FindInFiles")->Execute();
    ASSERT_NE(command->Running(), nullptr);
    command->Running()->btn_Cancel->click();
    // Cancel only asks: the window stays until the run has ended.
    WaitForRun();
    const std::vector<std::string> lines = Lines(1);
    ASSERT_FALSE(lines.empty());
    // Only the start of the summary is compared, because its counts depend on how far the run got
    // before it stopped.
    EXPECT_EQ(lines.back().rfind("Complete search ", 0), 0u);
    // A complete run would give at least 3004 lines: the heading, 3000 hits from the generated
    // files, two from a.c and the summary.
    EXPECT_LT(lines.size(), 3003u);
}
} // namespace
