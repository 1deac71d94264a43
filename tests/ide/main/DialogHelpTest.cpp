// The help buttons of the dialogs, offscreen over a wired main window: each reaches the hook the wiring set,
// with its own help context, and the hook is forgotten with the main window.
#include <filesystem>

#include <QApplication>
#include <QToolButton>

#include "AscChart.h"
#include "BreakpointsForm.h"
#include "DebugDialogs.h"
#include "EditorPropertiesForm.h"
#include "FindInFilesForm.h"
#include "GotoLineForm.h"
#include "HelpButton.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "MessagePropertiesForm.h"
#include "PageSetupForm.h"
#include "ParametersForm.h"
#include "PromptService.h"
#include "SearchTextForm.h"
#include "SingleWindows.h"
#include "WiredMainForm.h"
#include "Wiring.h"

namespace {

// One dialog and the context its help button must pass on. The maker gets the main window because
// most dialogs take it as parent or read its settings.
struct THelpCase {
    const char* dialog;
    int context;
    std::function<std::unique_ptr<QDialog>(TMainForm&)> make;
};

// The real hook is first proved to be set, then swapped for a recorder around each click, and
// finally must be empty once the main window has closed.
TEST(DialogHelpTest, EachHelpButtonShowsItsTopicThroughTheWiredHook) {
    TTempDir dir;
    TScriptedPromptService prompts;
    TPromptServiceScope scope(prompts);
    const std::string store = MakeDefaultStore(dir);
    std::filesystem::create_directories(dir / "rt");
    auto form = OpenWiredMainForm({store, dir / "rt"});

    const THelpCase cases[] = {
        {"PageSetupForm", 49001, [](TMainForm& f) { return std::make_unique<TPageSetupForm>(&f); }},
        {"EditorPropertiesForm", 43001,
         [](TMainForm& f) {
             return std::make_unique<TEditorPropertiesForm>(&f, *Subsystems(f).Editors, f.Settings().InstallDir);
         }},
        {"MessagePropertiesForm", 70001,
         [](TMainForm&) {
             // This dialog hangs on the message window, a global that exists once the main window
             // is open, so the maker ignores its argument.
             return std::make_unique<TMessagePropertiesForm>(MessageForm, MessageForm->Model,
                                                             [](const TMessageStyles&) {});
         }},
        {"ParametersForm", 35001, [](TMainForm& f) { return std::make_unique<TParametersForm>(&f); }},
        {"BreakpointsForm", 41001, [](TMainForm& f) { return std::make_unique<TBreakpointsForm>(&f); }},
        {"SearchTextForm", 45001,
         [](TMainForm& f) { return std::make_unique<TSearchTextForm>(&f, f.Settings().InstallDir); }},
        {"ReplaceTextForm", 46001,
         [](TMainForm& f) { return std::make_unique<TReplaceTextForm>(&f, f.Settings().InstallDir); }},
        {"FindInFilesForm", 37001,
         [](TMainForm& f) {
             return std::make_unique<TFindInFilesForm>(&f, "x", "*.c", 0, false, "", false, false, false, false,
                                                       f.Settings().InstallDir);
         }},
        {"ASCForm", 42001,
         [](TMainForm& f) {
             return std::make_unique<TASCForm>(&f, f.Settings().InstallDir, [](const std::string&) {});
         }},
        {"GotoLineForm", 36001, [](TMainForm& f) { return std::make_unique<TGotoLineForm>(&f, 10, 1); }},
    };
    EXPECT_TRUE(DialogHelp) << "the wiring links the dialogs to the help";
    // Each dialog is destroyed at the end of its turn, so none outlives the main window closed
    // below.
    for (const THelpCase& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<QDialog> dialog = c.make(*form);
        dialog->show();
        QApplication::processEvents();
        // The button is found by its object name, which is the same in all the dialogs.
        auto* button = dialog->findChild<QToolButton*>("HelpSpeedButton");
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->icon().isNull());
        std::vector<int> shown;
        // A copy of the wired hook is kept, so the click reaches the recorder and opens no help.
        const std::function<void(int)> wired = DialogHelp;
        DialogHelp = [&shown](int context) { shown.push_back(context); };
        button->click();
        // Restored before the recorded list goes out of scope, since the recorder refers to it.
        // The check after the close also needs the wired hook back in place: a recorder left there
        // would not be what the wiring set.
        DialogHelp = wired;
        // Comparing the whole list also catches a second call: the page setup dialog must give
        // exactly one 49001.
        EXPECT_EQ(shown, std::vector<int>{c.context});
    }

    CloseWiredMainForm(form);
    // The hook would otherwise call into the freed help controller.
    EXPECT_FALSE(DialogHelp);
}

} // namespace
