// Code intelligence wired into the main window: opening a C file loads the parser and gives the editor its
// symbol tree, the parse reaches the Functions view through the main window's message, the one-second timer
// saves automatically once its period has passed, and the main window's close stops the parser thread.
#include "Wiring.h"
#include "CodeIntel.h"
#include "EditorForm.h"
#include "EditorPropertiesForm.h"
#include "FileCommands.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "ScopeBar.h"
#include "SingleWindows.h"
#include "SymbolPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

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
            form->hide();
        FreeSingleWindows();
        MainForm = nullptr;
        form.reset();
    }
    void Create(const std::function<void(TRegistry&)>& edit = {}) {
        const std::string store = MakeDefaultStore(dir, edit);
        fs::create_directories(dir / "rt");
        fs::create_directories(dir / "install/hgl");
        fs::create_directories(dir / "install/temp");
        fs::copy_file(std::string(QV_DATA_DIR) + "/hgl/cpp.hgl", dir / "install/hgl/cpp.hgl");
        fs::copy_file(QV_CPPHGL, dir / "install/hgl/cpp.so");
        form = std::make_unique<TMainForm>(WireSubsystems, TMainForm::TOptions{store, dir / "rt"});
        MainForm = form.get();
        CreateSingleWindows(form.get());
        form->SingleWindowsCreated();
        form->show();
        QApplication::processEvents();
    }
    TCodeIntel& Intel() { return *dynamic_cast<TCodeIntel*>(form->Links().CodeIntel); }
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
    EXPECT_NE(editor->ParseHandle, 0);
    TSymbolPanel* panel = Intel().PanelOf(editor);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->SymbolTree->topLevelItemCount(), 2);
    EXPECT_EQ(panel->SymbolTree->topLevelItem(1)->text(0), "beta");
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
    EXPECT_FALSE(cEditor->ScopeBarVisible);
    EXPECT_TRUE(textBar->isHidden());
    apply(true);
    EXPECT_FALSE(cBar->isHidden());
    EXPECT_TRUE(cEditor->ScopeBarVisible);
    EXPECT_TRUE(textBar->isHidden()) << "a plain text file has no scope bar";
    EXPECT_FALSE(textEditor->ScopeBarVisible);
}

} // namespace
