/*
 * Drives the main window through its start, its idle updates, its menus and tool bars, its window
 * messages and its close, and checks what reaches the settings store, the prompts and the
 * subsystems. A fixture supplies a temporary store, a scripted prompt service and fake links that
 * write the calls they get into one list, so the order of steps can be compared as a list of
 * strings. The window is not made in SetUp: a test first prepares the store, the language file or
 * the lock, then calls Create, because the start already reads the settings. What the window
 * writes back is checked by opening the store file again, after FormClose or after Destroy. The
 * tests set the state of the links between steps, and an idle update, a message or an opening menu
 * then brings the window into line with it.
 */
#include "MainForm.h"

#include "CommandIcons.h"
#include "CommandTable.h"
#include "DebugToolBar.h"
#include "DockSites.h"
#include "FullScreenMode.h"
#include "IdeTestSupport.h"
#include "Language.h"
#include "MainStatusBar.h"
#include "ParserStatusPanel.h"
#include "Project.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "StatusBar.h"
#include "TitleAndStatus.h"

#include <functional>
#include <map>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

namespace {

// The order of the members matters, because C++ destroys them from last to first. The window goes
// first, while the prompt scope, the links and the call list it may still use in its destructor
// are alive; the temporary directory goes last.
class MainFormTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string store;
    std::vector<std::string> calls;
    std::unique_ptr<TFakeLinks> links;
    TScriptedPromptService prompts;
    std::unique_ptr<TPromptServiceScope> scope;
    std::unique_ptr<TMainForm> form;

    // The prompt scope comes first, so that a message shown during a later Create meets the
    // scripted service. The store made here is the default one; a test that needs other values
    // assigns a new path to store before it calls Create.
    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        store = MakeDefaultStore(dir);
        std::filesystem::create_directories(dir / "rt");
    }
    // Replaces the links before the window, so a window from an earlier Create must be gone by
    // then, or it would outlive the links it was wired to. Tests that start twice call Destroy in
    // between. The call list and the shown prompts carry over from one start to the next.
    void Create() {
        links = std::make_unique<TFakeLinks>(calls);
        form = std::make_unique<TMainForm>(links->Wiring(), TMainForm::TOptions{store, dir / "rt"});
    }
    // Ends the window while the links stay, so what its destructor does can still be seen in calls
    // and in the store file.
    void Destroy() { form.reset(); }
    // The debug subsystem's tool bar in the window's slot, as the wiring makes it.
    std::unique_ptr<TDebugToolBar> MakeDebugToolBar() {
        // Needs a window from Create and takes the place from its settings as they are now, so a
        // test that wants another place sets it beforehand. The caller owns the result and must
        // let it go before the window, since it is built on the window and on one of its tool
        // bars.
        TMainSettings& s = form->Settings();
        auto bar = std::make_unique<TDebugToolBar>(
            *form, *form->ToolBar("DebugToolBar"),
            TDebugToolBarPlace{s.DebugTBDocked, s.DebugTBLeft, s.DebugTBTop, s.DebugTBDockLeft, s.DebugTBDockTop});
        // The commands are registered first, so that the layout that follows finds them.
        bar->RegisterCommands(form->Commands());
        form->Commands().LayOut();
        return bar;
    }
    // A start that cannot have its settings: the one message, and the application is to end.
    void ExpectTheStartStopped() {
        EXPECT_TRUE(form->TerminateRequested());
        EXPECT_FALSE(form->SettingsLoaded());
        // A failed ASSERT leaves only this helper, not the test that called it. Callers that go on
        // to read prompts.shown[0] therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Fail to get registry information, please reinstall Quarvel.");
    }
    // After such a start the window's end writes nothing back.
    void ExpectTheStoreUntouched(const std::string& before) {
        // Compares the whole file byte for byte, so even a rewrite with the same values in another
        // form would be noticed.
        EXPECT_EQ(ReadAllBytes(store), before);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "WriteOtherSettings"), 0);
    }
    // Reads through a registry object of its own, opened on the store file, and so sees what was
    // stored and not what the window holds in its settings. An absent key gives nullopt, which
    // compares unequal to any number.
    std::optional<int32_t> StoredInteger(const char* name) {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(SettingsKey, false))
            return std::nullopt;
        return reg.ReadInteger(name);
    }
    // The two texts in angle brackets stand in for a value that could not be had, so a failed
    // comparison shows whether the key or the value was the trouble.
    std::string StoredString(const char* name) {
        TRegistry reg(store);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(SettingsKey, false))
            return "<no key>";
        return reg.ReadString(name).value_or("<unreadable>");
    }
    std::string Panel(int i) { return form->StatusBar().Widget()->Panel(i).Text.toStdString(); }
    // The Modified panel's text for a modified editor, in the interface language.
    void ExpectModifiedText(const std::string& text) {
        // Drives the panel directly, without an editor, and ends with the unmodified state so that
        // the text does not linger for later checks.
        form->StatusBar().ShowModified(true);
        EXPECT_EQ(Panel(ModifiedPanel), text);
        form->StatusBar().ShowModified(false);
    }
    // Posting only queues the message; the events processed afterwards deliver it, so its effect
    // is there when this returns. The message is taken by value, so a caller can post the same one
    // again.
    void Post(TWindowMessage m) {
        PostWindowMessage(form.get(), std::move(m));
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(MainFormTest, StartsWithTheDesignTextsAndRecordsItsHandle) {
    Create();
    ASSERT_TRUE(form->SettingsLoaded());
    EXPECT_FALSE(form->TerminateRequested());
    EXPECT_EQ(form->windowTitle().toStdString(), "Quarvel 4.0");
    EXPECT_EQ(Panel(HintPanel), "Ready");
    ExpectModifiedText("Modified");
    EXPECT_NE(form->MainWndHandle(), 0);
    // The handle is in the store as soon as the window is made, long before the settings are
    // written back at the end.
    EXPECT_EQ(StoredInteger("MainWndHandle"), form->MainWndHandle());
    EXPECT_EQ(form->Action("act_NewFileMenu")->text().toStdString(), "New");
    EXPECT_EQ(form->Action("act_NewFileMenu")->statusTip().toStdString(), "Creates a new code file");
    EXPECT_EQ(form->Action("act_NewFileMenu")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(form->Action("act_ColumnSelection")->shortcuts().size(), 2);
    // Every command's keys are the ones its texts name, as the keyboard and the menus show them.
    for (const TCommandSpec& spec : CommandSpecs()) {
        QList<QKeySequence> keys;
        for (const std::string& k : spec.Shortcuts)
            keys << QKeySequence(QString::fromStdString(k), QKeySequence::NativeText);
        EXPECT_EQ(form->Action(spec.Name.c_str())->shortcuts(), keys) << spec.Name;
        // Equality alone would not catch a key text that Qt cannot read: it could give an empty
        // sequence on both sides. So the sequences must also hold something.
        for (const QKeySequence& k : keys)
            EXPECT_FALSE(k.isEmpty()) << spec.Name;
    }
    // The ten bookmark commands share one numbered caption, here filled in with 4.
    EXPECT_EQ(form->Action("act_SetMarker4")->text().toStdString(), "Toggle Bookmark 4");
    // Close and the menu bar's close button share Alt+X; only one may answer it application-wide.
    EXPECT_EQ(form->Action("act_CloseChildButton")->shortcut(), QKeySequence("Alt+X"));
    EXPECT_EQ(form->Action("act_CloseMenu")->shortcutContext(), Qt::ApplicationShortcut);
    EXPECT_EQ(form->Action("act_CloseChildButton")->shortcutContext(), Qt::WidgetShortcut);
    EXPECT_EQ(form->Action("act_Exit")->statusTip().toStdString(), "");
    EXPECT_EQ(form->findChild<QToolButton*>("tb_MDebug")->text().toStdString(), "&Debug");
    // The exact size of the command table: a command added or removed changes this number too.
    EXPECT_EQ(form->Commands().Actions().Count(), 128);
    // Commands of subsystems that are not linked stay disabled; the main window's own are enabled.
    form->RunIdleUpdate();
    // Whether a command is enabled is settled by the idle update, so these checks have to follow
    // it.
    EXPECT_FALSE(form->Action("act_SaveMenu")->isEnabled());
    EXPECT_FALSE(form->Action("act_CompileFileMenu")->isEnabled());
    EXPECT_TRUE(form->Action("act_Exit")->isEnabled());
    EXPECT_TRUE(form->Action("act_About")->isEnabled());
    EXPECT_TRUE(form->Action("act_StandardTB")->isChecked());
    // The filters come from the design texts.
    EXPECT_EQ(form->Filters().ProjectFilter, "Project Files(*.qvp,*.qvpg)|*.qvp;*.qvpg");
    EXPECT_EQ(form->Filters().SaveFilter,
              "All Files(*.*)|*.*|Header Files(*.h)|*.h|C Files(*.c)|*.c|C++ Filies(*.cpp)|*.cpp");
    EXPECT_TRUE(prompts.shown.empty());
}

// The file replaces texts entry by entry. Open has no entry in it and keeps its built-in caption,
// while New becomes "Neu"; "Marke %d" becomes "Marke 3" for the third bookmark. Status tips and
// status bar texts follow the same rule.
TEST_F(MainFormTest, LanguageFileReplacesOnlyTheTextsItHolds) {
    dir.Write("install/lang/Test.ini",
              "[cmd_file]\n11001=Neu\n11000=&Datei\n[cmd_search]\n13010=Marke %d\n"
              "13012=Springe\n[cmd_view_hint]\n14057=Standardleiste\n[msg_info]\n76007=Bereit\n"
              "76006=Geaendert\n");
    // The Language value names the file in install/lang without its extension. Both have to be in
    // place before Create, which reads them.
    store = MakeDefaultStore(dir, [](TRegistry& r) { r.WriteString("Language", "Test"); });
    Create();
    EXPECT_EQ(form->Action("act_NewFileMenu")->text().toStdString(), "Neu");
    EXPECT_EQ(form->Action("act_OpenFileMenu")->text().toStdString(), "Open");
    EXPECT_EQ(form->findChild<QToolButton*>("tb_File")->text().toStdString(), "&Datei");
    EXPECT_EQ(form->Action("act_SetMarker3")->text().toStdString(), "Marke 3");
    // An entry without a conversion gives all ten the same caption.
    EXPECT_EQ(form->Action("act_GotoMarker3")->text().toStdString(), "Springe");
    EXPECT_EQ(form->Action("act_GotoMarker9")->text().toStdString(), "Springe");
    EXPECT_EQ(form->Action("act_StandardTB")->statusTip().toStdString(), "Standardleiste");
    EXPECT_EQ(form->Action("act_ViewFileTree")->statusTip().toStdString(), "Shows/Hides File Tree window");
    EXPECT_EQ(Panel(HintPanel), "Bereit");
    ExpectModifiedText("Geaendert");
}

TEST_F(MainFormTest, FailedReadStopsTheStartAndLeavesTheStoreUntouched) {
    // A single absent value is enough to fail the whole read.
    store = MakeDefaultStore(dir, [](TRegistry& r) { r.DeleteValue("MaxRecentFiles"); });
    std::string before = ReadAllBytes(store);
    Create();
    ASSERT_NO_FATAL_FAILURE(ExpectTheStartStopped());
    EXPECT_EQ(prompts.shown[0].flags, MB_OK | MB_ICONERROR);
    // The window still exists with presets for the rest.
    EXPECT_EQ(form->Settings().MaxRecentProjects, 5);
    // Gives the window something to save. If its end wrote the settings after all, this entry
    // would change the file and the comparison below would fail.
    form->RecentLists().Files().Add("/x.c");
    Destroy();
    ExpectTheStoreUntouched(before);
}

TEST_F(MainFormTest, AStoreThatCannotBeWrittenIsTheSameFailure) {
    // The store reads, but its lock cannot be taken: MainWndHandle cannot be stored.
    std::filesystem::remove(store + ".lock");
    // A directory at the lock's path cannot be opened as a lock file, whatever rights the user
    // has, so this also works when the tests run as root.
    std::filesystem::create_directory(store + ".lock");
    std::string before = ReadAllBytes(store);
    Create();
    ASSERT_NO_FATAL_FAILURE(ExpectTheStartStopped());
    Destroy();
    ExpectTheStoreUntouched(before);
}

// A damaged store stops the start with the file and the line named, so that the user can mend or move it; it is
// not written over.
TEST_F(MainFormTest, ADamagedStoreIsNamedWithItsLine) {
    store = dir.Write("damaged.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quarvel\\4]\n\"Language\"=dword:zz\n");
    const std::string before = ReadAllBytes(store);
    Create();
    EXPECT_TRUE(form->TerminateRequested());
    ASSERT_EQ(prompts.shown.size(), 1u);
    const std::string& text = prompts.shown[0].text;
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // reason that follows the line number is left open, and the text is printed when the check
    // fails.
    EXPECT_EQ(text.rfind("Fail to get registry information, please reinstall Quarvel.\n\n" + store + ":4: ", 0), 0u)
        << text;
    Destroy();
    ExpectTheStoreUntouched(before);
}

// The file has a valid header and no key at all. The window must not create the key either: the
// file still holds just its header after the end.
TEST_F(MainFormTest, MissingKeyIsTheSameFailure) {
    store = dir.Write("empty.reg", "REGEDIT4\n");
    Create();
    EXPECT_TRUE(form->TerminateRequested());
    Destroy();
    EXPECT_EQ(ReadAllBytes(store), "REGEDIT4\n");
}

TEST_F(MainFormTest, DestructorWritesTheSettingsBack) {
    store = MakeDefaultStore(dir, [](TRegistry& r) {
        // A stored period of 45 is not kept: it loads as 30, and 30 is what goes back into the
        // store.
        r.WriteInteger("AutoSavePeriod", 45);
        r.WriteString("RecentProjects", "/p/old.qvp");
        r.WriteString("RecentFiles", "/f/1.c|/f/2.c|/f/3.c");
        // The limit cuts the three stored files to the first two on loading. Adding new.c later
        // puts it in front and pushes 2.c out, which leaves "/f/new.c|/f/1.c".
        r.WriteInteger("MaxRecentFiles", 2);
    });
    Create();
    EXPECT_EQ(form->RecentLists().Files().Entries(), (std::vector<std::string>{"/f/1.c", "/f/2.c"}));
    EXPECT_EQ(form->Settings().AutoSave.Period, 30);
    // Taken now because the window is gone by the time the stored handle is compared.
    int32_t handle = form->MainWndHandle();
    // One value from each of several groups of settings is changed, so the write is seen to cover
    // folders, search, debug windows and the recent list.
    form->Settings().Folders.OpenFileDir = "/home/u/src";
    form->Settings().FindInFiles.SearchText = "needle";
    form->Settings().DebugWindows.Memory.Align = 4;
    form->RecentLists().Files().Add("/f/new.c");
    Destroy();
    EXPECT_EQ(StoredString("OpenFileDir"), "/home/u/src");
    EXPECT_EQ(StoredString("FIFSearchText"), "needle");
    EXPECT_EQ(StoredInteger("MemoryAlign"), 4);
    EXPECT_EQ(StoredInteger("AutoSavePeriod"), 30);
    EXPECT_EQ(StoredString("RecentFiles"), "/f/new.c|/f/1.c");
    // An empty list leaves the stored value; MainWndHandle keeps the closed window's id.
    EXPECT_EQ(StoredString("RecentProjects"), "/p/old.qvp");
    EXPECT_EQ(StoredInteger("MainWndHandle"), handle);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "WriteOtherSettings"), 1);
}

// Settings that cannot be written at the end are not lost without a word: Exit tells the user, with the store's
// file and the reason, before the window goes, as does the window's end without a close (a signal's); once each.
TEST_F(MainFormTest, SettingsThatCannotBeWrittenAtTheEndAreReported) {
    for (const bool exit : {true, false}) {
        SCOPED_TRACE(exit ? "Exit" : "the end without a close");
        prompts.shown.clear();
        Create();
        ASSERT_TRUE(form->SettingsLoaded());
        // The store reads, but its lock can no longer be taken.
        std::filesystem::remove(store + ".lock");
        std::filesystem::create_directory(store + ".lock");
        // One answer is scripted for one message. A second message would have no answer, which the
        // check of unexpected below would show.
        prompts.Answer(IDOK);
        if (exit) {
            // The close succeeds although the settings could not be written: the failure is
            // reported and does not hold the window open. The destructor that follows must not
            // repeat the message, so the count is still one after Destroy.
            EXPECT_TRUE(form->FormClose());
            EXPECT_EQ(prompts.shown.size(), 1u);
        }
        Destroy();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text,
                  "The settings could not be written to \"" + store + "\".\n\ncannot lock " + store + ".lock");
        EXPECT_EQ(prompts.shown[0].flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(prompts.unexpected, 0);
        // Removes the directory again, since otherwise the next round's Create could not take the
        // lock and its start would fail.
        std::filesystem::remove(store + ".lock");
    }
}

// The question comes before any step of the close. The debugger is present too, yet calls stays
// empty after Cancel, so nothing has been stopped by then.
TEST_F(MainFormTest, CloseWithRunningBuildAsksAndCancelLeavesEverything) {
    Create();
    links->buildRunning = true;
    links->debugger = true;
    prompts.Answer(IDCANCEL);
    EXPECT_FALSE(form->FormClose());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "It is doing building command, do you want to stop it?");
    EXPECT_EQ(prompts.shown[0].flags, MB_OKCANCEL | MB_ICONWARNING);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MainFormTest, ASubsystemBindingAnUnknownCommandStopsTheStart) {
    // The wiring's subsystems bind their commands by name while the window is made: a name the command table
    // lacks ends the start with a message that names it (the program's entry shows it), not with a command
    // left greyed.
    const TWiring misspelt = [](TMainForm& form, TLinks&) -> std::unique_ptr<TWiredSubsystems> {
        form.Commands().Bind(
            "act_GotoDefinitoin", [] {}, [] { return true; });
        return nullptr;
    };
    // The window is built here and not through Create, because it needs this wiring in place of
    // the one from the fake links. The exception leaves the constructor, so no window remains to
    // be destroyed.
    try {
        TMainForm window(misspelt, TMainForm::TOptions{store, dir / "rt"});
        ADD_FAILURE() << "the start went on";
    } catch (const TUnknownCommand& e) {
        EXPECT_STREQ(e.what(),
                     "Unknown command \"act_GotoDefinitoin\": the command table has no command of that name.");
    }
}

TEST_F(MainFormTest, CloseRunsEveryStepInOrder) {
    Create();
    // The fake links report each of these parts as present, so that its step appears in the list;
    // the tests that leave a flag unset do not get that step.
    links->buildRunning = links->debugger = links->tools = links->group = links->parser = true;
    form->ToolBar("SearchToolBar")->hide();
    prompts.Answer(IDOK);
    EXPECT_TRUE(form->FormClose());
    // The settings are stored by the close, while the window can still report a failure.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"StopBuild", "FreeDebugger", "StopTools", "CloseAllEditors",
                                        "CloseProjectGroup", "StopParser", "FreeHighlighters", "WriteOtherSettings"}));
    // The stored flags are true for a hidden bar and false for a shown one. Only the search bar
    // was hidden above, so only its flag is true among the three.
    EXPECT_TRUE(form->Settings().ToolBars.SearchTB);
    EXPECT_FALSE(form->Settings().ToolBars.StandardTB);
    EXPECT_FALSE(form->Settings().ToolBars.FileTabsTB);
    EXPECT_TRUE(form->Settings().DebugTBDocked);
}

TEST_F(MainFormTest, TheDockedDebugToolBarReturnsToItsStoredPlace) {
    // Where the user docked the bar in one run; the next run's first placing puts it, and every other bar, at
    // the same geometry.
    struct TCase {
        const char* name;
        std::function<void(TMainForm&, QToolBar&)> dock;
        Qt::ToolBarArea area;
    };
    const std::vector<TCase> cases{
        {"before the Standard bar",
         [](TMainForm& f, QToolBar& d) { f.insertToolBar(f.ToolBar("StandardToolBar"), &d); }, Qt::TopToolBarArea},
        {"between Search and Execute",
         [](TMainForm& f, QToolBar& d) { f.insertToolBar(f.ToolBar("BuildToolBar"), &d); }, Qt::TopToolBarArea},
        {"a line of its own above the file tabs",
         [](TMainForm& f, QToolBar& d) {
             // The bar goes in front of ControlBar2 first, and the break then goes in front of
             // ControlBar2 as well, between the two. That sends ControlBar2 to the next line and
             // leaves the debug bar above it.
             f.insertToolBar(f.ToolBar("ControlBar2"), &d);
             f.insertToolBarBreak(f.ToolBar("ControlBar2"));
         },
         Qt::TopToolBarArea},
        {"the bottom", [](TMainForm& f, QToolBar& d) { f.addToolBar(Qt::BottomToolBarArea, &d); },
         Qt::BottomToolBarArea},
        {"the right side", [](TMainForm& f, QToolBar& d) { f.addToolBar(Qt::RightToolBarArea, &d); },
         Qt::RightToolBarArea},
    };
    std::unique_ptr<TDebugToolBar> debugBar;
    // Both runs start through this, with the same window size, as geometries could not be compared
    // otherwise. The second run finds its place in the store that the first one wrote.
    const auto open = [this, &debugBar] {
        Create();
        form->resize(1000, 700);
        form->show();
        debugBar = MakeDebugToolBar();
        debugBar->Toggle(); // shown, and placed once
        return form->ToolBar("DebugToolBar");
    };
    // Maps the shown bars by object name, so two runs can be compared although their bars are
    // different objects. isHidden tells whether a bar itself was hidden, and the direct children
    // leave out tool bars nested deeper.
    const auto geometries = [this] {
        std::map<std::string, QRect> bars;
        for (QToolBar* bar : form->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            if (!bar->isHidden())
                bars[bar->objectName().toStdString()] = bar->geometry();
        return bars;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QToolBar* debug = open();
        ASSERT_TRUE(debug->isVisible());
        c.dock(*form, *debug);
        // Qt lays out moved bars later, from the event loop. Activating the layout does it now, so
        // that the geometry read next is the final one.
        form->layout()->activate();
        const std::map<std::string, QRect> docked = geometries();
        // As the debugger's link does within the close, before the settings are stored.
        debugBar->StorePlace();
        // StorePlace has to come before this, because FormClose writes the settings to the store;
        // a place recorded afterwards would come too late for it.
        ASSERT_TRUE(form->FormClose());
        EXPECT_TRUE(form->Settings().DebugTBDocked);
        // The debug bar object works on the window's tool bar, so it goes before the window does.
        debugBar.reset();
        Destroy();

        debug = open();
        EXPECT_EQ(form->toolBarArea(debug), c.area);
        // Compares all shown bars, not just the debug bar: restoring it must not shift its
        // neighbours either.
        EXPECT_EQ(geometries(), docked);
        debugBar.reset();
        Destroy();
    }
}

TEST_F(MainFormTest, ARunThatNeverPlacedTheDebugToolBarKeepsItsStoredPlace) {
    Create();
    // Set before the bar is made, since its place is passed to it then. The bar is never toggled
    // here, so it has no position of its own, and storing its place must leave these values as
    // they are.
    form->Settings().DebugTBDocked = false;
    form->Settings().DebugTBLeft = 300;
    form->Settings().DebugTBTop = 200;
    std::unique_ptr<TDebugToolBar> debugBar = MakeDebugToolBar();
    debugBar->StorePlace(); // as the debugger's link does within the close
    ASSERT_TRUE(form->FormClose());
    EXPECT_FALSE(form->Settings().DebugTBDocked);
    EXPECT_EQ(form->Settings().DebugTBLeft, 300);
    EXPECT_EQ(form->Settings().DebugTBTop, 200);
}

TEST_F(MainFormTest, CloseInFullScreenStoresTheBarsAsTheUserHadThem) {
    Create();
    form->show();
    QApplication::processEvents();
    form->ToolBar("SearchToolBar")->hide(); // the user's own choice, before full screen
    links->editor = TEditorStatus{};
    form->Docking().act_FullScreenExecute();
    ASSERT_TRUE(form->Docking().FullScreenMode().FullScreen);
    // Full screen hides this bar too. Storing the bars as they stand now would record it as
    // hidden, so the close has to leave full screen before it reads them.
    ASSERT_TRUE(form->ToolBar("StandardToolBar")->isHidden());
    EXPECT_TRUE(form->FormClose());
    EXPECT_FALSE(form->Docking().FullScreenMode().FullScreen);
    // False means shown: these bars were hidden by full screen alone. The search bar was hidden by
    // the user beforehand and so stays recorded as hidden.
    EXPECT_FALSE(form->Settings().ToolBars.StandardTB);
    EXPECT_FALSE(form->Settings().ToolBars.BuildTB);
    EXPECT_FALSE(form->Settings().ToolBars.HelpTB);
    EXPECT_TRUE(form->Settings().ToolBars.SearchTB);
    form->hide();
}

// The editors refuse to close, so the project group is not reached although there is one. The
// debugger and the tools come earlier in the order and are already stopped. No build is running,
// so no question is shown.
TEST_F(MainFormTest, CancelledEditorPromptKeepsTheWindowButStoppedThingsStayStopped) {
    Create();
    links->debugger = links->tools = links->editorStays = links->group = true;
    EXPECT_FALSE(form->FormClose());
    EXPECT_EQ(calls, (std::vector<std::string>{"FreeDebugger", "StopTools", "CloseAllEditors"}));
    EXPECT_TRUE(prompts.shown.empty());
}

// One step further than a refusal by the editors: they are closed, and the project group then
// stops the close before the highlighters are freed or the settings written.
TEST_F(MainFormTest, CancelledProjectPromptKeepsTheWindowWithEditorsClosed) {
    Create();
    links->group = links->groupCancels = true;
    EXPECT_FALSE(form->FormClose());
    EXPECT_EQ(calls, (std::vector<std::string>{"CloseAllEditors", "CloseProjectGroup"}));
}

TEST_F(MainFormTest, CaptionFollowsTheProjectOnProjectChanged) {
    Create();
    links->project = true;
    links->projectModified = true;
    TWindowMessage m;
    m.Msg = WM_QV_PROJECTCHANGED;
    Post(m);
    EXPECT_EQ(form->windowTitle().toStdString(), "Quarvel 4.0 : hello*");
    // One message leads to one call, and the star after the name stands for a modified project.
    EXPECT_EQ(calls, (std::vector<std::string>{"ProjectCaptionsChanged"}));
    links->projectModified = false;
    Post(m);
    EXPECT_EQ(form->windowTitle().toStdString(), "Quarvel 4.0 : hello");
    links->project = false;
    Post(m);
    EXPECT_EQ(form->windowTitle().toStdString(), "Quarvel 4.0");
}

TEST_F(MainFormTest, AProjectsModifiedMarkReachesTheCaption) {
    // No wiring is passed, so the caption comes from the real CurrentProject and not from the fake
    // links.
    form = std::make_unique<TMainForm>(nullptr, TMainForm::TOptions{store, dir / "rt"});
    auto project = std::make_unique<TProject>("demo", dir / "demo.qvp", "2.0", false);
    CurrentProject = project.get();
    project->SetModified(true);
    // The caption is checked after the queued events have run, as the change of the mark reaches
    // the window through them.
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle().toStdString(), "Quarvel 4.0 : demo*");
    project->SetModified(false);
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle().toStdString(), "Quarvel 4.0 : demo");
    // The project ends with this test body while the window lives on until the fixture ends, so
    // the global must not keep pointing at it. The checks above are EXPECTs, which do not return
    // early, so this line is reached even when one fails.
    CurrentProject = nullptr;
}

TEST_F(MainFormTest, StatusBarTextsFromTheActiveEditor) {
    Create();
    TEditorStatus e;
    e.Line = 42;
    e.Column = 7;
    e.Modified = true;
    e.InsertModeText = "Readonly";
    e.InsertModeBevel = TBevelKind::Raised;
    e.SelectionModeText = "Line";
    e.FileTimeText = "Modified: 1/2/26, 10:00:00";
    e.SizeText = "Size: 1,234,567";
    links->editor = e;
    form->RunIdleUpdate();
    // The line number is padded to six characters, four spaces and "42", and the column stands
    // right-aligned after the colon, so the text keeps its place while the caret moves.
    EXPECT_EQ(Panel(CaretPanel), "    42 :  7");
    EXPECT_EQ(Panel(ModifiedPanel), "Modified");
    EXPECT_EQ(Panel(InsertPanel), "Readonly");
    EXPECT_EQ(form->StatusBar().Widget()->Panel(InsertPanel).Bevel, TPanelBevel::Raised);
    EXPECT_EQ(Panel(SizePanel), "Size: 1,234,567");
    // Without an editor the panels must be emptied, not left with the last file's values, and the
    // raised bevel goes back to lowered.
    links->editor.reset();
    form->RunIdleUpdate();
    for (int i : {CaretPanel, ModifiedPanel, InsertPanel, SelectionPanel, FileTimePanel, SizePanel})
        EXPECT_EQ(Panel(i), "") << i;
    EXPECT_EQ(form->StatusBar().Widget()->Panel(InsertPanel).Bevel, TPanelBevel::Lowered);

    TWindowMessage text;
    text.Msg = WM_QV_STATUSTEXT;
    text.Text = "Parsing a.c";
    text.HasText = true;
    Post(text);
    EXPECT_EQ(Panel(HintPanel), "Parsing a.c");
    // HasText is left unset, and such a message clears the panel instead of keeping the previous
    // text.
    TWindowMessage clear;
    clear.Msg = WM_QV_STATUSTEXT;
    Post(clear);
    EXPECT_EQ(Panel(HintPanel), "");
    // A hint has a short and a long part, divided by "|"; the status bar shows the long one.
    form->StatusBar().ShowApplicationHint("Open|Opens an existing file");
    EXPECT_EQ(Panel(HintPanel), "Opens an existing file");
}

TEST_F(MainFormTest, ProgressBarGeometryAndRemoval) {
    Create();
    form->resize(1000, 600);
    form->show();
    QApplication::processEvents();
    form->StatusBar().DrawProgress(5, 10);
    ASSERT_TRUE(form->StatusBar().Widget()->DirectFill().has_value());
    // In the progress panel, at 283 with the designed widths.
    const int left = form->StatusBar().Widget()->PanelRect(ProgressPanel).left();
    // A QRect made from two points includes both, so the fill is 47 pixels wide (3 to 49) and 14
    // high (3 to 16).
    EXPECT_EQ(*form->StatusBar().Widget()->DirectFill(), QRect(QPoint(left + 3, 3), QPoint(left + 49, 16)));
    // The picture itself is not looked at. Grabbing it paints the widget, and that paint is what
    // takes the fill away.
    QImage shot = form->StatusBar().Widget()->grab().toImage();
    EXPECT_FALSE(form->StatusBar().Widget()->DirectFill().has_value()); // any repaint removes the bar
    form->StatusBar().DrawProgress(5, 10);
    EXPECT_TRUE(form->StatusBar().Widget()->DirectFill().has_value());
    // A total of zero means no progress and removes the fill, with no division by the total to go
    // wrong.
    form->StatusBar().DrawProgress(0, 0);
    EXPECT_FALSE(form->StatusBar().Widget()->DirectFill().has_value());
    // The hint panel takes what the other nine leave.
    int others = 0;
    for (int i = 0; i < StatusPanelCount; ++i)
        others += i == HintPanel ? 0 : form->StatusBar().Widget()->Panel(i).Width;
    EXPECT_EQ(form->StatusBar().Widget()->Panel(HintPanel).Width, form->StatusBar().Widget()->width() - others);
    form->hide();
}

// The selection-mode panel shows its texts whole, in a large font too, and the progress fill moves along with the
// panels after it.
TEST_F(MainFormTest, TheSelectionModePanelFitsItsTexts) {
    Create();
    form->resize(1000, 600);
    form->show();
    QApplication::processEvents();
    TStatusBar* bar = form->StatusBar().Widget();
    // Zero keeps the font the bar already has; 30 sets a large one in the second round.
    for (int pixels : {0, 30}) {
        SCOPED_TRACE(pixels);
        if (pixels > 0) {
            QFont large = bar->font();
            large.setPixelSize(pixels);
            bar->setFont(large);
        }
        // The panel widths are fitted to the font in the idle update, so the new font counts only
        // from here.
        form->RunIdleUpdate();
        const QFontMetrics metrics(bar->font());
        // The panel must be at least 8 pixels wider than the text as the bar's font measures it.
        // Both texts have to fit, whichever mode is active.
        for (const char* text : {"Line", "Column"})
            EXPECT_LE(metrics.horizontalAdvance(text) + 8, bar->Panel(SelectionPanel).Width) << text;
        form->StatusBar().DrawProgress(10, 10);
        ASSERT_TRUE(bar->DirectFill().has_value());
        EXPECT_EQ(bar->DirectFill()->left(), bar->PanelRect(ProgressPanel).left() + 3);
    }
    form->hide();
}

// The file-time and size panels show their whole texts (the locale may write a long date, time and zone; a file
// may be large), in a large font too, and go back to their designed widths without a file.
TEST_F(MainFormTest, TheFileTimeAndSizePanelsShowTheirWholeTexts) {
    Create();
    form->resize(1200, 600);
    form->show();
    QApplication::processEvents();
    TStatusBar* bar = form->StatusBar().Widget();
    // Read before there is an editor, while the panels still have their designed widths; the end
    // of the test compares against them.
    const int designedTime = bar->Panel(FileTimePanel).Width;
    const int designedSize = bar->Panel(SizePanel).Width;
    TEditorStatus e;
    e.FileTimeText = "Modified: 17 Dec 2026, 03:24:25 Central European Standard Time";
    // The second text holds the largest signed 64-bit number, the longest size such a value can
    // give.
    for (const char* size : {"Size: 11,027,780", "Size: 9,223,372,036,854,775,807"}) {
        e.SizeText = size;
        links->editor = e;
        // The round before left the font at 30 pixels, so the second size text must begin again
        // from the normal one.
        bar->setFont(QApplication::font());
        for (int pixels : {0, 30}) {
            SCOPED_TRACE(std::string(size) + ", " + std::to_string(pixels));
            if (pixels > 0) {
                QFont large = bar->font();
                large.setPixelSize(pixels);
                bar->setFont(large);
            }
            form->RunIdleUpdate();
            const QFontMetrics metrics(bar->font());
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(e.FileTimeText)) + 8,
                      bar->Panel(FileTimePanel).Width);
            EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(e.SizeText)) + 8, bar->Panel(SizePanel).Width);
            // The hint panel gives up what the others take, as long as it has some left.
            if (bar->Panel(HintPanel).Width > 0) {
                EXPECT_LE(bar->PanelRect(SizePanel).right(), bar->width());
            }
        }
    }
    // The large font is still set here, so the designed widths return because there is no file and
    // not because the font is small again.
    links->editor.reset();
    form->RunIdleUpdate();
    EXPECT_EQ(bar->Panel(FileTimePanel).Width, designedTime);
    EXPECT_EQ(bar->Panel(SizePanel).Width, designedSize);
}

TEST_F(MainFormTest, RecentMenusAreRebuiltOnEachOpening) {
    store = MakeDefaultStore(dir, [](TRegistry& r) {
        r.WriteString("RecentFiles", "/src/b&c.c|/src/a.c");
        r.WriteString("RecentProjects", "/p/x.qvp|/p/g.QVPG|/p/readme.txt");
    });
    Create();
    // The signal is sent by hand in place of opening the menu. The submenus are filled on it, so
    // an entry added to the list shows up only after the next one.
    emit form->Menu("menu_File")->aboutToShow();
    QList<QAction*> files = form->Menu("menu_RecentFiles")->actions();
    ASSERT_EQ(files.size(), 2);
    // Qt takes a single "&" in a caption as the mark of a hot key, so the path's own one is
    // doubled.
    EXPECT_EQ(files[0]->text().toStdString(), "/src/b&&c.c"); // shown as the path, no hot key
    EXPECT_EQ(files[1]->text().toStdString(), "/src/a.c");
    form->RecentLists().Files().Add("/src/new.c");
    emit form->Menu("menu_File")->aboutToShow();
    files = form->Menu("menu_RecentFiles")->actions();
    ASSERT_EQ(files.size(), 3);
    // The new file went to the front, so the order is new.c, b&c.c, a.c and the third entry is
    // a.c. The path opened is the plain one.
    files[2]->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"OpenFile /src/a.c", "ShowOpenedFile /src/a.c"}));
    calls.clear();
    QList<QAction*> projects = form->Menu("menu_RecentProjects")->actions();
    ASSERT_EQ(projects.size(), 3);
    links->project = true;
    links->projectFile = "/p/x.qvp";
    for (QAction* a : projects)
        a->trigger();
    // Three entries give two calls. The extension decides, in capitals too: .qvp opens a project
    // and .QVPG a group, while readme.txt is neither and opens nothing. The project that is
    // already open is passed on as well.
    EXPECT_EQ(calls, (std::vector<std::string>{"OpenProject /p/x.qvp", "OpenGroup /p/g.QVPG"}));
    EXPECT_EQ(form->Settings().Folders.OpenProjectDir, "/p");
    EXPECT_EQ(form->Settings().Folders.OpenFileDir, "/p");
    // The Open button's drop-down: projects, a separator, files.
    emit form->findChild<QMenu*>("OpenPopupMenu")->aboutToShow();
    QList<QAction*> popup = form->findChild<QMenu*>("OpenPopupMenu")->actions();
    // Three projects, the separator and three files make seven, so the files begin at index 4.
    ASSERT_EQ(popup.size(), 7);
    EXPECT_TRUE(popup[3]->isSeparator());
    EXPECT_EQ(popup[4]->text().toStdString(), "/src/new.c");
}

// Through the menus as the user opens them: the File menu pops up and the submenu opens from it. A submenu
// opened while its list was empty opens, and shows the list, once the list has entries.
TEST_F(MainFormTest, RecentSubmenusOpenedEmptyOpenAgainWithTheirEntries) {
    Create();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QMenu* file = form->Menu("menu_File");
    // The captions the submenu shows; whether it could be seen on the screen.
    const auto open = [&](const char* name, bool& shown) {
        QMenu* sub = form->Menu(name);
        file->popup(form->mapToGlobal(QPoint(0, 0)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(file));
        // Selecting the submenu's entry and pressing Right opens it the way a user at the keyboard
        // would, through the File menu and not by a direct popup.
        file->setActiveAction(sub->menuAction());
        QTest::keyClick(file, Qt::Key_Right);
        std::vector<std::string> captions;
        for (QAction* a : sub->actions())
            captions.push_back(a->text().toStdString());
        // An empty submenu is not waited for, since it has nothing to show; shown is then false,
        // and only the rounds with entries check it.
        shown = !captions.empty() &&
                QTest::qWaitFor([sub] { return sub->windowHandle() && sub->windowHandle()->isExposed(); });
        // Closes the menu again, so that the next call starts from a closed File menu.
        file->hide();
        QApplication::processEvents();
        return captions;
    };
    bool shown = false;
    // This round must come before the entries are added: having been opened empty once is the very
    // state the later openings are tested from.
    for (const char* name : {"menu_RecentProjects", "menu_RecentFiles"})
        EXPECT_EQ(open(name, shown), std::vector<std::string>{}) << name;
    form->RecentLists().Projects().Add("/p/x.qvp");
    form->RecentLists().Files().Add("/src/a.c");
    struct TCase {
        const char* name;
        const char* entry;
    } cases[] = {{"menu_RecentProjects", "/p/x.qvp"}, {"menu_RecentFiles", "/src/a.c"}};
    for (const TCase& c : cases) {
        EXPECT_EQ(open(c.name, shown), std::vector<std::string>{c.entry}) << c.name;
        EXPECT_TRUE(shown) << c.name;
    }
    form->hide();
}

TEST_F(MainFormTest, EmptyOpenDropDownHoldsOnlyTheSeparator) {
    Create();
    emit form->findChild<QMenu*>("OpenPopupMenu")->aboutToShow();
    // Sent twice on purpose: the menu is rebuilt, not added to, so a second opening must not leave
    // two separators.
    emit form->findChild<QMenu*>("OpenPopupMenu")->aboutToShow();
    QList<QAction*> popup = form->findChild<QMenu*>("OpenPopupMenu")->actions();
    ASSERT_EQ(popup.size(), 1);
    EXPECT_TRUE(popup[0]->isSeparator());
}

TEST_F(MainFormTest, CopyDataOpensOnePathAndRefusesLongOnes) {
    Create();
    TWindowMessage m;
    m.Msg = WM_COPYDATA;
    m.HasText = true;
    // With the slash this is 259 characters, the longest path tried that still opens; the next one
    // has 260 and is refused without a call.
    m.Text = "/" + std::string(258, 'a');
    form->Dispatch(m);
    m.Text = "/" + std::string(259, 'b');
    form->Dispatch(m);
    m.Text = "/p/x.QVP";
    form->Dispatch(m);
    // The first path gives two calls, opening the file and showing it, the refused one none and
    // the project one. So the project's call is at index 2.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "OpenFile /" + std::string(258, 'a'));
    EXPECT_EQ(calls[2], "OpenProject /p/x.QVP");
}

TEST_F(MainFormTest, AHandOffBringsAMinimizedWindowBackARefusedOneLeavesIt) {
    Create();
    form->showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(form->isMinimized());
    calls.clear();
    TWindowMessage m;
    m.Msg = WM_COPYDATA;
    m.HasText = true;
    // At 260 characters this path is refused. It goes first because the window must still be
    // minimized for the accepted path after it.
    m.Text = "/" + std::string(259, 'b');
    form->Dispatch(m);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(calls.empty());
    m.Text = "/src/a.c";
    form->Dispatch(m);
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(calls, (std::vector<std::string>{"OpenFile /src/a.c", "ShowOpenedFile /src/a.c"}));
    form->hide();
}

TEST_F(MainFormTest, FirstShowOpensTheCommandLineOnce) {
    dir.Write("w/a.qvp", "");
    dir.Write("w/b.c", "");
    Create();
    // The names are relative to the folder given with them. missing.c and g.qvpg are not there, so
    // they give no call, and the files that exist open in the order given.
    form->Opener().SetCommandLine({"a.qvp", "missing.c", "b.c", "g.qvpg"}, dir / "w");
    form->show();
    // The command line opens right after the first paint.
    EXPECT_TRUE(calls.empty());
    // Waits for the first paint by running the event loop until a call arrives, with 30 seconds as
    // the limit so that a failure ends the test instead of hanging it.
    for (QDeadlineTimer deadline(30000); calls.empty() && !deadline.hasExpired();)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::vector<std::string> expected{"OpenProject " + (dir / "w/a.qvp"), "OpenFile " + (dir / "w/b.c"),
                                      "ShowOpenedFile " + (dir / "w/b.c")};
    EXPECT_EQ(calls, expected);
    form->hide();
    // A later show must not open the command line again, so the list of calls stays as it was.
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(calls, expected);
    form->hide();
}

TEST_F(MainFormTest, SingleWindowsInTheirFixedOrder) {
    Create();
    QStringList order = CreateSingleWindows(form.get());
    form->show();
    QApplication::processEvents();
    // The first show docks the message window and the docked debug windows.
    EXPECT_EQ(MessageForm->parentWidget(), form->findChild<QWidget*>("BottomDockPanel"));
    EXPECT_EQ(WatchForm->parentWidget(), form->findChild<QWidget*>("DebugWindowPanel"));
    // The watch window already has its place in this panel, yet the panel itself stays hidden at
    // the first show.
    EXPECT_TRUE(form->findChild<QWidget*>("DebugWindowPanel")->isHidden());
    form->hide();
    EXPECT_EQ(order, (QStringList{"MessageForm", "LocalsForm", "WatchForm", "MemoryForm", "InspectorForm",
                                  "FullScreenForm", "FuncViewForm", "DirFileForm", "FileTreeForm", "ConsoleForm"}));
    EXPECT_EQ(ConsoleForm->windowTitle().toStdString(), "Consoler");
    EXPECT_EQ(FuncViewForm->windowTitle().toStdString(), "Functions");
    // The windows are reached through globals, so they are freed here, while the main window they
    // were made for still exists, and the pointers are set back to null.
    FreeSingleWindows();
    EXPECT_EQ(MessageForm, nullptr);
}

TEST_F(MainFormTest, EveryToolBarCommandShowsAPicture) {
    std::filesystem::create_directories(dir / "install");
    // The icons are copied to the install folder before Create, so they are there when the window
    // sets up its commands.
    std::filesystem::copy(std::string(QV_DATA_DIR) + "/icons", dir / "install/icons");
    Create();
    for (const char* bar : {"StandardToolBar", "SearchToolBar", "BuildToolBar", "HelpToolBar", "DebugToolBar"})
        for (QAction* action : form->ToolBar(bar)->actions())
            if (!action->isSeparator() && !qobject_cast<QWidgetAction*>(action)) {
                // A picture of its own: a standard name or one of our pictograms, never a drawn letter.
                const std::string name = action->objectName().toStdString();
                EXPECT_TRUE(std::any_of(CommandPictures().begin(), CommandPictures().end(),
                                        [&](const TCommandPicture& p) { return name == p.Action; }))
                    << name;
                EXPECT_FALSE(action->icon().isNull()) << bar << " " << name;
            }
    // The Build menu's own items show their commands' pictures.
    for (const char* item : {"menu_CompileFile", "menu_MakeProject", "menu_BuildProject", "menu_Clean"}) {
        // These items are actions of their own under the Build menu, found by object name, so
        // their icons are checked apart from those of the tool bar commands.
        QAction* entry = form->Menu("menu_Build")->findChild<QAction*>(item);
        ASSERT_NE(entry, nullptr) << item;
        EXPECT_FALSE(entry->icon().isNull()) << item;
    }
}

TEST_F(MainFormTest, ToolBarCommandsAndTheSearchMenu) {
    Create();
    // Without the idle update the command could still be disabled, and triggering a disabled
    // action does nothing.
    form->RunIdleUpdate();
    TAction* standard = form->Action("act_StandardTB");
    ASSERT_TRUE(standard->isEnabled());
    standard->trigger();
    EXPECT_TRUE(form->ToolBar("StandardToolBar")->isHidden());
    EXPECT_FALSE(standard->isChecked());
    EXPECT_TRUE(form->FormClose());
    EXPECT_TRUE(form->Settings().ToolBars.StandardTB);

    // FormClose only runs the steps of the close; the window object remains, so its menus can
    // still be tried.
    QMenu* search = form->Menu("menu_Search");
    emit search->aboutToShow();
    EXPECT_FALSE(form->Menu("menu_SetBookmark")->menuAction()->isEnabled());
    links->editor = TEditorStatus{};
    // The bookmark submenus are enabled or disabled as the Search menu opens, so the new editor
    // counts only after this second signal.
    emit search->aboutToShow();
    EXPECT_TRUE(form->Menu("menu_SetBookmark")->menuAction()->isEnabled());
    EXPECT_TRUE(form->Menu("menu_GotoBookmark")->menuAction()->isEnabled());
}
