#pragma once
// The docking layout of the main window without any widget: the three dockable tool windows (by their Tag:
// 1 function view, 2 directory window, 3 file tree), the tab and conjoin hosts with their tables, and the
// left and right dock panels. Every decision of dragging and docking lives here (what a site accepts, the
// drop rule of a tool window, host creation and removal, captions, panel collapse, the View commands); the
// dock layer's widgets show the result and forward mouse drops to the same operations.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DockSide.h"
#include "DockTree.h"

enum class TDockKind { Window, TabHost, ConjoinHost };
enum class TDockPanel { Left = 0, Right = 1 };

struct TDockBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TDockBounds&) const = default;
};

// Where a window or host sits: floating, in a side panel, or in a host (a tab host's page control or a
// conjoin host).
struct TDockPlace {
    enum TKind { Floating, PanelSite, HostSite };
    TKind Kind = Floating;
    TDockPanel Panel = TDockPanel::Left;
    int Host = 0;
    bool operator==(const TDockPlace&) const = default;
    static TDockPlace InPanel(TDockPanel p) { return {PanelSite, p, 0}; }
    static TDockPlace InHost(int h) { return {HostSite, TDockPanel::Left, h}; }
};

struct TDockNode {
    int Id = 0; // a window's Tag; hosts count from 100
    TDockKind Kind = TDockKind::Window;
    int Tag = 0; // 0 for a host
    std::string Caption;
    bool Visible = false;
    bool Showed = false;  // windows: counts as shown (the View checks read it)
    bool DockSite = true; // windows: cleared while they sit in a conjoin host made by a drop
    int Orientation = 0;  // 0 none, 1 horizontal, 2 vertical
    int Side = dsNone;    // the alignment it was docked with
    // Floating: its own bounds. Docked: Width and Height are the undock size; Left and Top the last known
    // screen position of its client origin.
    TDockBounds Bounds;
    TDockPlace Place;
    int HostIndex = -1;       // hosts: slot in their table
    std::vector<int> Clients; // hosts: dock clients in order (a tab host: its pages)
    TDockTree Tree;           // conjoin host: how its clients are tiled; Clients is its reading order
    int ActivePage = 0;       // tab host: the window of the active page
};

struct TDockPanelState {
    int Width = 0;     // 0 while collapsed
    int DockWidth = 0; // LeftDockWidth / RightDockWidth: the width when shown
    bool SplitterVisible = false;
    std::vector<int> Clients; // the tree's controls in reading order
    TDockTree Tree;
    // The panel's own place in the main window, kept current by the widgets for saving.
    int Left = 0, Top = 0, Height = 0;
};

class TDockLayout {
public:
    TDockLayout();

    // The three windows exist from start-up, floating and hidden.
    void AddWindow(int tag, const std::string& caption, TDockBounds bounds);

    TDockNode* Node(int id);
    const TDockNode* Node(int id) const;
    std::vector<int> NodeIds() const;
    TDockPanelState& Panel(TDockPanel panel) { return panels[static_cast<int>(panel)]; }
    const TDockPanelState& Panel(TDockPanel panel) const { return panels[static_cast<int>(panel)]; }

    // The host tables: live hosts in creation order; the most recent is at count - 1.
    const std::vector<int>& TabDockHost() const { return tabHosts; }
    const std::vector<int>& ConjoinDockHost() const { return conjoinHosts; }
    int TabDockHostCount() const { return static_cast<int>(tabHosts.size()); }
    int ConjoinDockHostCount() const { return static_cast<int>(conjoinHosts.size()); }

    // A new host, appended to its table, floating and hidden.
    int CreateTabHost(TDockBounds bounds);
    int CreateConjoinHost(TDockBounds bounds);

    // The class library's ManualDock: the control leaves its place (whose undock handler may refuse) and is
    // docked into the site next to relativeTo (0: at the end); then the site's dock-drop handler runs. False
    // when refused. Posted closes run before the call returns.
    bool ManualDock(int control, TDockPlace site, int side, int relativeTo = 0);
    // Floats the control at bounds (its place's undock handler runs first); false when refused.
    bool Float(int control, TDockBounds bounds);

    // Sites as drop targets of a mouse drag. Each returns false when the site refuses the control.
    bool Accepts(TDockPlace site, int control) const;
    bool DropOnPanel(TDockPanel panel, int control);
    bool DropOnTabHost(int host, int control);
    // The conjoin host's dock manager docks the control beside dropOn (one of its clients), or at the
    // host's edge when dropOn is 0.
    bool DropOnConjoinHost(int host, int control, int side, int dropOn = 0);
    // The tool window's dock-client message: control dropped on the window target with a side.
    void CMDockClient(int target, int control, int side);

    void ShowDockPanel(TDockPanel panel, bool show, int window = 0);
    // The user moved the panel's splitter to width.
    void PanelMoved(TDockPanel panel, int width);

    // Show and close of windows and hosts, with their OnShow and OnClose handlers.
    void ShowWindow(int tag);
    void CloseWindow(int tag);
    void ShowHost(int host);
    void CloseHost(int host);
    void RefreshCaption(int host, int leaving);
    void GenericViewWindowExecute(int tag, bool showed);

    // Frees every host (their windows float where their clients were); used by the layout saver.
    void FreeAllHosts();
    // Frees the hosts that hold nothing (a stored host whose windows could not be found).
    void FreeEmptyHosts();

    // The visible dock clients of a panel.
    int VisibleClientCount(TDockPanel panel) const;
    // The panel (if any) a node sits in, directly.
    bool InPanel(int id, TDockPanel* panel = nullptr) const;
    // The host whose dock client id is, or 0.
    int HostOf(int id) const;
    // Whether a sits inside b (directly or through hosts).
    bool IsInside(int a, int b) const;

    // The screen position of a control's client origin; the widgets answer it, the default is its Bounds.
    std::function<std::pair<int, int>(int id)> ClientOrigin;

private:
    TDockNode& Make(TDockKind kind, TDockBounds bounds);
    // What a site can hold at all (the drop rule and the layout loader dock more than a drag-over offers).
    bool CanHold(TDockPlace site, int control) const;
    std::vector<int>& ClientsOf(TDockPlace site);
    // The dock manager of a panel or conjoin host; null for a tab host's page control.
    TDockTree* TreeOf(TDockPlace site);
    // Clients and the clients' orientations follow the site's tree.
    void TreeChanged(TDockPlace site);
    const std::vector<int>* ClientsOfConst(TDockPlace site) const;
    // The undock handler of the control's current site; false when it refuses the move to newSite.
    bool Undock(TDockNode& control, TDockPlace newSite);
    void Remove(TDockNode& control);
    void DockDrop(TDockPlace site, TDockNode& control);
    // A host leaves its table and the node list; its clients must be gone already.
    void FreeHost(int host);
    void ReplaceDockedControl(int oldControl, int newControl);
    // newControl (already out of any site) takes oldControl's zone; oldControl is left floating.
    void TakePlace(TDockNode& oldControl, TDockNode& newControl);
    void TabHostClose(int host);
    void ConjoinHostClose(int host);
    void HideHost(int host);
    void RunPostedCloses();
    std::pair<int, int> Origin(int id) const;

    std::vector<std::unique_ptr<TDockNode>> nodes; // stable addresses while hosts come and go
    TDockPanelState panels[2];
    std::vector<int> tabHosts, conjoinHosts;
    std::vector<int> postedCloses;
    int nextHostId = 100;
    int depth = 0; // nesting of public operations: posted closes run when the outermost ends
};
