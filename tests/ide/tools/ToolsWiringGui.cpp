// The main window with the user tools, help entries and key map wired: the menus, keys.dat at start and end,
// the help commands through the recording help library, and a tool run reported in the message window.
#include "Action.h"
#include "IdeTestSupport.h"
#include "KeyMap.h"
#include "MainForm.h"
#include "MessageForm.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "WiredMainForm.h"
#include "Wiring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ToolsWiringTest : public TWiredMainFormTest {
protected:
    void SetUp() override {
        TWiredMainFormTest::SetUp();
        fs::copy_file(std::string(QV_DATA_DIR) + "/Tools.dat", Install() + "/Tools.dat",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(std::string(QV_DATA_DIR) + "/Helps.dat", Install() + "/Helps.dat",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(QV_HELPLINK_STUB, Install() + "/libhelplink.so");
        setenv("QUARVEL_HELPLINK_RECORD", (dir / "help.log").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUARVEL_HELPLINK_RECORD");
        TWiredMainFormTest::TearDown();
    }
};

TEST_F(ToolsWiringTest, MenusCarryTheShippedToolsAndHelpEntries) {
    Open();
    EXPECT_TRUE(prompts.shown.empty());
    auto tools = Texts(form->Menu("menu_Tools"));
    ASSERT_GE(tools.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(tools.end() - 6, tools.end()),
              (std::vector<std::string>{"-", "Check Syntax", "Cppcheck", "Format Source", "Valgrind", "GDB"}));
    auto help = Texts(form->Menu("menu_Help"));
    auto at = std::find(help.begin(), help.end(), "Customize Help...");
    ASSERT_EQ(at - help.begin(), 2);
    EXPECT_EQ(help[0], "Quarvel Help...");
    EXPECT_EQ(help[1], "-");
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 6),
              (std::vector<std::string>{"C Reference", "C++ Reference", "Man Page", "Valgrind Manual", "Web Search"}));
    EXPECT_EQ(help.back(), "-");
}

TEST_F(ToolsWiringTest, KeysDatIsAppliedAtStartAndWrittenAtTheEnd) {
    // Ctrl+K for New, nothing for Open.
    std::vector<int32_t> table(KeyMapEntries(128), 0);
    table[0] = 0x4000 | 'K';
    std::string bytes(table.size() * 4, '\0');
    for (size_t i = 0; i < table.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<char>((static_cast<uint32_t>(table[i]) >> (8 * b)) & 0xFF);
    std::ofstream(Install() + "/keys.dat", std::ios::binary) << bytes;
    Open();
    EXPECT_EQ(form->Action("act_NewFileMenu")->shortcut(), QKeySequence("Ctrl+K"));
    EXPECT_TRUE(form->Action("act_OpenFileMenu")->shortcut().isEmpty());
    fs::remove(Install() + "/keys.dat");
    Close();
    EXPECT_EQ(ReadAllBytes(Install() + "/keys.dat"), bytes);
}

TEST_F(ToolsWiringTest, WithoutKeysDatTheDesignedKeysStayAndNothingIsWritten) {
    Open();
    EXPECT_EQ(form->Action("act_NewFileMenu")->shortcut(), QKeySequence("Ctrl+N"));
    Close();
    EXPECT_FALSE(fs::exists(Install() + "/keys.dat"));
}

TEST_F(ToolsWiringTest, HelpCommandsGoThroughTheHelpLibrary) {
    // No library yet: nothing shown, 76030; the next command tries again and finds it.
    fs::remove(Install() + "/libhelplink.so");
    Open();
    prompts.Answer(IDOK);
    form->Action("act_Help")->Execute();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Fail to open help file.");
    fs::copy_file(QV_HELPLINK_STUB, Install() + "/libhelplink.so");
    form->Action("act_Help")->Execute();
    // A user entry of type 1 with the word of the (absent) editor: empty.
    for (QAction* a : form->Menu("menu_Help")->actions())
        if (a->text() == "Man Page")
            static_cast<TAction*>(a)->Execute();
    EXPECT_EQ(ReadAllBytes(dir / "help.log"), "0|" + Install() + "/help/Quarvel.html|0\n2|man:3|\n");
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(ToolsWiringTest, AMissingToolsDatIsReportedOnceAndLeftAlone) {
    fs::remove(Install() + "/Tools.dat");
    std::ofstream(Install() + "/Helps.dat") << "<Helps version=\"1.1\"></Helps>";
    prompts.Answer(IDOK).Answer(IDOK);
    Open();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "Load tools configuration fail. (-2).");
    EXPECT_EQ(prompts.shown[1].text, "Load help files configuration fail. (-1).");
    EXPECT_FALSE(fs::exists(Install() + "/Tools.dat"));
    EXPECT_EQ(ReadAllBytes(Install() + "/Helps.dat"), "<Helps version=\"1.1\"></Helps>");
}

TEST_F(ToolsWiringTest, AToolRunShowsItsOutputAndExitCodeInTheMessageWindow) {
    std::ofstream(Install() + "/Tools.dat", std::ios::binary)
        << "<Tools version=\"1.0\"><Tool name=\"Echo\"><Program>sh</Program>"
           "<Parameters>-c \"echo from-tool; exit 4\"</Parameters><ControlOption>0</ControlOption></Tool></Tools>";
    Open();
    QAction* run = nullptr;
    for (QAction* a : form->Menu("menu_Tools")->actions())
        if (a->text() == "Echo")
            run = a;
    ASSERT_NE(run, nullptr);
    static_cast<TAction*>(run)->Execute();
    QElapsedTimer timer;
    timer.start();
    while (form->Links().Tools->HasRunningTools() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(form->Links().Tools->HasRunningTools());
    ASSERT_NE(MessageForm, nullptr);
    const std::string shown = MessageForm->Model.AllText();
    EXPECT_NE(shown.find("from-tool"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Exit code = 4"), std::string::npos) << shown;
    EXPECT_NE(ReadAllBytes(Install() + "/tool.log").find("\"sh\" -c \"echo from-tool; exit 4\""), std::string::npos);
}

TEST_F(ToolsWiringTest, ARunEndingAfterTheCloseStoppedTheToolsReportsNothing) {
    // The run's end reaches the tools as their own message; once the close has stopped the tools, it is ignored.
    std::ofstream(Install() + "/Tools.dat", std::ios::binary)
        << "<Tools version=\"1.0\"><Tool name=\"Slow\"><Program>sh</Program>"
           "<Parameters>-c \"echo from-tool; sleep 30\"</Parameters><ControlOption>0</ControlOption></Tool></Tools>";
    Open();
    QAction* run = nullptr;
    for (QAction* a : form->Menu("menu_Tools")->actions())
        if (a->text() == "Slow")
            run = a;
    ASSERT_NE(run, nullptr);
    static_cast<TAction*>(run)->Execute();
    ASSERT_TRUE(form->Links().Tools->HasRunningTools());
    // Stopping waits for the run, whose end is posted by then.
    form->Links().Tools->StopRunningTools();
    QApplication::processEvents();
    ASSERT_NE(MessageForm, nullptr);
    EXPECT_EQ(MessageForm->Model.AllText().find("Exit code"), std::string::npos);
}

} // namespace
