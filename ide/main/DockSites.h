#pragma once
// The main window's dock sites: the editors' row between the left and right dock panels, the debug window panel
// and the message window's bottom panel under it, the tool windows' saved layout, the View commands with their
// check marks, and full-screen mode. The main window makes them in its constructor and calls them at its first
// show and at its close. LeftDockWidth and RightDockWidth are the dock layout's panel DockWidth.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>

#include "DockHost.h"
#include "DockLayout.h"

class QMainWindow;
class QSplitter;
class QToolBar;
class QWidget;
class TCommandRegistry;
class TDebugWindowDocking;
class TDockLayer;
class TFullScreenMode;
struct TLinks;
struct TMainSettings;

// What the dock sites ask of the main window.
struct TDockSitesHost {
    std::function<void()> RunIdleUpdate;
    std::function<void(bool)> SetStatusBarVisible;
    // The directory window opens a source file.
    std::function<void(const std::string&)> OpenSourceFile;
    std::function<std::string()> SettingsStoreFile;
};

class TDockSites : private TDockHost {
public:
    // Makes the sites in central, the editors' area among them; links are read when used.
    TDockSites(QMainWindow& owner, QWidget* central, TMainSettings& mainSettings, const TLinks& mainLinks,
               TDockSitesHost calls);
    ~TDockSites() override;

    // The column of the sites, for the main window's layout.
    QWidget* Column() const;
    // The View commands of the tool windows, the message window and the symbol panel, Full Screen, and the
    // Debug commands that show or close Locals, Watch and Memory.
    void RegisterCommands(TCommandRegistry& commands);

    // The first show: the message window, the docked debug windows and the tool windows at their stored places.
    void LoadDockingLayout();
    // The close: full screen is left (it is not stored) and the floating debug windows' places are taken.
    void BeginClose();
    // Why the layout could not be written, "" when it was.
    std::string SaveDockingLayout();

    void ShowDockPanel(TDockPanel panel, bool show, int dockWindow = 0);
    void GenericViewWindowExecute(int tag, bool showed);
    void HideMessageWindow();
    void act_ViewMessageExecute();
    void act_FullScreenExecute();
    void ExitFullScreen();
    // The message window docking into the bottom panel and leaving it (floating at its stored rectangle).
    void BottomDockPanelDockDrop();
    void BottomDockPanelUnDock(QPoint topLeft);
    // The drop rectangle over the bottom panel (screen coordinates).
    QRect BottomDockPanelDropRect() const;
    // Places the debug window panel and the message window's panel at their heights.
    void PlaceBottomPanels(bool debugPanelShown);
    TFullScreenMode& FullScreenMode() { return *fullScreen; }
    // Locals, Watch and Memory in the debug window panel or floating.
    TDebugWindowDocking& DebugWindows() { return *debugWindows; }

private:
    void RegisterDebugWindowCommands(TCommandRegistry& commands);
    void AttachDockWindows();
    void WireMessageWindowDrag();
    void SetControlBarVisible(bool visible);
    // The debug window panel's row of the dock column.
    QWidget* HostWindow() override;
    QWidget* RowPanel() override { return DebugWindowPanel; }
    void ShowRow(bool shown) override { PlaceBottomPanels(shown); }
    QRect RowDropRect(int height) const override;

    QMainWindow& window;
    TMainSettings& settings;
    const TLinks& links;
    TDockSitesHost host;
    QSplitter* DockColumn = nullptr;   // the editors' row over the debug window and message panels
    QSplitter* DockSplitter = nullptr; // LeftDockPanel, the editors, RightDockPanel
    QWidget* LeftDockPanel = nullptr;
    QWidget* RightDockPanel = nullptr;
    QWidget* DebugWindowPanel = nullptr;
    QWidget* BottomDockPanel = nullptr;
    TDockLayer* DockLayer = nullptr;
    QWidget* messageDragBand = nullptr;
    std::vector<QToolBar*> barsHiddenByFullScreen;
    std::unique_ptr<TFullScreenMode> fullScreen;
    std::unique_ptr<TDebugWindowDocking> debugWindows;
};
