// Configure Tools, New Tool, Macros, Configure Help and New Help, offscreen in the main window over a scratch
// installation: what the fields show, what the edits do to the dialog's copy, and what Apply, OK and Cancel do to
// the main lists, their files and the Tools and Help menus. Also the tool macros' configuration values and a
// tool's output to a new file.
#include "Action.h"
#include "BuildController.h"
#include "EditorForm.h"
#include "Eventually.h"
#include "FileCommands.h"
#include "HelpController.h"
#include "HelpDialogs.h"
#include "HighTabControl.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "MessageForm.h"
#include "Project.h"
#include "ProjectController.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "ToolDialogs.h"
#include "ToolsController.h"
#include "WiredMainForm.h"
#include "Wiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const char* const TwoTools = "<Tools version=\"1.0\">\r\n"
                             "\t<Tool name=\"Alpha\">\r\n\t\t<Program>/bin/echo</Program>\r\n"
                             "\t\t<Parameters>a</Parameters>\r\n\t\t<Shortcut>0</Shortcut>\r\n"
                             "\t\t<CaptureOutput enabled=\"1\">5</CaptureOutput>\r\n\t</Tool>\r\n"
                             "\t<Tool name=\"Beta\">\r\n\t\t<Program>/bin/true</Program>\r\n"
                             "\t\t<CaptureOutput enabled=\"0\">2</CaptureOutput>\r\n"
                             "\t\t<ControlOption>9</ControlOption>\r\n\t</Tool>\r\n"
                             "</Tools>\r\n";

class ToolDialogsTest : public TWiredMainFormTest {
protected:
    void SetUp() override {
        TWiredMainFormTest::SetUp();
        std::ofstream(Install() + "/Tools.dat", std::ios::binary) << TwoTools;
        fs::copy_file(std::string(QV_DATA_DIR) + "/Helps.dat", Install() + "/Helps.dat",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(QV_HELPLINK_STUB, Install() + "/libhelplink.so");
        setenv("QUARVEL_HELPLINK_RECORD", (dir / "help.log").c_str(), 1);
        Open();
    }
    void TearDown() override {
        unsetenv("QUARVEL_HELPLINK_RECORD");
        TWiredMainFormTest::TearDown();
    }
    // The help library's call runs on a thread of its own: the record holds text once it has been made.
    bool Logged(const std::string& text) {
        return Eventually([&] { return ReadAllBytes(dir / "help.log").find(text) != std::string::npos; });
    }
    TToolsController& Tools() { return *dynamic_cast<TToolsController*>(form->Links().Tools); }
    THelpController& Help() { return *dynamic_cast<THelpController*>(form->Links().Help); }
    std::unique_ptr<TConfigureToolsForm> ToolsDialog() {
        return std::make_unique<TConfigureToolsForm>(
            form.get(), *Tools().Tools(), [this](const TTools& l) { Tools().ApplyTools(l); }, Tools().IsShortCutUsed);
    }
    std::unique_ptr<TConfigHelpForm> HelpDialog() {
        return std::make_unique<TConfigHelpForm>(
            form.get(), *Help().Helps(), [this](const THelps& l) { Help().ApplyHelps(l); }, Help().IsShortCutUsed);
    }
    // The items after the fixed ones (the last is "Project Converter...").
    std::vector<std::string> ToolItems() {
        auto texts = Texts(form->Menu("menu_Tools"));
        auto at = std::find(texts.begin(), texts.end(), "Project Converter...");
        return at == texts.end() ? std::vector<std::string>{} : std::vector<std::string>(at + 1, texts.end());
    }
    // Runs the only tool of a new list and waits for its end.
    void RunOnly(const std::string& program, const std::string& parameters, int outputMode) {
        TTools list = *Tools().Tools();
        list.Clear();
        TTool* tool = list.AddTool("Run");
        tool->SetProgram(program);
        tool->SetParameters(parameters);
        tool->SetOutputMode(outputMode);
        tool->SetControlBits(0);
        Tools().ApplyTools(list);
        Tools().RunTool(*Tools().Tools()->GetTool(0));
        QElapsedTimer timer;
        timer.start();
        while (Tools().HasRunningTools() && timer.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(Tools().HasRunningTools());
    }
    QAction* MenuItem(const char* menu, const std::string& text) {
        for (QAction* a : form->Menu(menu)->actions())
            if (a->text().toStdString() == text)
                return a;
        return nullptr;
    }
};

TEST_F(ToolDialogsTest, ConfigureToolsOpensFromItsCommandAndOkAppliesTheEdits) {
    TAction* command = form->Action("act_ConfigTools");
    form->RunIdleUpdate();
    ASSERT_TRUE(command->isEnabled());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TConfigureToolsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Configure Tools");
        // The first tool is shown; showing it changes nothing.
        EXPECT_EQ(dialog->listbox_Tools->count(), 2);
        EXPECT_EQ(dialog->listbox_Tools->currentRow(), 0);
        EXPECT_EQ(dialog->edit_Tool->text(), "Alpha");
        EXPECT_EQ(dialog->edit_Program->text(), "/bin/echo");
        EXPECT_FALSE(dialog->btn_Apply->isEnabled());
        // Output mode 5 has no button: none of its own is switched on, and the mode stays.
        EXPECT_TRUE(dialog->radio_OutToMsgWnd->isChecked());
        EXPECT_EQ(dialog->CurrentTool()->GetOutputMode(), 5);
        // Another tool: the fields follow, Apply stays off; capture off disables the radio buttons.
        dialog->listbox_Tools->setCurrentRow(1);
        EXPECT_EQ(dialog->edit_Tool->text(), "Beta");
        EXPECT_FALSE(dialog->chkbox_CaptureOutput->isChecked());
        EXPECT_FALSE(dialog->radio_OutToActFile->isEnabled());
        EXPECT_TRUE(dialog->radio_OutToActFile->isChecked());
        EXPECT_TRUE(dialog->chkbox_SaveAllFiles->isChecked());
        EXPECT_FALSE(dialog->chkbox_SaveFile->isChecked());
        EXPECT_FALSE(dialog->chkbox_Pause->isChecked());
        EXPECT_TRUE(dialog->chkbox_Beep->isChecked());
        EXPECT_FALSE(dialog->btn_Apply->isEnabled());
        // Edits go into the dialog's copy.
        dialog->chkbox_CaptureOutput->click();
        EXPECT_TRUE(dialog->radio_OutToActFile->isEnabled());
        dialog->radio_OutToNewFile->click();
        dialog->chkbox_Pause->click();
        dialog->edit_Tool->setText("Gamma");
        EXPECT_EQ(dialog->listbox_Tools->item(1)->text(), "Gamma");
        EXPECT_TRUE(dialog->btn_Apply->isEnabled());
        // An empty name is not stored.
        dialog->edit_Tool->setText("");
        EXPECT_EQ(dialog->CurrentTool()->GetName(), "Gamma");
        EXPECT_EQ(ToolItems(), (std::vector<std::string>{"-", "Alpha", "Beta"}));
        dialog->btn_Ok->click();
    });
    command->Execute();
    ASSERT_TRUE(seen);
    EXPECT_EQ(ToolItems(), (std::vector<std::string>{"-", "Alpha", "Gamma"}));
    const TTool& gamma = *Tools().Tools()->GetTool(1);
    EXPECT_TRUE(gamma.GetCaptureOutput());
    EXPECT_EQ(gamma.GetOutputMode(), 1);
    EXPECT_EQ(gamma.GetControlBits(), 13);
    const std::string written = ReadAllBytes(Install() + "/Tools.dat");
    EXPECT_NE(written.find("<Tool name=\"Gamma\">"), std::string::npos) << written;
    // Alpha's mode 5 was never touched.
    EXPECT_NE(written.find("<CaptureOutput enabled=\"1\">5</CaptureOutput>"), std::string::npos) << written;
}

TEST_F(ToolDialogsTest, ApplyCancelDeleteAndMove) {
    auto dialog = ToolsDialog();
    // Moving the first tool down and applying writes both in exchanged order, each with its settings.
    dialog->btn_Down->click();
    EXPECT_EQ(dialog->listbox_Tools->currentRow(), 1);
    EXPECT_EQ(dialog->edit_Tool->text(), "Alpha");
    EXPECT_TRUE(dialog->btn_Apply->isEnabled());
    dialog->btn_Apply->click();
    EXPECT_FALSE(dialog->btn_Apply->isEnabled());
    EXPECT_EQ(ToolItems(), (std::vector<std::string>{"-", "Beta", "Alpha"}));
    EXPECT_EQ(Tools().Tools()->GetTool(0)->GetProgram(), "/bin/true");
    EXPECT_EQ(Tools().Tools()->GetTool(1)->GetOutputMode(), 5);
    const std::string applied = ReadAllBytes(Install() + "/Tools.dat");
    EXPECT_LT(applied.find("\"Beta\""), applied.find("\"Alpha\""));
    // Deleting both: an empty, disabled dialog; Cancel drops it all.
    dialog->btn_Delete->click();
    EXPECT_EQ(dialog->listbox_Tools->currentRow(), 0);
    EXPECT_EQ(dialog->edit_Tool->text(), "Beta");
    dialog->btn_Delete->click();
    EXPECT_EQ(dialog->listbox_Tools->count(), 0);
    EXPECT_FALSE(dialog->edit_Tool->isEnabled());
    EXPECT_FALSE(dialog->btn_Delete->isEnabled());
    EXPECT_TRUE(dialog->btn_Add->isEnabled());
    EXPECT_TRUE(dialog->btn_Macros->isEnabled());
    EXPECT_TRUE(dialog->edit_Tool->text().isEmpty());
    dialog->btn_Cancel->click();
    EXPECT_EQ(ToolItems(), (std::vector<std::string>{"-", "Beta", "Alpha"}));
    EXPECT_EQ(ReadAllBytes(Install() + "/Tools.dat"), applied);
    // Once more, applied: no separator, no tool items, a file with no tools.
    dialog = ToolsDialog();
    dialog->btn_Delete->click();
    dialog->btn_Delete->click();
    dialog->btn_Ok->click();
    EXPECT_TRUE(ToolItems().empty());
    EXPECT_EQ(ReadAllBytes(Install() + "/Tools.dat"), "<Tools version=\"1.0\">\r\n</Tools>\r\n");
    // An empty list: every field disabled, Apply off; Add enables them and selects the new tool.
    dialog = ToolsDialog();
    EXPECT_FALSE(dialog->edit_Program->isEnabled());
    EXPECT_FALSE(dialog->btn_Apply->isEnabled());
    dialog->AskName = [] { return std::optional<std::string>("New One"); };
    dialog->btn_AddClick();
    EXPECT_TRUE(dialog->edit_Program->isEnabled());
    EXPECT_EQ(dialog->listbox_Tools->currentRow(), 0);
    EXPECT_EQ(dialog->edit_Tool->text(), "New One");
    EXPECT_TRUE(dialog->chkbox_SaveFile->isChecked());
    EXPECT_TRUE(dialog->btn_Apply->isEnabled());
    dialog->AskName = [] { return std::optional<std::string>(); };
    dialog->btn_AddClick();
    EXPECT_EQ(dialog->listbox_Tools->count(), 1);
}

TEST_F(ToolDialogsTest, TheShortcutFieldTakesKeysAndRefusesOnesInUse) {
    // Beta holds Ctrl+Alt+B in the main list.
    TTools list = *Tools().Tools();
    list.GetTool(1)->SetShortcut(TextToShortCut("Ctrl+Alt+B"));
    Tools().ApplyTools(list);
    auto dialog = ToolsDialog();
    dialog->show();
    QLineEdit* field = dialog->edit_Shortcut;
    // Typing gives no text; a modifier alone gives nothing; a key gives its shortcut.
    QTest::keyClick(field, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(dialog->btn_Apply->isEnabled());
    QTest::keyClick(field, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(field->text(), "Ctrl+Alt+T");
    EXPECT_EQ(ShortCutToText(static_cast<TShortCut>(dialog->CurrentTool()->GetShortcut())), "Ctrl+Alt+T");
    EXPECT_TRUE(dialog->btn_Apply->isEnabled());
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "BkSp");
    // Ctrl+N is New's; Ctrl+Alt+B is Beta's: refused with 76061, the field shows the tool's shortcut again.
    for (auto [key, mods] : {std::pair{Qt::Key_N, Qt::KeyboardModifiers(Qt::ControlModifier)},
                             std::pair{Qt::Key_B, Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}}) {
        prompts.Answer(IDOK);
        QTest::keyClick(field, key, mods);
        EXPECT_EQ(field->text(), "BkSp");
    }
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "This shortcut has been assigned to the other command.");
    EXPECT_EQ(prompts.shown[0].flags & MB_ICONERROR, MB_ICONERROR);
    // Clear empties it; OK gives the tool's command its key.
    dialog->btn_ClearShortcut->click();
    EXPECT_EQ(dialog->CurrentTool()->GetShortcut(), 0);
    QTest::keyClick(field, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(prompts.shown.size(), 2u);
    dialog->btn_Ok->click();
    EXPECT_EQ(MenuItem("menu_Tools", "Alpha")->shortcut(), QKeySequence("Shift+F6"));
    EXPECT_NE(ReadAllBytes(Install() + "/Tools.dat").find("<Shortcut>" + std::to_string(0x2000 + 117) + "</Shortcut>"),
              std::string::npos);
}

TEST_F(ToolDialogsTest, BrowseFolderMacrosAndHelp) {
    auto dialog = ToolsDialog();
    // Browse and the folder button through the pickers; Cancel changes nothing.
    prompts.AnswerFile(std::string("/usr/bin/gcc")).AnswerFile(std::nullopt);
    dialog->btn_Browse->click();
    EXPECT_EQ(dialog->edit_Program->text(), "/usr/bin/gcc");
    dialog->btn_Browse->click();
    EXPECT_EQ(dialog->edit_Program->text(), "/usr/bin/gcc");
    prompts.AnswerFolder(std::string("/tmp"));
    dialog->btn_Dir->click();
    EXPECT_EQ(dialog->edit_WorkDir->text(), "/tmp");
    EXPECT_EQ(dialog->CurrentTool()->GetWorkingDir(), "/tmp");
    // Macros: the selection of the parameters field is replaced, and the dialog stays for more.
    TMacrosForm macros(dialog.get(), dialog->edit_Para);
    EXPECT_EQ(macros.ListView->topLevelItemCount(), 16);
    EXPECT_EQ(macros.ListView->topLevelItem(15)->text(0), "$(Parameters)");
    EXPECT_EQ(macros.ListView->topLevelItem(0)->text(1), "Full path name of active file (c:\\test\\file1.cpp)");
    dialog->edit_Para->setText("-x OLD -y");
    dialog->edit_Para->setSelection(3, 3);
    macros.ListView->setCurrentItem(macros.ListView->topLevelItem(0));
    macros.btn_Insert->click();
    EXPECT_EQ(dialog->edit_Para->text(), "-x $(FileName) -y");
    macros.ListView->setCurrentItem(macros.ListView->topLevelItem(13));
    macros.btn_InsertClick();
    EXPECT_EQ(dialog->CurrentTool()->GetParameters(), "-x $(FileName)$(Word) -y");
    // The help button opens the IDE's help at the dialog's context.
    dialog->HelpSpeedButton->click();
    EXPECT_TRUE(Logged("|72001")) << ReadAllBytes(dir / "help.log");
}

TEST_F(ToolDialogsTest, NewToolAndNewHelpNeedAName) {
    TNewToolForm tool(form.get());
    EXPECT_FALSE(tool.btn_Ok->isEnabled());
    tool.edit_Name->setText(" ");
    EXPECT_TRUE(tool.btn_Ok->isEnabled());
    tool.edit_Name->setText("");
    EXPECT_FALSE(tool.btn_Ok->isEnabled());
    TNewHelpForm help(form.get());
    EXPECT_EQ(help.windowTitle(), "New Help");
    EXPECT_EQ(help.combox_Type->count(), 3);
    EXPECT_EQ(help.combox_Type->currentText(), "Windows Help");
    EXPECT_FALSE(help.btn_Ok->isEnabled());
    help.edit_Name->setText("x");
    EXPECT_TRUE(help.btn_Ok->isEnabled());
    // Cancel closes either dialog, refused.
    for (TNameDialog* dialog : {static_cast<TNameDialog*>(&tool), static_cast<TNameDialog*>(&help)}) {
        dialog->show();
        dialog->btn_Cancel->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
}

TEST_F(ToolDialogsTest, ConfigureHelpEditsTheHelpEntries) {
    TAction* command = form->Action("act_CustomizeHelp");
    form->RunIdleUpdate();
    ASSERT_TRUE(command->isEnabled());
    // The entries carry the picture of the IDE's own help command.
    QAction* entry = MenuItem("menu_Help", "C Reference");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(form->Action("act_Help")->icon().isNull());
    EXPECT_EQ(entry->icon().cacheKey(), form->Action("act_Help")->icon().cacheKey());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TConfigHelpForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Configure Help");
        EXPECT_EQ(dialog->edit_Name->text(), "C Reference");
        EXPECT_EQ(dialog->combox_Type->currentText(), "Html Help");
        EXPECT_FALSE(dialog->combox_Type->isEnabled());
        EXPECT_TRUE(dialog->btn_Browse->isEnabled());
        // The web search: no browsing; clearing the file keeps the old target.
        dialog->listbox_Helps->setCurrentRow(4);
        EXPECT_FALSE(dialog->btn_Browse->isEnabled());
        dialog->edit_File->setText("");
        EXPECT_EQ(dialog->CurrentHelp()->GetTargetFile(), "https://duckduckgo.com/?q=$(Word)");
        // Up, then OK: written in the new order.
        dialog->btn_Up->click();
        EXPECT_EQ(dialog->listbox_Helps->currentRow(), 3);
        dialog->btn_Ok->click();
    });
    command->Execute();
    ASSERT_TRUE(seen);
    auto texts = Texts(form->Menu("menu_Help"));
    auto at = std::find(texts.begin(), texts.end(), "Customize Help...");
    ASSERT_NE(at, texts.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 6),
              (std::vector<std::string>{"C Reference", "C++ Reference", "Man Page", "Web Search", "Valgrind Manual"}));
    const std::string written = ReadAllBytes(Install() + "/Helps.dat");
    EXPECT_LT(written.find("Web Search"), written.find("Valgrind Manual"));
}

TEST_F(ToolDialogsTest, ConfigureHelpAddBrowseShortcutAndUnknownTypes) {
    THelps list = *Help().Helps();
    list.Clear();
    list.AddHelp("Odd", 7)->SetTargetFile("/doc/odd.hlp");
    Help().ApplyHelps(list);
    auto dialog = HelpDialog();
    // An unknown type shows no type; Browse offers Windows Help files.
    EXPECT_EQ(dialog->combox_Type->currentIndex(), -1);
    prompts.AnswerFile(std::string("/doc/other.hlp"));
    dialog->btn_Browse->click();
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].filter, "Windows Help Files(*.hlp)|*.hlp");
    EXPECT_EQ(dialog->CurrentHelp()->GetTargetFile(), "/doc/other.hlp");
    // Add: the chosen type and name, selected at the end.
    dialog->AskNew = [] { return std::optional<TConfigHelpForm::TNewHelp>({"Pages", THelp::HtmlHelp}); };
    dialog->btn_AddClick();
    EXPECT_EQ(dialog->listbox_Helps->currentRow(), 1);
    EXPECT_EQ(dialog->combox_Type->currentText(), "Html Help");
    prompts.AnswerFile(std::nullopt);
    dialog->btn_Browse->click();
    EXPECT_EQ(prompts.fileRequests[1].filter.rfind("Html Help Files(", 0), 0u);
    dialog->edit_File->setText("/doc/pages/index.html");
    // The shortcut field works as for tools: Ctrl+O is Open's.
    dialog->show();
    prompts.Answer(IDOK);
    QTest::keyClick(dialog->edit_Shortcut, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(dialog->edit_Shortcut->text().isEmpty());
    QTest::keyClick(dialog->edit_Shortcut, Qt::Key_F11, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(prompts.shown.size(), 1u);
    dialog->btn_Apply->click();
    QAction* pages = MenuItem("menu_Help", "Pages");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->shortcut(), QKeySequence("Ctrl+Alt+F11"));
    EXPECT_EQ(Help().Helps()->GetHelp(1)->GetTargetFile(), "/doc/pages/index.html");
    // Delete the first: the second is selected; the help button opens context 73001.
    dialog->listbox_Helps->setCurrentRow(0);
    dialog->btn_Delete->click();
    EXPECT_EQ(dialog->edit_Name->text(), "Pages");
    dialog->HelpSpeedButton->click();
    EXPECT_TRUE(Logged("|73001")) << ReadAllBytes(dir / "help.log");
}

TEST_F(ToolDialogsTest, OutputToANewFileIsShownInTheFileTreeAndTabs) {
    RunOnly("/bin/sh", "-c \"echo said-it\"", 1);
    TSubsystemObjects parts = Subsystems(*form);
    TEditorForm* editor = parts.Editors->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->SynEditor->Text().find("said-it"), std::string::npos);
    EXPECT_NE(parts.Projects->FileTree.FindFileNode(editor->GetTitle()), nullptr);
    ASSERT_NE(parts.Editors->FileTabs(), nullptr);
    EXPECT_GE(parts.Editors->FileTabs()->FindTab(editor->GetTitle()), 0);
}

TEST_F(ToolDialogsTest, HostAppAndParametersComeFromTheProjectsBuildConfiguration) {
    auto shown = [] { return MessageForm ? MessageForm->Model.AllText() : std::string(); };
    // A project of a later version: its default configuration's texts.
    TProject project("Demo", "", "2.0", false);
    auto config = std::make_unique<TBuilderFile>();
    config->SetName("Debug");
    config->SetHostApp("/opt/host");
    config->SetParameters("-p 1");
    ASSERT_TRUE(project.AddConfig(config));
    TProject old("Old", "", "1.0", false);
    struct TForget {
        ~TForget() { CurrentProject = nullptr; }
    } forget;
    CurrentProject = &project;
    RunOnly("/bin/echo", "[$(HostApp)] [$(Parameters)]", 0);
    EXPECT_NE(shown().find("[/opt/host] [-p 1]"), std::string::npos) << shown();
    // A "1.0" project: the main window's settings.
    CurrentProject = &old;
    RunOnly("/bin/echo", "[$(HostApp)] [$(Parameters)]", 0);
    const std::string expected = "[" + form->Settings().HostApplication + "] [" + form->Settings().Parameters + "]";
    EXPECT_NE(shown().find(expected), std::string::npos) << shown();
}

} // namespace
