#pragma once
// The IDE's main window: an MDI frame with the menu bar of ten buttons, the tool bars, the file-tab area,
// the editors' area, the bottom dock panel and the ten-panel status bar. It holds the settings (as fields of
// the same names), the commands, the recent lists, and answers the window messages of its message map.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "Action.h"
#include "DockLayout.h"
#include "MainSettings.h"
#include "ParserPanel.h"
#include "ProjectCommands.h"
#include "Recent.h"
#include "SubsystemLinks.h"
#include "WindowMessage.h"

class QComboBox;
class QSplitter;
class TDockLayer;
class TFullScreenMode;
class QMenu;
class QTabBar;
class QToolBar;
class QToolButton;
class QTimer;
class TIdleUpdater;
class TMdiArea;
class TFileCommands;
class TStatusBar;
class THandOffServer;
class TBuilderFile;
class TBuildHost;
class TBuildRun;
class TMainFormBuildHost;
class TMainFormMessageHost;
class TMessageForm;
class TEditorForm;
class TFileTreeForm;

class TMainForm : public QMainWindow, public TMainSettings, public TMessageTarget {
    Q_OBJECT
public:
    struct TOptions {
        std::string RegistryFile;  // default: the per-user store
        std::string RuntimeFolder; // where the hand-off endpoint is made; default: the per-user runtime folder
    };

    // Runs the constructor's steps (settings, language, texts) and then the create handler.
    explicit TMainForm(std::unique_ptr<TSubsystemLinks> links, TOptions options = {}, QWidget* owner = nullptr);
    ~TMainForm() override;

    // The settings read failed and the application was asked to terminate.
    bool TerminateRequested() const { return terminateRequested; }
    bool SettingsLoaded() const { return settingsLoaded; }
    // The id stored as MainWndHandle (0 when no endpoint could be made).
    int32_t MainWndHandle() const;
    TSubsystemLinks& Links() { return *links; }

    // The arguments after the program name and the folder they are resolved against; opened by the first show.
    void SetCommandLine(std::vector<std::string> arguments, std::string currentFolder);

    // Life cycle.
    void FormCreate();
    void FormShow();
    // The close handler; true when the close goes on ("free"), false when a step cancelled it ("none").
    bool FormClose();
    void Dispatch(TWindowMessage& message) override;

    // Interface texts.
    void ApplyCommandTexts();
    void TranslateFileCommands();
    void TranslateEditCommands();
    void TranslateSearchCommands();
    void TranslateViewCommands();
    void TranslateProjectCommands();
    void TranslateBuildCommands();
    void TranslateDebugCommands();
    void TranslateToolsCommands();
    void TranslateWindowCommands();
    void TranslateHelpCommands();
    void TranslateAppCommands();

    // Title, status bar, progress.
    void UpdateTitle(QWidget* control);
    void DrawProgress(int done, int total);
    void ShowApplicationHint(const QString& hint);
    void InvalidateParserPanel();
    void StatusBarMouseMove(const QPoint& point);
    void StatusBarMouseUp(const QPoint& point);
    void StatusBarResize();
    void act_StatusBarUpdate();

    // Recent lists.
    void FillRecentMenu(QMenu* menu, bool recentFiles);
    void menu_FileClick();
    void menu_RecentFilesClick(const std::string& path);
    void menu_RecentProjectsClick(const std::string& path);
    void OpenPopupMenuPopup();

    // Opening by name: the command-line step, dropped files and another instance's request.
    void OpenCommandLine();
    void OpenDroppedName(const std::string& name);
    void WMDropFiles(const std::vector<std::string>& names);
    void WMCopyData(const TWindowMessage& message);

    // Docking layout, View commands, directory window and full-screen mode. LeftDockWidth and
    // RightDockWidth are the dock layout's panel DockWidth.
    void LoadDockingLayout();
    void SaveDockingLayout();
    void ShowDockPanel(TDockPanel panel, bool show, int window = 0);
    void GenericViewWindowExecute(int tag, bool showed);
    void HideMessageWindow();
    void act_ViewMessageExecute();
    void act_FullScreenExecute();
    void ExitFullScreen();
    // The message window docking into the bottom panel and leaving it (floating at its stored rectangle).
    void BottomDockPanelDockDrop();
    void BottomDockPanelUnDock(QPoint topLeft);
    // The drop rectangle over the bottom panel (screen coordinates) and whether a point is over it.
    QRect BottomDockPanelDropRect() const;
    // Places the debug window panel and the message window's panel at their heights.
    void PlaceBottomPanels(bool debugPanelShown);
    TFullScreenMode& FullScreenMode() { return *fullScreen; }

    TAction* Action(const char* name) const;
    // The settings store this window reads and writes.
    std::string SettingsStoreFile() const { return RegistryFile(); }
    QMenu* Menu(const char* name) const;
    QToolBar* ToolBar(const char* name) const;
    void RunIdleUpdate();

    // Fields of the life cycle.
    bool CloseAborted = false;
    bool ProjectCloseAborted = false;
    bool ClosingTools = false;
    int ShowCount = 0;
    int DebugTBWidth = 0;
    bool TrackCursor = false;
    bool DebugTBPlacePending = true;
    bool IsWindowsNT = true;
    bool ShowDetailInfo = true;
    int PipeBufferSize = 32;
    int CaptureOutputDelay = 100;
    bool DebugOptionsLoaded = false;
    std::string ModifiedText;
    std::string AddFilesFilter, ProjectFilter, ExeFilter, OpenFilter, ProjectGroupFilter, SaveProjectGroupFilter,
        SaveFilter, LibraryFilter, LogFilter;
    std::unique_ptr<TRecent> RecentFiles;
    std::unique_ptr<TRecent> RecentProjects;
    TParserPanel ParserPanel;
    TActionList ActionList;

    TStatusBar* StatusBar = nullptr;
    TMdiArea* MdiArea = nullptr;
    QWidget* BottomDockPanel = nullptr;
    QSplitter* DockColumn = nullptr;   // the editors' row over the debug window and message panels
    QSplitter* DockSplitter = nullptr; // LeftDockPanel, the editors, RightDockPanel
    QWidget* LeftDockPanel = nullptr;
    QWidget* RightDockPanel = nullptr;
    TDockLayer* DockLayer = nullptr;
    QWidget* DebugWindowPanel = nullptr;
    QToolBar* MainMenu_ToolBar = nullptr;
    QWidget* CloseButtonPanel = nullptr;
    QToolBar* ControlBar2 = nullptr;
    QTabBar* FileTabs = nullptr; // the THighTabControl of FileCommands
    TFileCommands* FileCommands = nullptr;
    QComboBox* BuildConfigCombo = nullptr;
    QMenu* OpenPopupMenu = nullptr;
    QTimer* RefreshSymbolsTimer = nullptr;

    // ---- Project and project-group commands (ProjectCommands.cpp). These operations are the only writers
    // of CurrentProject and CurrentProjectGroup. Called from outside (the file tree, the links, the
    // commands) while another of them waits for the user or for kindscan, they queue themselves.
    TProject* OpenProjectInGroup(const std::string& path, bool quiet);
    void OpenProject(const std::string& path);
    TProject* OpenProjectFile(const std::string& path);
    void OpenProjectGroup(const std::string& path);
    void CloseProject(TProject* project);
    void CloseProjectEditors(TProject* project);
    void CloseProjectGroup();
    void ActivateProject(TProject* project);
    void RemoveProject(TProject* project);
    bool IsFileOpen(const std::string& fileName);
    // kindscan's code for the source (0 console, 1 GUI, 2 DLL, -1 none), or SourceKindScanFailed.
    int DetectSourceKind(const std::string& path);
    void UpdateEditorsProjectMembership();
    void act_NewProjectMenuExecute();
    void act_OpenProjectMenuExecute();
    void act_CloseProjectMenuExecute();
    void act_SaveProjectMenuExecute();
    void act_AddFilesExecute();
    void act_AddExistProjectExecute();
    void act_OpenProjectGroupExecute();
    void act_SaveProjectGroupExecute();
    void act_CloseProjectGroupExecute();
    void act_ProjectDirectoryExecute();
    void act_ProjectSettingsMenuExecute();
    void act_ProjectConverterExecute();
    // The New Project command's steps after its dialog's OK.
    void NewProjectCreated(const TNewProjectChoice& choice);
    // Binds the project commands; done by the create handler when the project subsystem is linked.
    void BindProjectCommands();
    // Connects the file tree's project commands to this window's operations.
    void AttachFileTree(TFileTreeForm* tree);
    bool ProjectOperationRunning() const { return ProjectState.Running > 0; }
    // Runs the command now, or queues it while a project operation is in progress (true: queued).
    bool RunOrQueueProjectCommand(const std::function<void()>& command);
    // kindscan: empty for the one beside the program (else in InstallDir); the longest wait for one scan.
    std::string KindScanProgram;
    int KindScanTimeoutMs = 20000;
    TProjectHooks ProjectHooks;
    TProjectCommandState ProjectState;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ReadSettings(const std::string& registryFile);
    std::string RegistryFile() const;
    QWidget* CreateDockSites(QWidget* central);
    void BindDockCommands();
    void AttachDockWindows();
    bool DebugPanelWanted();
    void WireMessageWindowDrag();
    void BuildFilters();
    void CreateCommands();
    void CreateMenus();
    void CreateToolBars();
    void CreateStatusBar();
    void BindCommandHandlers();
    void TranslateGroup(const std::string& name);
    void PaintParserPanel(QPainter& painter, const QRect& rect);
    void RunParserButton(TParserButton button);
    QMenu* AddMenu(const char* buttonName, const char* menuName, const QString& caption);
    QMenu* AddSubMenu(QMenu* parent, const char* name, const QString& caption);
    void AddActions(QWidget* target, std::initializer_list<const char*> names);
    std::vector<QAction*> ActionsNamed(std::initializer_list<const char*> names) const;

    std::unique_ptr<TSubsystemLinks> links;
    TOptions options;
    // The models reach this window through it while the window lives.
    std::unique_ptr<TWindowMessageSink> messageSink;
    bool settingsLoaded = false;
    bool terminateRequested = false;
    std::vector<std::string> commandLine;
    std::string commandLineFolder;
    THandOffServer* handOff = nullptr;
    TIdleUpdater* idleUpdater = nullptr;
    std::vector<QMenu*> menus;
    std::unique_ptr<TFullScreenMode> fullScreen;
    std::vector<QToolBar*> barsHiddenByFullScreen;
    QWidget* messageDragBand = nullptr;

    // ---- Build commands, the active configuration and the message window's host (BuildCommands.cpp) ----
public:
    std::unique_ptr<TBuilderFile> GlobalBuilder;
    // One entry per item of the configuration combo: a project configuration's name or a global .cfg path.
    std::vector<std::string> BuildConfigPaths;
    std::unique_ptr<TBuildRun> BuildThread;
    // Makes the build thread of a command; tests put a stand-in here.
    std::function<std::unique_ptr<TBuildRun>(const std::string& action, TBuilderFile* config, TBuildHost& host)>
        MakeBuildThread;

    TBuilderFile* ChooseBuilder();
    bool CanRunAction(const std::string& actionName);
    void RunBuildAction(const std::string& actionName);
    // 1 loaded into slot, 0 failed (reported once while the same file keeps failing).
    int LoadBuilderFile(std::unique_ptr<TBuilderFile>& slot, const std::string& path);
    int SetGlobalBuildConfig(const std::string& name);
    void FillBuildConfigCombo();
    std::string& GetParameters() { return Parameters; }
    std::string& GetHostApplication() { return HostApplication; }
    // Opens the file and marks (1) or unmarks (0) the line; false when the file could not be opened.
    bool HighlightLine(const std::string& fileName, int line, int mark);
    // A build thread object exists and its terminated flag is clear.
    bool BuildThreadRunning() const;
    TEditorForm* ActiveEditor() const;
    // The configuration the combo marks: the project's default one, or the global one.
    TBuilderFile* ActiveBuildConfig() const;
    std::string GlobalConfigPath() const;
    TBuildHost& BuildHost();
    // Binds the message window to this window and gives it its floating place.
    void AttachMessageForm(TMessageForm* form);

    void act_CompileFileMenuExecute();
    void act_MakeProjectMenuExecute();
    void act_BuildProjectMenuExecute();
    void act_RunMenuExecute();
    void act_CleanExecute();
    void act_StopProgMenuExecute();
    void act_DebugReleaseExecute();
    void combox_BuildConfigDropDown();
    void combox_BuildConfigChange(int index);

private:
    void BindBuildCommands();
    void FillBuildMenu(QMenu* menu);
    void LoadGlobalBuilderAtStart();
    TBuilderFile* GlobalConfiguration();
    // Saves the open editors of the current project; false when a write failed (reported).
    bool SaveProjectEditors(bool showMarks);
    // Saves the active editor: its Save result, a failed write reported.
    int SaveActiveForBuild();
    void ClearMessageWindow();
    bool StopBuildBeforeClose();
    void PaintBuildConfigCombo();

    bool buildConfigComboFilled = false;
    bool askingGlobalChoice = false;
    std::unique_ptr<TMainFormBuildHost> buildHost;
    std::unique_ptr<TMainFormMessageHost> messageHost;
    QTimer* buildWatch = nullptr;
};

extern TMainForm* MainForm;
