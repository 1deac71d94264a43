#include "MainForm.h"

#include <set>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "AboutForm.h"
#include "AscChart.h"
#include "CloseSequence.h"
#include "CommandIcons.h"
#include "DebugWindowDocking.h"
#include "DockSites.h"
#include "EditorForm.h"
#include "EditorSearch.h"
#include "Helperfunctions.h"
#include "HelperfunctionsGui.h"
#include "Installation.h"
#include "Language.h"
#include "LogoForm.h"
#include "MainStatusBar.h"
#include "Path.h"
#include "Pictures.h"
#include "PromptService.h"
#include "RegexLibrary.h"
#include "Registry.h"
#include "SignalEnd.h"
#include "SingleInstance.h"
#include "SingleWindows.h"
#include "StatusBar.h"
#include "TitleAndStatus.h"
#include "ToolBar.h"

TMainForm* MainForm = nullptr;

namespace {

const char* const ApplicationCaption = "Quarvel 4.0";

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

TMainForm::TMainForm(const TWiring& wiring, TOptions options, QWidget* owner,
                     const std::function<void()>& beforeFirstFont)
    : QMainWindow(owner), links(unlinked.Links()), wiring(wiring), opener(*this, links, settings.Folders),
      recentLists([this](const std::string& path) { opener.OpenSourceFile(path); },
                  [this](const std::string& path) { opener.OpenRecentProject(path); }),
      options(std::move(options)) {
    // The window and its controls; the lists the main window owns.
    setObjectName("MainForm");
    BeginReadSettings();
    messageSink = std::make_unique<TWindowMessageSink>(this);
    setWindowTitle(ApplicationCaption);
    setWindowIcon(QIcon(CachedEmblemPicture(32)));
    resize(1024, 720);
    CreateCommands();
    CreateMenus();
    CreateToolBars();
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    TDockSitesHost dockHost;
    dockHost.RunIdleUpdate = [this] { RunIdleUpdate(); };
    dockHost.SetStatusBarVisible = [this](bool visible) { statusBar->Widget()->setVisible(visible); };
    dockHost.OpenSourceFile = [this](const std::string& path) { opener.OpenSourceFile(path); };
    dockHost.SettingsStoreFile = [this] { return SettingsStoreFile(); };
    docking = std::make_unique<TDockSites>(*this, central, settings, links, std::move(dockHost));
    column->addWidget(docking->Column(), 1);
    statusBar = std::make_unique<TMainStatusBar>(
        central, [this](const char* name) { return Action(name); },
        [this] { return links.Editors->ActiveEditorStatus(); });
    column->addWidget(statusBar->Widget());
    setCentralWidget(central);

    // The settings (read meanwhile on the settings thread) and the recent lists.
    ReadSettings();
    // The commands' pictures: our own pictograms lie in the installation folder.
    AssignCommandIcons();

    // The language service.
    delete CurrentLanguage;
    CurrentLanguage = new TLanguage(JoinPath(settings.InstallDir, "lang/" + settings.Language + ".ini"));
    // The file filters and the command texts; the editors start tracking the cursor when they are made.
    filters = LanguageFileFilters(*CurrentLanguage);
    ApplyCommandTexts();
    // The global build configuration, the tool and help lists are read by their subsystems when the create
    // handler links them.
    docking->RegisterCommands(*commands);
    // The hand-off endpoint and MainWndHandle were made meanwhile; a failure stops the start before the create
    // handler, as a failed read does.
    FinishReadSettings();
    FormCreate(beforeFirstFont);
}

void TMainForm::AssignCommandIcons() {
    // The installation the settings name, then the one beside the program (a per-user copy made by an older
    // version may lack the pictograms).
    const std::vector<std::string> folders{
        JoinPath(settings.InstallDir, "icons"),
        JoinPath(InstallDirBesideProgram(QCoreApplication::applicationDirPath().toStdString()), "icons")};
    for (const TCommandPicture& picture : CommandPictures())
        commands->Command(picture.Action).setIcon(CommandIcon(picture.Action, folders));
}

void TMainForm::BeginReadSettings() {
    // The store's read, the endpoint's folder and socket and the store's rewrite (with its syncs to disk) are
    // file-system work that the window's building need not wait for. The read starts from the presets.
    std::promise<TSettingsRead> read;
    settingsRead = read.get_future();
    handOffStart = std::async(
        std::launch::async, [read = std::move(read), presets = settings,
                             file = options.RegistryFile.empty() ? RegistryStorePath() : options.RegistryFile,
                             folder = options.RuntimeFolder]() mutable {
            TRegistry reg(file);
            TSettingsRead stored{std::move(presets), {}};
            stored.result = ReadMainSettings(reg, stored.settings);
            const bool ok = stored.result.Ok;
            read.set_value(std::move(stored));
            THandOffStart start;
            // A failed read leaves the store untouched.
            if (ok) {
                start.endpoint = THandOffEndpoint::Make(folder);
                start.stored = reg.WriteInteger("MainWndHandle", start.endpoint.Id()) && reg.CloseKey();
            }
            return start;
        });
}

void TMainForm::ReadSettings() {
    TSettingsRead read = settingsRead.get();
    settings = std::move(read.settings);
    if (read.result.Ok) {
        // The editors' shared search texts start from the stored ones.
        static_cast<TSearchTexts&>(SharedSearch()) = settings.SearchTexts;
        recentLists.Restore(settings.MaxRecentFiles, settings.RecentFiles, settings.MaxRecentProjects,
                            settings.RecentProjects);
        return;
    }
    handOffStart = {};
    SettingsFailed(read.result.StoreError);
}

void TMainForm::FinishReadSettings() {
    if (!handOffStart.valid())
        return; // the read failed
    THandOffStart start = handOffStart.get();
    handOff = new THandOffServer(this);
    if (!handOff->Adopt(std::move(start.endpoint)))
        std::fprintf(stderr, "Bramble: no endpoint for a second start to hand files over to\n");
    handOff->OnCopyData = [this](const std::string& path) {
        TWindowMessage m;
        m.Msg = WM_COPYDATA;
        m.Text = path;
        m.HasText = true;
        Dispatch(m);
    };
    if (start.stored)
        settingsLoaded = true;
    else
        SettingsFailed();
}

void TMainForm::SettingsFailed(const std::string& storeError) {
    // The lists take their capacities in any case; they stay empty.
    recentLists.Restore(settings.MaxRecentFiles, "", settings.MaxRecentProjects, "");
    std::string text = "Fail to get registry information, please reinstall Quarvel.";
    if (!storeError.empty())
        text += "\n\n" + storeError;
    ShowMessageBox(text, MB_OK | MB_ICONERROR);
    terminateRequested = true;
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

TMainForm::~TMainForm() {
    if (RefreshSymbolsTimer)
        RefreshSymbolsTimer->stop();
    // A build still running ends before anything it reports to goes.
    if (links.Build->BuildThreadRunning())
        links.Build->StopBuildAndWait();
    // The editors go first: they remove their temporary files and snapshots while the main window still serves
    // them.
    links.Editors->DestroyEditors();
    // The settings, unless the close has stored them already.
    StoreSettings();
    // What the main window owns, then the subsystems the wiring made. The commands' handlers belong to the
    // subsystems: none runs once they are gone.
    commands->UnbindAll();
    links = unlinked.Links();
    wired.reset();
    FreeRegexLibrary();
    delete CurrentLanguage;
    CurrentLanguage = nullptr;
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::StoreSettings(std::vector<std::string> failures) {
    // Unless the start failed to read them: presets must not replace stored values.
    if (settingsLoaded && !settingsStored) {
        settingsStored = true;
        settings.SearchTexts = SharedSearch();
        TRegistry reg(SettingsStoreFile());
        if (!WriteMainSettings(reg, settings, recentLists.Projects(), recentLists.Files()))
            failures.push_back(reg.LastError().empty() ? "the settings could not be written" : reg.LastError());
        // The sub-keys of the editors and the debugger, each only when this run loaded it.
        failures.push_back(links.Editors->SaveEditorOptions());
        failures.push_back(links.Debug->WriteDebugSettings());
    }
    // A full disk fails every write alike: each reason once.
    std::string reasons;
    std::set<std::string> said;
    for (const std::string& failure : failures)
        if (!failure.empty() && said.insert(failure).second)
            reasons += "\n" + failure;
    if (!reasons.empty())
        ShowMessageBox("The settings could not be written to \"" + SettingsStoreFile() + "\".\n" + reasons,
                       MB_OK | MB_ICONERROR);
}

std::string TMainForm::SettingsStoreFile() const {
    return options.RegistryFile.empty() ? RegistryStorePath() : options.RegistryFile;
}

int32_t TMainForm::MainWndHandle() const {
    return handOff ? handOff->Id() : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Commands, menus, tool bars

void TMainForm::CreateCommands() {
    commands = std::make_unique<TCommandRegistry>(this);
    BindCommandHandlers();
    idleUpdater = new TIdleUpdater([this] { commands->Actions().UpdateAll(); }, this);
    idleUpdater->WatchApplication();
}

TAction* TMainForm::Action(const char* name) const {
    return &commands->Command(name);
}

QMenu* TMainForm::Menu(const char* name) const {
    return findChild<QMenu*>(name);
}

QToolBar* TMainForm::ToolBar(const char* name) const {
    return findChild<QToolBar*>(name);
}

void TMainForm::RunIdleUpdate() {
    idleUpdater->UpdateNow();
}

void TMainForm::BindCommandHandlers() {
    const auto always = [] { return true; };
    commands->Bind(
        "act_Exit", [this] { close(); }, always);
    commands->Bind(
        "act_About",
        [this] {
            TAboutForm about(this);
            about.exec();
        },
        always);
    commands->Bind(
        "act_ViewASCII",
        [this] {
            TASCForm chart(this, settings.InstallDir, [this](const std::string& text) { InsertTextInEditor(text); });
            chart.exec();
        },
        always);
    commands->BindAction(
        "act_StatusBar", [](TAction&) {},
        [this](TAction& a) {
            a.setEnabled(true);
            statusBar->ShowEditorStatus();
        });

    // Where the shell's commands go, with its submenus.
    commands->Place("menu_File", 5, {"menu_RecentProjects", "menu_RecentFiles"});
    commands->Place("menu_File", 6, {"act_Exit"});
    commands->Place("menu_View", 2, {"menu_Toolbars"});
    commands->Place("menu_View", 4, {"act_ViewASCII"});
    commands->Place("menu_Help", 4, {"act_About"});
    commands->Place("HelpToolBar", 1, {"act_About"}, 1); // after Help
}

void TMainForm::CreateMenus() {
    // The menu bar's buttons and their empty menus and submenus; each subsystem places its commands in them.
    struct TSubMenu {
        const char* name;
        const char* caption;
    };
    struct TMenu {
        const char* button;
        const char* name;
        const char* caption;
        std::vector<TSubMenu> submenus;
    };
    const TMenu skeleton[] = {
        {"tb_File",
         "menu_File",
         "&File",
         {{"menu_Export", "Export"},
          {"menu_PrintConfiguration", "Print Configuration"},
          {"menu_RecentProjects", "Recent Projects"},
          {"menu_RecentFiles", "Recent Files"}}},
        {"tb_Edit", "menu_Edit", "&Edit", {}},
        {"tb_Search",
         "menu_Search",
         "&Search",
         {{"menu_SetBookmark", "Toggle Bookmark"}, {"menu_GotoBookmark", "Go to Bookmark"}}},
        {"tb_View", "menu_View", "&View", {{"menu_Toolbars", "ToolBars"}}},
        {"tb_Project", "menu_Project", "&Project", {}},
        {"tb_Build", "menu_Build", "&Build", {}},
        {"tb_MDebug", "menu_Debug", "&Debug", {}},
        {"tb_Tools", "menu_Tools", "&Tools", {{"menu_CodeParser", "Code Parser"}}},
        {"tb_Window", "menu_Window", "&Window", {}},
        {"tb_Help", "menu_Help", "&Help", {}},
    };
    MainMenu_ToolBar = new QToolBar("Menu", this);
    MainMenu_ToolBar->setObjectName("MainMenu_ToolBar");
    MainMenu_ToolBar->setMovable(false);
    MainMenu_ToolBar->setFloatable(false);
    addToolBar(Qt::TopToolBarArea, MainMenu_ToolBar);
    const auto part = [this](QMenu* menu, const char* name) {
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        idleUpdater->WatchMenu(menu);
        commands->AddPart(*menu);
        return menu;
    };
    for (const TMenu& m : skeleton) {
        QMenu* menu = part(new QMenu(m.caption, this), m.name);
        auto* button = new TMenuBarButton(MainMenu_ToolBar);
        button->setObjectName(m.button);
        button->setText(m.caption);
        button->setMenu(menu);
        MainMenu_ToolBar->addWidget(button);
        for (const TSubMenu& sub : m.submenus)
            part(new QMenu(sub.caption, menu), sub.name);
    }
    connect(Menu("menu_File"), &QMenu::aboutToShow, this,
            [this] { recentLists.FillFileMenu(*Menu("menu_RecentProjects"), *Menu("menu_RecentFiles")); });
    // A recent submenu opened while its list is empty pops up with no size, which no window can have: Qt then
    // keeps it off the screen for good, even once the list is filled. With a point of size it stays showable.
    for (const char* recent : {"menu_RecentProjects", "menu_RecentFiles"})
        Menu(recent)->setMinimumSize(1, 1);

    // The bookmark entries are offered only while an editor is active.
    QMenu* setMark = Menu("menu_SetBookmark");
    QMenu* gotoMark = Menu("menu_GotoBookmark");
    connect(Menu("menu_Search"), &QMenu::aboutToShow, this, [this, setMark, gotoMark] {
        bool editor = links.Editors->HasActiveEditor();
        setMark->menuAction()->setEnabled(editor);
        gotoMark->menuAction()->setEnabled(editor);
        Action("act_ClearAllBookmarks")->setEnabled(editor && Action("act_ClearAllBookmarks")->isEnabled());
    });

    // Compile, Make, Build and Clean have menu items of their own, whose captions name what they act on; the
    // build subsystem places them.
    QMenu* build = Menu("menu_Build");
    for (auto [name, command] : {std::pair{"menu_CompileFile", "act_CompileFileMenu"},
                                 {"menu_MakeProject", "act_MakeProjectMenu"},
                                 {"menu_BuildProject", "act_BuildProjectMenu"},
                                 {"menu_Clean", "act_Clean"}}) {
        TAction* action = Action(command);
        auto* entry = new QAction(action->text(), build);
        entry->setObjectName(name);
        entry->setIcon(action->icon());
        connect(action, &QAction::changed, entry, [entry, action] { entry->setIcon(action->icon()); });
        entry->setStatusTip(action->statusTip());
        entry->setEnabled(action->isEnabled());
        connect(entry, &QAction::triggered, action, [action] { action->Execute(); });
        commands->AddPart(*entry);
    }

    // The panel right of the Help button holds the button that closes the active editor.
    CloseButtonPanel = new QWidget(MainMenu_ToolBar);
    CloseButtonPanel->setObjectName("CloseButtonPanel");
    CloseButtonPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(CloseButtonPanel);
    row->setContentsMargins(0, 0, 2, 0);
    row->addStretch(1);
    auto* closeChild = new QToolButton(CloseButtonPanel);
    closeChild->setObjectName("btn_CloseChild");
    closeChild->setDefaultAction(Action("act_CloseChildButton"));
    closeChild->setText(QString::fromUtf8("×"));
    closeChild->setAutoRaise(true);
    row->addWidget(closeChild);
    MainMenu_ToolBar->addWidget(CloseButtonPanel);
}

void TMainForm::CreateToolBars() {
    // The bars in their order, empty: the subsystems place their commands in them.
    addToolBarBreak(Qt::TopToolBarArea);
    for (auto [name, title] : {std::pair{"StandardToolBar", "Standard"},
                               {"SearchToolBar", "Search"},
                               {"BuildToolBar", "Execute"},
                               {"HelpToolBar", "Help"},
                               {"DebugToolBar", "Debug"}})
        commands->AddPart(*AddActionToolBar(this, name, title, {}));
    OpenPopupMenu = new QMenu(this);
    OpenPopupMenu->setObjectName("OpenPopupMenu");
    connect(OpenPopupMenu, &QMenu::aboutToShow, this, [this] { recentLists.FillOpenPopup(*OpenPopupMenu); });
    commands->DropDown("act_Open", *OpenPopupMenu);
    QToolBar* buildBar = ToolBar("BuildToolBar");
    BuildConfigCombo = new QComboBox(buildBar);
    BuildConfigCombo->setObjectName("BuildConfigCombo");
    BuildConfigCombo->setMinimumWidth(120);
    BuildConfigCombo->setEnabled(false);
    buildBar->addWidget(BuildConfigCombo);
    // The Debug tool bar's place among the bars; the debug subsystem shows it while a session runs.
    ToolBar("DebugToolBar")->hide();

    addToolBarBreak(Qt::TopToolBarArea);
    ControlBar2 = AddActionToolBar(this, "ControlBar2", "File Tabs", {});
    ControlBar2->setMovable(false);

    // The commands that show or hide the bars.
    for (auto [command, bar] : {std::pair{"act_StandardTB", "StandardToolBar"},
                                {"act_SearchTB", "SearchToolBar"},
                                {"act_ExecuteTB", "BuildToolBar"},
                                {"act_HelpTB", "HelpToolBar"},
                                {"act_FileTabTB", "ControlBar2"}})
        BindBarToggle(*commands, command, *ToolBar(bar));
    commands->Place("menu_Toolbars", 1,
                    {"act_StandardTB", "act_SearchTB", "act_ExecuteTB", "act_HelpTB", "act_FileTabTB"});
}

// ---------------------------------------------------------------------------------------------------------
// Interface texts

void TMainForm::ApplyCommandTexts() {
    commands->Translate(*CurrentLanguage, *this);
    // The menu bar lays itself out: the buttons size to their captions and the close-button panel takes
    // the room right of the Help button.
    MainMenu_ToolBar->updateGeometry();
    statusBar->ApplyTexts();
}

// ---------------------------------------------------------------------------------------------------------
// Life cycle

void TMainForm::FormCreate(const std::function<void()>& beforeFirstFont) {
    if (beforeFirstFont)
        beforeFirstFont();
    // The tool bars as they were left.
    ToolBar("StandardToolBar")->setVisible(!settings.ToolBars.StandardTB);
    ToolBar("SearchToolBar")->setVisible(!settings.ToolBars.SearchTB);
    ToolBar("BuildToolBar")->setVisible(!settings.ToolBars.BuildTB);
    ToolBar("HelpToolBar")->setVisible(!settings.ToolBars.HelpTB);
    // Dropped files.
    setAcceptDrops(true);
    // Activation checks the editors' files; the application's hint reaches the status bar through the
    // status-tip events (event()).
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            links.Editors->CheckChangedFiles();
    });
    // The subsystems: the editors bring the file tab bar and the highlighters, the project and build
    // subsystems bind their commands.
    if (wiring)
        wired = wiring(*this, links);
    // Every subsystem has placed its commands.
    commands->LayOut();
    ControlBar2->setVisible(!settings.ToolBars.FileTabsTB);
    // The Debug tool bar's place, the highlighters and the key map belong to their subsystems.
    // The platform's default interface font.
    QFont f = font();
    SetDefaultGuiFont(f);
    setFont(f);
}

void TMainForm::FormShow() {
    if (shown)
        return;
    // The message window, the docked debug windows and the tool windows.
    docking->LoadDockingLayout();
    // The command line: opened right after the window's first paint, so that the window shows before the work of
    // opening (the paint comes within moments; the timer stands in should the window not be exposed).
    commandLinePending = true;
    opener.HoldKeys();
    QTimer::singleShot(1000, this, [this] { OpenPendingCommandLine(); });
    // The global configuration in the tool bar's combo box.
    links.Build->ShowGlobalConfiguration();
    // The splash window has served its purpose: it goes from the screen now and is freed after the first paint
    // (its freeing waits for the display).
    shown = true;
    if (LogoForm)
        LogoForm->close();
    // The symbol-refresh timer.
    RefreshSymbolsTimer = new QTimer(this);
    RefreshSymbolsTimer->setObjectName("RefreshSymbolsTimer");
    RefreshSymbolsTimer->setInterval(1000);
    connect(RefreshSymbolsTimer, &QTimer::timeout, this, [this] { links.CodeIntel->RefreshSymbolsTimerTimer(); });
    RefreshSymbolsTimer->start();
    idleUpdater->RequestUpdate();
}

bool TMainForm::FormClose() {
    // The steps that may cancel.
    TCloseFlags flags;
    if (!RunCloseCancelPoints(links, flags))
        return false;
    // Full screen is not stored: the settings below keep what the user had before it. The floating debug
    // windows' places go into the settings.
    docking->BeginClose();
    // The tool-bar flags: true for a hidden bar.
    settings.ToolBars.HelpTB = ToolBar("HelpToolBar")->isHidden();
    settings.ToolBars.StandardTB = ToolBar("StandardToolBar")->isHidden();
    settings.ToolBars.BuildTB = ToolBar("BuildToolBar")->isHidden();
    settings.ToolBars.SearchTB = ToolBar("SearchToolBar")->isHidden();
    settings.ToolBars.FileTabsTB = ControlBar2->isHidden();
    links.Debug->StoreToolBarPlace();
    // Past the point of no return: the docking layout, the directory window's folder, the parser, the
    // highlighters.
    TShellCloseSteps shell;
    std::vector<std::string> failures;
    shell.SaveDockingLayout = [this, &failures] { failures.push_back(docking->SaveDockingLayout()); };
    shell.DirectoryWindowFolder = []() -> std::optional<std::string> {
        if (!DirFileForm)
            return std::nullopt;
        return DirFileForm->CurrentBrowsePath();
    };
    FinishClose(links, shell, settings.FileBrowserDir);
    // The settings are stored now, while the window can still tell the user of a failure.
    StoreSettings(std::move(failures));
    return true;
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown)
        FormShow();
}

void TMainForm::EndOnSignal() {
    // A menu, a modal dialog or a wait for a worker runs an event loop of its own: close what shows and come
    // back once only the main loop runs.
    BeginUnattendedEnd();
    if (QThread::currentThread()->loopLevel() > 1) {
        QTimer::singleShot(50, this, [this] { EndOnSignal(); });
        return;
    }
    // Nobody answers "Save changes?": the editors' unsaved text is kept for the next start to offer, and no file of
    // the user's is written, even with automatic saving on.
    links.Editors->KeepUnsavedText();
    // Should a step still refuse, the program ends all the same (exit, as quit would ask the windows again); the
    // destructor stores the settings.
    if (!close())
        QCoreApplication::exit(0);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (FormClose()) {
        event->accept();
        qApp->quit();
    } else {
        event->ignore();
    }
}

bool TMainForm::event(QEvent* e) {
    if (DeliverPostedMessage(*this, e))
        return true;
    if (e->type() == QEvent::Paint && commandLinePending)
        QTimer::singleShot(0, this, [this] { OpenPendingCommandLine(); });
    if (e->type() == QEvent::StatusTip) {
        statusBar->ShowApplicationHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

// ---------------------------------------------------------------------------------------------------------
// Message map

void TMainForm::Dispatch(TWindowMessage& m) {
    switch (m.Msg) {
    case WM_COPYDATA:
        opener.WMCopyData(m);
        break;
    case WM_QV_PROJECTCHANGED:
        UpdateTitle(this);
        links.Projects->ProjectCaptionsChanged();
        break;
    case WM_QV_PROGRESS:
        statusBar->DrawProgress(static_cast<int>(m.WParam), static_cast<int>(m.LParam));
        break;
    case WM_QV_STATUSTEXT:
        statusBar->ShowHint(m.HasText ? std::optional(m.Text) : std::nullopt);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Title

void TMainForm::UpdateTitle(QWidget* control) {
    TProjectLink& projects = *links.Projects;
    bool project = projects.HasCurrentProject();
    control->setWindowTitle(Q(MainCaption(ApplicationCaption, project, project ? projects.CurrentProjectName() : "",
                                          project && projects.CurrentProjectModified())));
}

// ---------------------------------------------------------------------------------------------------------
// Opening by name

void TMainForm::OpenPendingCommandLine() {
    if (!commandLinePending)
        return;
    commandLinePending = false;
    // The splash, hidden at the first show, is freed once the main window has painted.
    delete LogoForm;
    LogoForm = nullptr;
    opener.OpenCommandLine();
    // The text that ended runs kept is offered once the command line's files are open; an end already under way
    // would answer for the user, and leaves it for the next start.
    if (!keptText.empty() && !UnattendedEndBegun())
        links.Editors->OfferKeptText(std::exchange(keptText, {}));
    // The commands' states follow what was opened, as after the first show.
    idleUpdater->RequestUpdate();
}

void TMainForm::InsertTextInEditor(const std::string& text) {
    // One undoable edit that replaces the selection, or goes in at the caret.
    if (TEditorForm* editor = links.Editors->ActiveEditor())
        editor->SynEditor->SetSelText(text);
}

void TMainForm::SingleWindowsCreated() {
    links.Build->AttachMessageForm(MessageForm);
    links.Projects->AttachFileTree(FileTreeForm);
    links.Debug->AttachConsoleForm(ConsoleForm);
    links.Debug->AttachDebugWindows({LocalsForm, WatchForm, MemoryForm, InspectorForm});
    docking->DebugWindows().AttachWindows(LocalsForm, WatchForm, MemoryForm);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            names.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    opener.WMDropFiles(names);
}
