#pragma once
// The IDE's main window, a shell around the subsystems: an MDI frame with the menu bar of ten buttons, the tool
// bars, the file-tab area, the editors' area, the dock panels and the ten-panel status bar. It holds the
// settings, the commands, the recent lists and the docking, runs the life cycle and answers the window messages
// of its message map. Everything else it reaches through the subsystems' doors (TLinks), which the wiring given
// to the constructor sets.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "Action.h"
#include "CommandRegistry.h"
#include "FileFilters.h"
#include "Links.h"
#include "MainSettings.h"
#include "NameOpener.h"
#include "RecentLists.h"
#include "RunRecord.h"
#include "SingleInstance.h"
#include "WindowMessage.h"

class QComboBox;
class TDockSites;
class QMenu;
class QToolBar;
class QToolButton;
class QTimer;
class TIdleUpdater;
class TMainStatusBar;
class TMainForm;

// What the wiring made for one main window; freed by the window's destructor after the settings are written.
class TWiredSubsystems {
public:
    virtual ~TWiredSubsystems() = default;
};

// Makes the subsystems of a main window and points its links at them; run by the create handler, once the
// window's widgets and commands exist. A null wiring links nothing.
using TWiring = std::function<std::unique_ptr<TWiredSubsystems>(TMainForm& form, TLinks& links)>;

class TMainForm : public QMainWindow, public TMessageTarget {
    Q_OBJECT
public:
    struct TOptions {
        std::string RegistryFile;  // default: the per-user store
        std::string RuntimeFolder; // where the hand-off endpoint is made; default: the per-user runtime folder
    };

    // Runs the constructor's steps (settings, language, texts) and then the create handler, which calls
    // beforeFirstFont before its first font look-up.
    explicit TMainForm(const TWiring& wiring, TOptions options = {}, QWidget* owner = nullptr,
                       const std::function<void()>& beforeFirstFont = {});
    ~TMainForm() override;

    // The settings read failed and the application was asked to terminate.
    bool TerminateRequested() const { return terminateRequested; }
    bool SettingsLoaded() const { return settingsLoaded; }
    // The id stored as MainWndHandle (0 when no endpoint could be made).
    int32_t MainWndHandle() const;
    const TLinks& Links() const { return links; }
    // What the wiring made; null without a wiring.
    TWiredSubsystems* Wired() const { return wired.get(); }
    TMainSettings& Settings() { return settings; }
    const TFileFilters& Filters() const { return filters; }
    // The settings store this window reads and writes.
    std::string SettingsStoreFile() const;

    // Opening by name (drops, hand-offs, the command line, which the first show opens) and the recent lists.
    TNameOpener& Opener() { return opener; }
    TRecentLists& RecentLists() { return recentLists; }

    // Life cycle.
    void FormCreate(const std::function<void()>& beforeFirstFont = {});
    void FormShow();
    // The close handler; true when the close goes on ("free"), false when a step cancelled it ("none").
    bool FormClose();
    // Ends the program as Exit does, for a signal (SIGTERM, SIGHUP, SIGINT): no question waits for an answer, the
    // editors' unsaved text is kept for the next start (no file of the user's is written), and the settings are
    // stored.
    void EndOnSignal();
    // The editors' text that ended runs kept (the run record's kept files), offered after the command line's step.
    void OfferKeptTextAtStart(std::vector<TRunRecord::TKept> kept) { keptText = std::move(kept); }
    void Dispatch(TWindowMessage& message) override;
    // Puts text into the active editor in place of its selection (the ASCII chart's buttons).
    void InsertTextInEditor(const std::string& text);
    // The single windows exist: the subsystems take theirs.
    void SingleWindowsCreated();

    // Interface texts.
    void ApplyCommandTexts();

    // The title, with the current project's name.
    void UpdateTitle(QWidget* control);
    // The ten-panel status bar, its parser panel among them.
    TMainStatusBar& StatusBar() { return *statusBar; }

    // The dock sites: the dock panels, the message window's and the debug windows' panels, full screen.
    TDockSites& Docking() { return *docking; }

    // The commands, which the subsystems bind in their RegisterCommands.
    TCommandRegistry& Commands() { return *commands; }
    // A command of the table; an unknown name throws TUnknownCommand.
    TAction* Action(const char* name) const;
    QMenu* Menu(const char* name) const;
    QToolBar* ToolBar(const char* name) const;
    void RunIdleUpdate();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The window's parts; others reach them by their object names.
    QToolBar* MainMenu_ToolBar = nullptr;
    QWidget* CloseButtonPanel = nullptr;
    QToolBar* ControlBar2 = nullptr; // holds the editors' file tab bar
    QComboBox* BuildConfigCombo = nullptr;
    QMenu* OpenPopupMenu = nullptr;
    QTimer* RefreshSymbolsTimer = nullptr;

    void BeginReadSettings();
    void ReadSettings();
    void FinishReadSettings();
    // storeError: why the store could not be read (it names the file and line of damage), "" when it could.
    void SettingsFailed(const std::string& storeError = std::string());
    // Writes the settings back (the main key, the editors' and the debugger's sub-keys), once, when this run
    // loaded them. What could not be written, with failures: the user is told, with the store's file and the
    // reasons, before the program ends.
    void StoreSettings(std::vector<std::string> failures = {});
    void AssignCommandIcons();
    void CreateCommands();
    void CreateMenus();
    void CreateToolBars();
    void BindCommandHandlers();
    // The command line's step, right after the first paint.
    void OpenPendingCommandLine();

    TMainSettings settings;
    TFileFilters filters;
    TUnlinkedSubsystems unlinked;
    TLinks links;
    TWiring wiring;
    TNameOpener opener;
    TRecentLists recentLists;
    std::unique_ptr<TWiredSubsystems> wired;
    TOptions options;
    // The models reach this window through it while the window lives.
    std::unique_ptr<TWindowMessageSink> messageSink;
    bool settingsLoaded = false;
    bool settingsStored = false;
    bool shown = false; // the first show has come
    bool terminateRequested = false;
    bool commandLinePending = false; // the first show has come, the command line waits for the first paint
    // What ended runs kept of the editors' text, offered after the command line's step.
    std::vector<TRunRecord::TKept> keptText;
    THandOffServer* handOff = nullptr;
    // The stored settings, then the hand-off endpoint and whether its id went into the store as MainWndHandle: read
    // and made on a thread of their own while the window is built (BeginReadSettings), taken by ReadSettings and
    // FinishReadSettings.
    struct TSettingsRead {
        TMainSettings settings;
        TSettingsReadResult result;
    };
    struct THandOffStart {
        THandOffEndpoint endpoint;
        bool stored = false;
    };
    std::future<TSettingsRead> settingsRead;
    std::future<THandOffStart> handOffStart;
    std::unique_ptr<TCommandRegistry> commands;
    TIdleUpdater* idleUpdater = nullptr;
    std::unique_ptr<TDockSites> docking;
    std::unique_ptr<TMainStatusBar> statusBar;
};

extern TMainForm* MainForm;
