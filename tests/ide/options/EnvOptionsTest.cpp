// The Environment Options dialog offscreen: its pages over a recording host (what Apply, OK and Cancel hand
// back, the Modified rules, the Debug page's numbers, the languages, the Shortcuts page's keys and questions),
// and the command in a wired main window, whose actions, settings, debugger and tool list take the results.
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "Action.h"
#include "DebugController.h"
#include "EnvOptionsForm.h"
#include "HelpButton.h"
#include "IdeTestSupport.h"
#include "KeyMap.h"
#include "Language.h"
#include "MainForm.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "TextFile.h"
#include "WiredMainForm.h"
#include "Wiring.h"

namespace fs = std::filesystem;

namespace {

// 0x4000 marks Ctrl in a key value and 0x8000 marks Alt; the low part is the key's own code.
constexpr int CtrlK = 0x4000 | 'K';

// Three commands: "File. New" (Ctrl+N), "File. Open" (Ctrl+O, Ctrl+K), "Edit. Up" (Up).
struct TRecordingHost : TEnvOptionsHost {
    std::string install;
    // The values the dialog opens with. Automatic saving is off with a period of 7 and kind 1, and
    // the language "aa" has a file only in tests that write one.
    TEnvironmentValues env{".cpp", true, 0, 20, false, 7, 1, true, false, "aa"};
    TDebugOptionValues debug{true, 300, 32};
    // Five slots for each command, with empty slots 0: slots 0 to 4 are group 0 (File. New), 5 to
    // 9 group 1 (File. Open), 10 to 14 group 2 (Edit. Up). The sixteenth entry belongs to no group
    // and must survive being edited.
    std::optional<std::vector<int32_t>> keyMap =
        std::vector<int32_t>{0x4000 | 'N', 0, 0, 0, 0, 0x4000 | 'O', CtrlK, 0, 0, 0, 38, 0, 0, 0, 0};
    // Empty stands for a default table that cannot be loaded.
    std::optional<std::vector<int32_t>> defaults;
    int toolKind = 0;
    std::string toolName;
    // The four lists below grow by one entry for each call, so tests can check how often a page
    // was handed back as well as its values.
    std::vector<TEnvironmentValues> envSet;
    std::vector<TDebugOptionValues> debugSet;
    std::vector<std::vector<int32_t>> keysSet;
    std::vector<std::pair<int, std::string>> cleared;

    std::string InstallDir() override { return install; }
    TEnvironmentValues Environment() override { return env; }
    void SetEnvironment(const TEnvironmentValues& v) override { envSet.push_back(v); }
    TDebugOptionValues DebugOptions() override { return debug; }
    void SetDebugOptions(const TDebugOptionValues& v) override { debugSet.push_back(v); }
    // Null tells the dialog that there is no key map. Otherwise the pointer refers to this host's
    // own table.
    const std::vector<int32_t>* KeyMap() override { return keyMap ? &*keyMap : nullptr; }
    int KeyGroupCount() override { return 3; }
    // The items come sorted by text, and the number beside each is its group, so a row of the list
    // is not a position in the table: row 0 is group 2.
    std::vector<TKeyCommandItem> FillCommandList(const std::vector<int32_t>&) override {
        return {{"Edit. Up", 2}, {"File. New", 0}, {"File. Open", 1}};
    }
    std::optional<std::vector<int32_t>> LoadDefaultKeyMap() override { return defaults; }
    void SetKeyMap(const std::vector<int32_t>& table) override { keysSet.push_back(table); }
    // Plays one tool that owns Ctrl+K while toolKind is not 0; a result of 0 means that no tool
    // has the key.
    int FindToolShortCut(int shortCut, std::string& name) override {
        if (shortCut != CtrlK || toolKind == 0)
            return 0;
        name = toolName;
        return toolKind;
    }
    bool ClearToolShortCut(int kind, const std::string& name) override {
        cleared.emplace_back(kind, name);
        // From here on FindToolShortCut reports nothing, as it must once the tool's key is taken
        // away.
        toolKind = 0;
        return true;
    }
};

// Runs the dialog without a main window: host supplies and records its values, and prompts answers
// its questions. A test sets up host first and then calls Open, since the dialog reads its values
// when it opens.
class EnvOptionsDialogTest : public ::testing::Test {
protected:
    TTempDir dir;
    TRecordingHost host;
    TScriptedPromptService prompts;
    // Puts prompts in place as the service that shows messages. It is declared after prompts and
    // so ends before it.
    std::unique_ptr<TPromptServiceScope> scope;
    // Declared last and so destroyed first, while the host it was given still exists.
    std::unique_ptr<TEnviramentOptionsForm> form;

    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        host.install = dir / "install";
    }
    // Opens a new dialog in place of the previous one, so a reference from an earlier call must
    // not be used afterwards.
    TEnviramentOptionsForm& Open() {
        form = std::make_unique<TEnviramentOptionsForm>(nullptr, host);
        form->show();
        QApplication::processEvents();
        return *form;
    }
    // The shortcut texts of the selected command, from top to bottom.
    std::vector<std::string> Shortcuts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < form->KeyAssignFrame->listbox_Shortcuts->count(); ++i)
            texts.push_back(form->KeyAssignFrame->listbox_Shortcuts->item(i)->text().toStdString());
        return texts;
    }
    void SelectCommand(const char* text) {
        auto found = form->KeyAssignFrame->listbox_Command->findItems(text, Qt::MatchExactly);
        // A text that is missing or not unique fails here, which ends this helper but not the test
        // that called it.
        ASSERT_EQ(found.size(), 1);
        form->KeyAssignFrame->listbox_Command->setCurrentItem(found[0]);
    }
};

TEST_F(EnvOptionsDialogTest, ControlsShowTheValuesAndApplyHandsBackOnlyChangedPages) {
    TEnviramentOptionsForm& f = Open();
    EXPECT_EQ(f.windowTitle(), "Environment Options");
    ASSERT_EQ(f.PageControl->count(), 4);
    EXPECT_EQ(f.PageControl->tabText(3), "Debug");
    EXPECT_EQ(f.edit_NewFileType->text(), ".cpp");
    EXPECT_TRUE(f.chkbox_MultiApplication->isChecked());
    // 0 is a value of its own here and must be neither raised nor replaced.
    EXPECT_EQ(f.edit_MaxRecentFiles->value(), 0);
    EXPECT_EQ(f.edit_MaxRecentProjects->value(), 20);
    EXPECT_EQ(f.edit_AutoSaveTime->value(), 7);
    EXPECT_TRUE(f.radiobox_AutoSaveAllFiles->isChecked());
    // Automatic saving is off: its period and kind are disabled.
    EXPECT_FALSE(f.edit_AutoSaveTime->isEnabled());
    EXPECT_FALSE(f.radiobox_AutoSaveFile->isEnabled());
    EXPECT_TRUE(f.chkbox_BeepWhenDone->isChecked());
    EXPECT_EQ(f.DebugFrame->edit_CaptureOutputDelay->text(), "300");
    EXPECT_EQ(f.DebugFrame->edit_PipeBufferSize->text(), "32");
    // Opening the dialog sets the controls but must not mark a page as changed.
    EXPECT_FALSE(f.btn_Apply->isEnabled());

    f.chkbox_AutoSave->setChecked(true);
    EXPECT_TRUE(f.edit_AutoSaveTime->isEnabled());
    EXPECT_TRUE(f.btn_Apply->isEnabled());
    f.edit_AutoSaveTime->setValue(12);
    f.radiobox_AutoSaveFile->setChecked(true);
    f.edit_MaxRecentProjects->setValue(25); // beyond the up-down's limit
    f.btn_Apply->click();
    ASSERT_EQ(host.envSet.size(), 1u);
    const TEnvironmentValues& v = host.envSet[0];
    EXPECT_TRUE(v.AutoSave);
    EXPECT_EQ(v.AutoSavePeriod, 12);
    // 0 is the choice of saving the current file and 1 that of all files, which was selected at
    // the start.
    EXPECT_EQ(v.AutoSaveType, 0);
    EXPECT_EQ(v.MaxRecentFiles, 0);
    // The box holds 25 back to its maximum of 20, so what is handed back equals the old value.
    EXPECT_EQ(v.MaxRecentProjects, 20);
    EXPECT_EQ(v.NewFileType, ".cpp");
    // Just the page with edits is handed back; the Debug and Shortcuts pages were not touched.
    EXPECT_TRUE(host.debugSet.empty());
    EXPECT_TRUE(host.keysSet.empty());
    // Apply keeps the page's flag: a second press applies it again.
    f.btn_Apply->click();
    EXPECT_EQ(host.envSet.size(), 2u);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(EnvOptionsDialogTest, TurningAutoSaveOffKeepsItsValuesWhichAreStillApplied) {
    // Automatic saving must be on at the start, so that the period can be edited before it is
    // switched off.
    host.env.AutoSave = true;
    TEnviramentOptionsForm& f = Open();
    f.edit_AutoSaveTime->setValue(3);
    f.chkbox_AutoSave->setChecked(false);
    EXPECT_FALSE(f.edit_AutoSaveTime->isEnabled());
    EXPECT_FALSE(f.radiobox_AutoSaveAllFiles->isEnabled());
    f.btn_Ok->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    ASSERT_EQ(host.envSet.size(), 1u);
    EXPECT_FALSE(host.envSet[0].AutoSave);
    // Being disabled does not take a control's value out of the result: the new period 3 and the
    // unchanged kind 1 go back with AutoSave false.
    EXPECT_EQ(host.envSet[0].AutoSavePeriod, 3);
    EXPECT_EQ(host.envSet[0].AutoSaveType, 1);
}

TEST_F(EnvOptionsDialogTest, CancelHandsBackNothing) {
    TEnviramentOptionsForm& f = Open();
    f.edit_NewFileType->setText(".c");
    f.DebugFrame->edit_CaptureOutputDelay->setText("500");
    // Two pages have pending edits at this point, and both are dropped.
    f.btn_Cancel->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(host.envSet.empty());
    EXPECT_TRUE(host.debugSet.empty());
    EXPECT_TRUE(host.keysSet.empty());
}

TEST_F(EnvOptionsDialogTest, DebugNumbersAreClampedAndTextThatIsNoNumberIsRefused) {
    struct Row {
        const char* delay;
        const char* pipe;
        int delayStored, pipeStored;
    } rows[] = {{"50", "5", 100, 10}, {"100", "2048", 100, 1024}, {"5000", "64", 1000, 64}};
    for (const Row& r : rows) {
        // The record is emptied for each row, so the size check below counts one row's call.
        host.debugSet.clear();
        TEnviramentOptionsForm& f = Open();
        f.DebugFrame->edit_CaptureOutputDelay->setText(r.delay);
        f.DebugFrame->edit_PipeBufferSize->setText(r.pipe);
        f.DebugFrame->chkbox_DetailInfo->setChecked(false);
        EXPECT_TRUE(f.btn_Apply->isEnabled());
        f.btn_Ok->click();
        ASSERT_EQ(host.debugSet.size(), 1u) << r.delay;
        EXPECT_EQ(host.debugSet[0].CaptureOutputDelay, r.delayStored);
        EXPECT_EQ(host.debugSet[0].PipeBufferSize, r.pipeStored);
        EXPECT_FALSE(host.debugSet[0].ShowDetailInfo);
    }
    host.debugSet.clear();
    TEnviramentOptionsForm& f = Open();
    // A valid edit on another page, to show that one bad number holds back the whole dialog.
    f.edit_NewFileType->setText(".c");
    f.DebugFrame->edit_CaptureOutputDelay->setText("400");
    // Digits followed by a letter are refused as a whole; the text is not read as 12.
    f.DebugFrame->edit_PipeBufferSize->setText("12k");
    prompts.Answer(IDOK);
    f.btn_Ok->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "\"12k\" is not a whole number.");
    // Nothing of any page is applied and the dialog stays, on the Debug page.
    EXPECT_TRUE(host.debugSet.empty());
    EXPECT_TRUE(host.envSet.empty());
    EXPECT_TRUE(f.isVisible());
    // The dialog has turned to the page with the bad text, where the user can correct it.
    EXPECT_EQ(f.PageControl->currentWidget(), f.tab_Debug);
    f.DebugFrame->edit_PipeBufferSize->setText("128");
    f.btn_Ok->click();
    ASSERT_EQ(host.debugSet.size(), 1u);
    EXPECT_EQ(host.debugSet[0].CaptureOutputDelay, 400);
    // The edits made before the refusal were kept, and this OK applies both pages.
    EXPECT_EQ(host.envSet.size(), 1u);
}

namespace {
// The items of the language box and the one selected ("" for none).
std::vector<std::string> LanguageItems(const TEnviramentOptionsForm& f) {
    std::vector<std::string> items;
    for (int i = 0; i < f.combox_Language->count(); ++i)
        items.push_back(f.combox_Language->itemText(i).toStdString());
    // The selected text is added as the last entry, so one comparison covers both the list and the
    // selection.
    items.push_back(f.combox_Language->currentText().toStdString());
    return items;
}
} // namespace

TEST_F(EnvOptionsDialogTest, LanguagesArePairedWithTheirOwnFiles) {
    // The names sort in the opposite order to the files: aa.ini is Zulu and zz.ini is Alpha.
    // Pairing them by position would therefore give the wrong file.
    dir.Write("install/lang/aa.ini", "[language]\nname=Zulu\n");
    dir.Write("install/lang/zz.ini", "[language]\nname=Alpha\n");
    // Has a section but no name, so it must not be offered.
    dir.Write("install/lang/bad.ini", "[language]\n");
    TEnviramentOptionsForm& f = Open();
    // The built-in English is offered beside the files.
    EXPECT_EQ(LanguageItems(f), (std::vector<std::string>{"Alpha", "English", "Zulu", "Zulu"}));
    EXPECT_FALSE(f.btn_Apply->isEnabled());
    // Index 0 is Alpha, whose file is zz.ini; the value handed back is the file's name without its
    // extension.
    f.combox_Language->setCurrentIndex(0);
    f.btn_Apply->click();
    ASSERT_EQ(host.envSet.size(), 1u);
    EXPECT_EQ(host.envSet[0].Language, "zz");
    f.combox_Language->setCurrentIndex(1);
    f.btn_Apply->click();
    ASSERT_EQ(host.envSet.size(), 2u);
    // The built-in language has no file here and is handed back by its own name.
    EXPECT_EQ(host.envSet[1].Language, "English");

    // No language folder: English alone, selected while the interface is English; another language stays.
    fs::remove_all(dir / "install/lang");
    host.envSet.clear();
    host.env.Language = "English";
    EXPECT_EQ(LanguageItems(Open()), (std::vector<std::string>{"English", "English"}));
    host.env.Language = "aa";
    TEnviramentOptionsForm& g = Open();
    // No entry belongs to "aa", so nothing is selected.
    EXPECT_EQ(LanguageItems(g), (std::vector<std::string>{"English", ""}));
    g.chkbox_BeepWhenDone->setChecked(false);
    g.btn_Ok->click();
    ASSERT_EQ(host.envSet.size(), 1u);
    // Another option was changed, so the page is applied; the empty selection must leave the
    // language at "aa" and not clear it.
    EXPECT_EQ(host.envSet[0].Language, "aa");
    EXPECT_FALSE(host.envSet[0].BeepWhenDone);

    // A language file of the built-in's name takes its place.
    dir.Write("install/lang/English.ini", "[language]\nname=English (UK)\n");
    // The file's own name replaces the built-in entry, so there is one English and not two. The
    // selection is empty because the host still says "aa".
    EXPECT_EQ(LanguageItems(Open()), (std::vector<std::string>{"English (UK)", ""}));
}

TEST_F(EnvOptionsDialogTest, TextsComeFromTheLanguageSectionsAndHelpOpensItsContext) {
    TLanguage language(dir.Write("lang.ini",
                                 "[form_envoprions]\n69001=Umgebung\n69003=Tasten\n[form_keyassign]\n"
                                 "67004=&Dazu\n[form_debug]\n68002=Verzug:\n[cmd_general]\n20107=Anwenden\n"));
    // A global pointer to a local object. It is set just while the dialog is opened, which is when
    // the texts are taken, and reset before language ends.
    CurrentLanguage = &language;
    TEnviramentOptionsForm& f = Open();
    CurrentLanguage = nullptr;
    EXPECT_EQ(f.windowTitle(), "Umgebung");
    EXPECT_EQ(f.PageControl->tabText(1), "Tasten");
    // The language file has no text for this tab, so the built-in one stays.
    EXPECT_EQ(f.PageControl->tabText(0), "General");
    EXPECT_EQ(f.KeyAssignFrame->btn_Add->text(), "&Dazu");
    EXPECT_EQ(f.DebugFrame->label_CaptureOutputDelay->text(), "Verzug:");
    // Apply takes its text from a section for general commands and not from the dialog's own.
    EXPECT_EQ(f.btn_Apply->text(), "Anwenden");
    std::vector<int> shown;
    // The help is replaced by a recorder. It refers to the local list, so the hook is emptied
    // right after the click.
    DialogHelp = [&shown](int context) { shown.push_back(context); };
    f.HelpSpeedButton->click();
    DialogHelp = nullptr;
    EXPECT_EQ(shown, std::vector<int>{69001});
}

TEST_F(EnvOptionsDialogTest, NewKeyShowsThePressedCombinationOnly) {
    TEnviramentOptionsForm& f = Open();
    f.PageControl->setCurrentWidget(f.tab_Shortcuts);
    TNewKeyEdit* edit = f.KeyAssignFrame->edit_NewKey;
    // The rows below run one after another in the same field, so each starts with the text the
    // previous one left. The second row depends on this: pressing Ctrl alone must leave Ctrl+K
    // standing.
    edit->setFocus();
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } rows[] = {
        {Qt::Key_K, Qt::ControlModifier, "Ctrl+K"},
        {Qt::Key_Control, Qt::ControlModifier, "Ctrl+K"}, // a modifier alone changes nothing
        {Qt::Key_A, Qt::NoModifier, "A"},                 // typed text is not kept
        {Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab"},
        {Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier, "Shift+Alt+F5"},
        {Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, "Shift+Ctrl+1"},
    };
    for (const Row& r : rows) {
        // The key goes straight to the field, bypassing the window; the test that follows sends
        // keys the way a keyboard does.
        QTest::keyClick(edit, r.key, r.modifiers);
        EXPECT_EQ(edit->text().toStdString(), r.text);
    }
    // Ctrl+Tab was among the keys and must have been taken as a shortcut, not as a move to another
    // control.
    EXPECT_TRUE(edit->hasFocus());
}

// Keys sent where the keyboard's go (the field holds the focus and shows a chord pressed before): plain Tab and
// Shift+Tab move the focus and keep the chord; plain Escape and Enter cancel or press the default button; with a
// modifier each of them is shown, as Alt+A (Add's own letter) is, to be assigned.
TEST_F(EnvOptionsDialogTest, NewKeyLeavesWithPlainTabShiftTabEscapeAndEnter) {
    // One key press with the text the field shows afterwards and the control that has the focus.
    // The result is compared just for rows that close the dialog.
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        const char* focus; // the object name of the control that has the keys after it; null: the dialog closed
        QDialog::DialogCode result;
    } rows[] = {
        {Qt::Key_Tab, Qt::NoModifier, "Ctrl+Alt+J", "btn_Add", QDialog::Rejected},
        {Qt::Key_Backtab, Qt::ShiftModifier, "Ctrl+Alt+J", "listbox_Shortcuts", QDialog::Rejected},
        {Qt::Key_Tab, Qt::ControlModifier, "Ctrl+Tab", "edit_NewKey", QDialog::Rejected},
        {Qt::Key_Backtab, Qt::ShiftModifier | Qt::ControlModifier, "Shift+Ctrl+Tab", "edit_NewKey", QDialog::Rejected},
        {Qt::Key_Tab, Qt::AltModifier, "Alt+Tab", "edit_NewKey", QDialog::Rejected},
        {Qt::Key_A, Qt::AltModifier, "Alt+A", "edit_NewKey", QDialog::Rejected},
        {Qt::Key_Escape, Qt::ShiftModifier, "Shift+Esc", "edit_NewKey", QDialog::Rejected},
        {Qt::Key_Return, Qt::ShiftModifier, "Shift+Enter", "edit_NewKey", QDialog::Rejected},
        {Qt::Key_Return, Qt::ControlModifier, "Ctrl+Enter", "edit_NewKey", QDialog::Rejected},
        {Qt::Key_Escape, Qt::NoModifier, "Esc", nullptr, QDialog::Rejected},
        {Qt::Key_Return, Qt::NoModifier, "Enter", nullptr, QDialog::Accepted},
        {Qt::Key_Enter, Qt::KeypadModifier, "Enter", nullptr, QDialog::Accepted},
    };
    for (const Row& r : rows) {
        // Names the row in failure messages, since the same checks run for each one.
        const std::string row = QKeySequence(r.key | r.modifiers).toString().toStdString();
        // A new dialog for each row, because some rows close it.
        TEnviramentOptionsForm& f = Open();
        f.activateWindow();
        // Focus counts in an active window, so the test waits for that before giving the field the
        // focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.PageControl->setCurrentWidget(f.tab_Shortcuts);
        TNewKeyEdit* edit = f.KeyAssignFrame->edit_NewKey;
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([edit] { return QApplication::focusWidget() == edit; })) << row;
        // Sent to the window and not to the field, so the dialog's own handling of Tab, Enter,
        // Escape and Alt letters has its chance as with a real keyboard. Ctrl+Alt+J is the earlier
        // chord that Tab and Shift+Tab must keep.
        QTest::keyClick(f.windowHandle(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(f.windowHandle(), r.key, r.modifiers);
        // The field can still be read after the dialog has closed, as closing hides the dialog and
        // form keeps it alive.
        EXPECT_EQ(edit->text().toStdString(), r.text) << row;
        if (r.focus) {
            EXPECT_TRUE(f.isVisible()) << row;
            ASSERT_NE(QApplication::focusWidget(), nullptr) << row;
            EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), r.focus) << row;
            // Ctrl+Tab must not have switched to another page of the tab control either.
            EXPECT_EQ(f.PageControl->currentWidget(), f.tab_Shortcuts) << row;
        } else {
            EXPECT_FALSE(f.isVisible()) << row;
            EXPECT_EQ(f.result(), r.result) << row;
        }
        EXPECT_TRUE(host.keysSet.empty()) << row << ": the key is only shown, not added";
    }
}

// The keyboard alone assigns a chord: the chord in the field, Tab to Add, Space.
TEST_F(EnvOptionsDialogTest, AChordTabAndSpaceOnAddAssignTheChord) {
    TEnviramentOptionsForm& f = Open();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.PageControl->setCurrentWidget(f.tab_Shortcuts);
    SelectCommand("File. New");
    TNewKeyEdit* edit = f.KeyAssignFrame->edit_NewKey;
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([edit] { return QApplication::focusWidget() == edit; }));
    QWindow* keyboard = f.windowHandle();
    // The combination is free in the host's table and is not the tool's key, so Add has no
    // question to ask.
    QTest::keyClick(keyboard, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QTest::keyClick(keyboard, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.KeyAssignFrame->btn_Add);
    // Space presses the button that has the focus, which is why the focus is asserted first.
    QTest::keyClick(keyboard, Qt::Key_Space);
    EXPECT_TRUE(prompts.shown.empty()) << "no command has Ctrl+Alt+J";
    // A new key goes to the front of the command's list and pushes the others down.
    EXPECT_EQ(Shortcuts(), (std::vector<std::string>{"Ctrl+Alt+J", "Ctrl+N"}));
    EXPECT_TRUE(edit->text().isEmpty());
    f.btn_Ok->click();
    ASSERT_EQ(host.keysSet.size(), 1u);
    // Group 0 starts at slot 0. The new key is there with both marks, 0x4000 for Ctrl and 0x8000
    // for Alt, and Ctrl+N has moved to slot 1.
    EXPECT_EQ(host.keysSet[0][0], 0x4000 | 0x8000 | 'J');
    EXPECT_EQ(host.keysSet[0][1], 0x4000 | 'N');
}

TEST_F(EnvOptionsDialogTest, AddAsksAboutCommandsAndToolsThenApplyHandsTheTableBack) {
    // Gives Ctrl+K a second owner: File. Open has it in the table and the tool "lint" has it as
    // well.
    host.toolKind = 1;
    host.toolName = "lint";
    TEnviramentOptionsForm& f = Open();
    ASSERT_EQ(f.KeyAssignFrame->listbox_Command->count(), 3);
    EXPECT_EQ(f.KeyAssignFrame->listbox_Command->currentRow(), 0);
    // The first row, Edit. Up, is selected on opening, so its key is shown.
    EXPECT_EQ(Shortcuts(), std::vector<std::string>{"Up"});
    SelectCommand("File. New");
    EXPECT_EQ(Shortcuts(), std::vector<std::string>{"Ctrl+N"});
    f.KeyAssignFrame->edit_NewKey->setText("Ctrl+K");
    // One answer for each owner of the key, in the order of the questions: first the command, then
    // the tool.
    prompts.Answer(IDOK).Answer(IDOK);
    f.KeyAssignFrame->btn_Add->click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "Do you want to remove the shortcut from the \"File. Open\" command?");
    EXPECT_EQ(prompts.shown[0].flags, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(prompts.shown[1].text, "Do you want to remove the shortcut from the \"lint\" command?");
    // The tool loses its key during Add, without waiting for Apply.
    EXPECT_EQ(host.cleared, (std::vector<std::pair<int, std::string>>{{1, "lint"}}));
    EXPECT_EQ(Shortcuts(), (std::vector<std::string>{"Ctrl+K", "Ctrl+N"}));
    EXPECT_TRUE(f.KeyAssignFrame->edit_NewKey->text().isEmpty());
    EXPECT_TRUE(f.btn_Apply->isEnabled());
    // The change to the table stays inside the dialog until Apply.
    EXPECT_TRUE(host.keysSet.empty());
    f.btn_Apply->click();
    ASSERT_EQ(host.keysSet.size(), 1u);
    // Ctrl+K has left slot 6 of File. Open and stands in slot 0 of File. New, with Ctrl+N behind
    // it in slot 1. Edit. Up and the sixteenth entry are as they were.
    EXPECT_EQ(host.keysSet[0],
              (std::vector<int32_t>{CtrlK, 0x4000 | 'N', 0, 0, 0, 0x4000 | 'O', 0, 0, 0, 0, 38, 0, 0, 0, 0}));
    EXPECT_TRUE(host.envSet.empty());
}

TEST_F(EnvOptionsDialogTest, CancelledQuestionKeepsEarlierRemovalsAndTheToolsKey) {
    host.toolKind = 1;
    host.toolName = "lint";
    TEnviramentOptionsForm& f = Open();
    // This command has Ctrl+K itself, and it is asked about its own key like another command would
    // be.
    SelectCommand("File. Open");
    f.KeyAssignFrame->edit_NewKey->setText("Ctrl+K");
    // The command's own key goes first; then the tool's question is cancelled.
    prompts.Answer(IDOK).Answer(IDCANCEL);
    f.KeyAssignFrame->btn_Add->click();
    EXPECT_EQ(prompts.shown.size(), 2u);
    // The first question was accepted and its removal stands, but the cancelled second one stopped
    // the key from being added again.
    EXPECT_EQ(Shortcuts(), std::vector<std::string>{"Ctrl+O"});
    EXPECT_TRUE(host.cleared.empty());
    // The field is cleared after a successful Add; here the text stays for another try.
    EXPECT_EQ(f.KeyAssignFrame->edit_NewKey->text(), "Ctrl+K");
    // The removal alone is a change worth applying.
    EXPECT_TRUE(f.btn_Apply->isEnabled());
    f.btn_Cancel->click();
    EXPECT_TRUE(host.keysSet.empty());
}

TEST_F(EnvOptionsDialogTest, FiveKeysAtMostDeleteAndLoadDefault) {
    TEnviramentOptionsForm& f = Open();
    SelectCommand("Edit. Up");
    // Up and these four fill the five slots of the command. Each goes to the front, so they are
    // listed in reverse order of entry.
    for (const char* key : {"F5", "F6", "F7", "F8"}) {
        f.KeyAssignFrame->edit_NewKey->setText(key);
        f.KeyAssignFrame->btn_Add->click();
    }
    EXPECT_EQ(Shortcuts(), (std::vector<std::string>{"F8", "F7", "F6", "F5", "Up"}));
    // The sixth key is refused with a message, and nothing is pushed out to make room for it.
    f.KeyAssignFrame->edit_NewKey->setText("F9");
    prompts.Answer(IDOK);
    f.KeyAssignFrame->btn_Add->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "At most you can specify 5 shortcuts for one command.");
    EXPECT_EQ(prompts.shown[0].flags, MB_OK | MB_ICONWARNING);
    f.KeyAssignFrame->btn_Delete->click(); // no line selected: nothing
    EXPECT_EQ(Shortcuts().size(), 5u);
    // Row 1 is F7; the keys below it move up.
    f.KeyAssignFrame->listbox_Shortcuts->setCurrentRow(1);
    f.KeyAssignFrame->btn_Delete->click();
    EXPECT_EQ(Shortcuts(), (std::vector<std::string>{"F8", "F6", "F5", "Up"}));

    // The host has no default table yet, so the button reports the failure, and the four keys left
    // must stay.
    prompts.Answer(IDOK);
    f.KeyAssignFrame->btn_Default->click();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "Fail to load default shortcut configuration.");
    EXPECT_EQ(prompts.shown[1].flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(Shortcuts().size(), 4u);

    // Fifteen slots, one fewer than the table in use. Slots 10 and 11 belong to group 2 and hold
    // the codes 40 and 37, shown as Down and Left.
    host.defaults = std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 37, 0, 0, 0};
    f.KeyAssignFrame->btn_Default->click();
    // Loading replaces the table but keeps the selected command.
    EXPECT_EQ(f.KeyAssignFrame->listbox_Command->currentItem()->text(), "Edit. Up");
    EXPECT_EQ(Shortcuts(), (std::vector<std::string>{"Down", "Left"}));
    f.btn_Ok->click();
    ASSERT_EQ(host.keysSet.size(), 1u);
    // The loaded table replaces the old one with its own length; nothing of the old sixteen
    // entries is carried over.
    EXPECT_EQ(host.keysSet[0], *host.defaults);
}

TEST_F(EnvOptionsDialogTest, WithoutAKeyMapTheShortcutsPageIsDisabled) {
    // The host now returns null for the key map.
    host.keyMap.reset();
    TEnviramentOptionsForm& f = Open();
    EXPECT_FALSE(f.KeyAssignFrame->listbox_Command->isEnabled());
    EXPECT_FALSE(f.KeyAssignFrame->edit_NewKey->isEnabled());
    EXPECT_FALSE(f.KeyAssignFrame->btn_Default->isEnabled());
    EXPECT_EQ(f.KeyAssignFrame->listbox_Command->count(), 0);
    f.btn_Ok->click();
    // With no table there is nothing to hand back, and OK must still work.
    EXPECT_TRUE(host.keysSet.empty());
}

// ---- the command in a wired main window

class EnvOptionsCommandTest : public TWiredMainFormTest {
protected:
    void SetUp() override {
        TWiredMainFormTest::SetUp();
        // The installation gets real key files before the window is opened. Existing copies are
        // overwritten, so the test starts from known keys.
        for (const char* name : {"keys.dat", "default_keys.dat"})
            fs::copy_file(std::string(QV_KEYS_DIR) + "/" + name, Install() + "/" + name,
                          fs::copy_options::overwrite_existing);
        // Written in binary mode, so the line ends stay as given. The shortcut is stored as a
        // decimal number: Ctrl+K is 16384 + 75 = 16459.
        std::ofstream(Install() + "/Tools.dat", std::ios::binary)
            << "<Tools version=\"1.0\">\r\n\t<Tool name=\"Lint\">\r\n\t\t<Program>true</Program>\r\n"
               "\t\t<Shortcut>"
            << CtrlK << "</Shortcut>\r\n\t</Tool>\r\n</Tools>\r\n";
    }
    void TearDown() override {
        // Run is shared by the class and holds a function referring to locals of RunCommand, so it
        // must be emptied once the test is over.
        TEnviramentOptionsForm::Run = nullptr;
        TWiredMainFormTest::TearDown();
    }
    // Runs the command with drive in place of the user.
    void RunCommand(const std::function<void(TEnviramentOptionsForm&)>& drive) {
        int runs = 0;
        // Stands in for showing the dialog and waiting for the user: it calls drive on the open
        // dialog and returns the result that the driven clicks left.
        TEnviramentOptionsForm::Run = [&](TEnviramentOptionsForm& f) {
            ++runs;
            drive(f);
            return f.result();
        };
        TAction* action = form->Action("act_EnvOptions");
        // Brings the enabled state up to date before it is checked.
        action->Update();
        ASSERT_TRUE(action->isEnabled());
        action->Execute();
        // Shows that drive really ran; without this the checks inside it could be skipped
        // unnoticed.
        EXPECT_EQ(runs, 1);
    }
};

TEST_F(EnvOptionsCommandTest, ApplyReachesTheActionsSettingsAndDebugger) {
    Open();
    EXPECT_TRUE(DialogHelp) << "the wiring links the help button to the help";
    TDebugController* debug = Subsystems(*form).Debug;
    ASSERT_TRUE(debug->ShowDetailInfo());
    // A count other than 0, so that the reset made by applying the new settings can be seen.
    form->Settings().AutoSave.Counter = 17;
    RunCommand([&](TEnviramentOptionsForm& f) {
        auto found = f.KeyAssignFrame->listbox_Command->findItems("File. New", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        f.KeyAssignFrame->listbox_Command->setCurrentItem(found[0]);
        EXPECT_EQ(f.KeyAssignFrame->listbox_Shortcuts->item(0)->text(), "Ctrl+N");
        // The key is free, so no question appears; the empty prompt list after the command
        // confirms it.
        f.KeyAssignFrame->edit_NewKey->setText("Alt+F12");
        f.KeyAssignFrame->btn_Add->click();
        f.chkbox_AutoSave->setChecked(true);
        f.edit_AutoSaveTime->setValue(2);
        f.edit_NewFileType->setText(".c");
        f.DebugFrame->edit_CaptureOutputDelay->setText("50");
        f.DebugFrame->chkbox_DetailInfo->setChecked(false);
        f.btn_Apply->click();
        // Applied at once, while the dialog is still open.
        EXPECT_EQ(form->Action("act_NewFileMenu")->shortcuts(),
                  (QList<QKeySequence>{QKeySequence("Alt+F12"), QKeySequence("Ctrl+N")}));
        EXPECT_TRUE(form->Settings().AutoSave.Enabled);
        // Closes the dialog after Apply. Cancel must not take back what has been applied.
        f.btn_Cancel->click();
    });
    EXPECT_TRUE(prompts.shown.empty());
    const TMainSettings& s = form->Settings();
    EXPECT_EQ(s.NewFileType, ".c");
    EXPECT_EQ(s.AutoSave.Period, 2);
    // The period is given in minutes and kept in seconds as well: 2 * 60 = 120.
    EXPECT_EQ(s.AutoSave.Seconds, 120);
    EXPECT_EQ(s.AutoSave.Counter, 0);
    // The 50 typed in the dialog is raised to the lower limit of 100 before it reaches the
    // debugger.
    EXPECT_EQ(debug->CaptureOutputDelay, 100);
    EXPECT_FALSE(debug->ShowDetailInfo());
    // The key map is written with the main window, and the help hook is forgotten with it.
    CloseWiredMainForm(form);
    EXPECT_FALSE(DialogHelp);
    // Read after the window was closed, because closing is what writes the file.
    auto table = LoadKeyMapFile(Install() + "/keys.dat", 128);
    ASSERT_TRUE(table);
    // Slot 0 holds Alt (0x8000) with 123, the code of F12; the former first key has moved to slot
    // 1.
    EXPECT_EQ((*table)[0], 0x8000 | 123);
    EXPECT_EQ((*table)[1], 0x4000 | 'N');
}

TEST_F(EnvOptionsCommandTest, CancelChangesNothingButATakenToolKeyIsSavedAtOnce) {
    Open();
    // The value that Cancel has to leave in place; the dialog below types ".h" over it.
    ASSERT_EQ(form->Settings().NewFileType, ".cpp");
    RunCommand([&](TEnviramentOptionsForm& f) {
        // Open (the second action; the start page's Open has the same text).
        const auto& commands = f.KeyAssignFrame->Model.Commands();
        auto open = std::find_if(commands.begin(), commands.end(), [](auto& c) { return c.Group == 1; });
        ASSERT_NE(open, commands.end());
        EXPECT_EQ(open->Text, "File. Open");
        // The rows of the list follow the model's commands, so the position found there is the row
        // to select.
        f.KeyAssignFrame->listbox_Command->setCurrentRow(static_cast<int>(open - commands.begin()));
        f.KeyAssignFrame->edit_NewKey->setText("Ctrl+K");
        // A single answer is enough, because Ctrl+K belongs to the tool Lint and to no command in
        // this key map.
        prompts.Answer(IDOK);
        f.KeyAssignFrame->btn_Add->click();
        f.edit_NewFileType->setText(".h");
        f.btn_Cancel->click();
    });
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Do you want to remove the shortcut from the \"Lint\" command?");
    // Cancel has dropped the edits of the dialog itself, both the file type and the new key of
    // File. Open.
    EXPECT_EQ(form->Settings().NewFileType, ".cpp");
    EXPECT_EQ(form->Action("act_OpenFileMenu")->shortcut(), QKeySequence("Ctrl+O"));
    const std::string tools = ReadAllBytes(Install() + "/Tools.dat");
    // The tool's key was taken during Add and written to the tools file then, as 0 for "none".
    // Cancel does not bring it back.
    EXPECT_NE(tools.find("<Shortcut>0</Shortcut>"), std::string::npos) << tools;
    // The Tools menu must agree with the file: its Lint entry may no longer carry a shortcut.
    bool toolHasKey = false;
    for (QAction* a : form->Menu("menu_Tools")->actions())
        toolHasKey = toolHasKey || (a->text() == "Lint" && !a->shortcut().isEmpty());
    EXPECT_FALSE(toolHasKey);
}

} // namespace
