#include "DockLayout.h"
#include "DockLayoutStore.h"
#include "DockSide.h"
#include "DockTree.h"
#include "Registry.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

constexpr int FuncView = 1, DirFile = 2, FileTree = 3;

struct TSideCase {
    int w, h, x, y, side;
    TDockRect rect;
};

// A layout with the three windows, floating and shown.
TDockLayout ThreeWindows() {
    TDockLayout layout;
    layout.AddWindow(FuncView, "Functions", {10, 10, 200, 300});
    layout.AddWindow(DirFile, "Directory", {20, 20, 210, 310});
    layout.AddWindow(FileTree, "File Tree", {30, 30, 220, 320});
    for (int tag : {FuncView, DirFile, FileTree})
        layout.ShowWindow(tag);
    layout.Panel(TDockPanel::Left).DockWidth = 180;
    layout.Panel(TDockPanel::Right).DockWidth = 150;
    return layout;
}

TDockZone L(int control) {
    TDockZone z;
    z.Control = control;
    return z;
}

TDockZone Split(int orientation, std::vector<TDockZone> children) {
    TDockZone z;
    z.Orientation = orientation;
    z.Children = std::move(children);
    return z;
}

constexpr int Rows = 1, Columns = 2; // zone orientations: children top to bottom, left to right

} // namespace

TEST(ComputeDockSide, FiveZones) {
    const TDockRect untouched{-7, -7, -7, -7};
    const TSideCase cases[] = {
        // 100 x 50: W5 = 20, H5 = 10.
        {100, 50, 0, 0, dsLeft, {0, 0, 50, 50}},
        {100, 50, 19, 49, dsLeft, {0, 0, 50, 50}}, // a corner belongs to the left band
        {100, 50, 20, 0, dsTop, {0, 0, 100, 25}},  // x = W5 is past the left band
        {100, 50, 79, 9, dsTop, {0, 0, 100, 25}},
        {100, 50, 80, 0, dsRight, {50, 0, 100, 50}}, // x = 4*W5 is the right band
        {100, 50, 99, 49, dsRight, {50, 0, 100, 50}},
        {100, 50, 20, 40, dsBottom, {0, 25, 100, 50}},
        {100, 50, 20, 10, dsClient, {20, 10, 80, 40}},
        {100, 50, 79, 39, dsClient, {20, 10, 80, 40}},
        {100, 50, 100, 10, dsNone, untouched}, // outside the control
        {100, 50, 50, -1, dsNone, untouched},
        // Odd sizes: halves truncate.
        {101, 51, 50, 50, dsBottom, {0, 25, 101, 51}},
        // 4 pixels wide: W5 = 0, the left band is empty and every x >= 0 is the right band.
        {4, 40, 0, 20, dsRight, {2, 0, 4, 40}},
        {4, 40, 3, 0, dsRight, {2, 0, 4, 40}},
    };
    for (const TSideCase& c : cases) {
        TDockRect rect = untouched;
        EXPECT_EQ(ComputeDockSide(c.w, c.h, c.x, c.y, rect), c.side)
            << c.w << "x" << c.h << " at " << c.x << "," << c.y;
        EXPECT_EQ(rect, c.rect) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
    }
}

TEST(ComputeDockSide, PanelRectanglesAndSplitterMinimum) {
    // A collapsed panel still offers its remembered width.
    EXPECT_EQ(LeftPanelDropRect(180, 400), (TDockRect{0, 0, 180, 400}));
    EXPECT_EQ(RightPanelDropRect(150, 0, 400), (TDockRect{-150, 0, 0, 400}));
    EXPECT_EQ(BottomPanelDropRect(120, 800, 0), (TDockRect{0, -120, 800, 0}));
    EXPECT_EQ(SidePanelSplitterSize(10), 50);
    EXPECT_EQ(SidePanelSplitterSize(50), 50);
    EXPECT_EQ(SidePanelSplitterSize(51), 51);
}

TEST(ComputeDockSide, NearestEdgeOfAClient) {
    struct TCase {
        int x, y, side;
        TDockRect rect;
    } cases[] = {
        {10, 50, dsLeft, {0, 0, 50, 100}}, {90, 50, dsRight, {50, 0, 100, 100}},
        {50, 5, dsTop, {0, 0, 100, 50}},   {50, 97, dsBottom, {0, 50, 100, 100}},
        {-4, 3, dsLeft, {0, 0, 50, 100}},  {100, 50, dsRight, {50, 0, 100, 100}},
        {50, 50, dsLeft, {0, 0, 50, 100}}, // equally near: left first
        {5, 5, dsLeft, {0, 0, 50, 100}},   // a corner: left before top
    };
    for (const TCase& c : cases) {
        TDockRect rect;
        EXPECT_EQ(DockEdge(100, 100, c.x, c.y, rect), c.side) << c.x << "," << c.y;
        EXPECT_EQ(rect, c.rect) << c.x << "," << c.y;
    }
}

TEST(ComputeDockSide, AFloatingWindowLandsUnderThePointerAndOnItsScreen) {
    const TDockRect screen{0, 0, 1280, 800}, second{1280, 0, 2560, 1024};
    struct TCase {
        const char* name;
        int px, py, gx, gy, w, h;
        TDockRect area, rect;
    } cases[] = {
        {"grab point under the pointer", 600, 300, 100, 8, 220, 400, screen, {500, 292, 720, 692}},
        {"grab beyond the floating width", 600, 300, 350, 8, 220, 400, screen, {381, 292, 601, 692}},
        {"grab above the window", 600, 300, 100, -5, 220, 400, screen, {500, 300, 720, 700}},
        {"near the left edge", 50, 300, 100, 8, 220, 400, screen, {0, 292, 220, 692}},
        {"near the right edge", 1270, 300, 10, 8, 220, 400, screen, {1060, 292, 1280, 692}},
        {"near the bottom", 600, 790, 100, 8, 220, 400, screen, {500, 400, 720, 800}},
        {"near the top", 600, 2, 100, 50, 220, 400, screen, {500, 0, 720, 400}},
        {"on a second screen", 1300, 10, 100, 8, 220, 400, second, {1280, 2, 1500, 402}},
        {"larger than the screen", 600, 300, 100, 8, 1500, 900, screen, {0, 0, 1500, 900}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FloatingRect(c.px, c.py, c.gx, c.gy, c.w, c.h, c.area), c.rect) << c.name;
}

// The dock manager's tree: docking beside a control splits its zone, removing one collapses what is left.
TEST(DockTree, SplitsBesideTheDropControlAndCollapses) {
    TDockTree t;
    t.Insert(1, dsClient);
    EXPECT_EQ(t.Root(), Split(0, {L(1)}));
    t.Insert(2, dsLeft, 1); // a lone control's zone takes the newcomer's orientation
    EXPECT_EQ(t.Root(), Split(Columns, {L(2), L(1)}));
    t.Insert(3, dsBottom, 1); // across the orientation: 1's zone splits
    EXPECT_EQ(t.Root(), Split(Columns, {L(2), Split(Rows, {L(1), L(3)})}));
    EXPECT_EQ(t.Controls(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(t.OrientationOf(2), Columns);
    EXPECT_EQ(t.OrientationOf(3), Rows);
    t.Insert(4, dsTop, 3); // along the orientation: a sibling before 3
    EXPECT_EQ(t.Root(), Split(Columns, {L(2), Split(Rows, {L(1), L(4), L(3)})}));
    t.Insert(5, dsTop); // no drop control: across the whole site
    EXPECT_EQ(t.Root(), Split(Rows, {L(5), Split(Columns, {L(2), Split(Rows, {L(1), L(4), L(3)})})}));
    // Removing 2 leaves the inner split alone in its zone: it joins the root, which has its orientation.
    ASSERT_TRUE(t.Remove(2));
    EXPECT_EQ(t.Root(), Split(Rows, {L(5), L(1), L(4), L(3)}));
    EXPECT_FALSE(t.Remove(2));
    ASSERT_TRUE(t.Replace(4, 9));
    EXPECT_EQ(t.Controls(), (std::vector<int>{5, 1, 9, 3}));
    for (int c : {5, 1, 3})
        t.Remove(c);
    EXPECT_EQ(t.Root(), Split(Rows, {L(9)}));
    // The centre follows the zone's orientation; a site without one stacks top to bottom.
    TDockTree u;
    u.Insert(1, dsClient);
    u.Insert(2, dsClient);
    EXPECT_EQ(u.Root(), Split(Rows, {L(1), L(2)}));
    u.Insert(3, dsClient, 1);
    EXPECT_EQ(u.Root(), Split(Rows, {L(1), L(3), L(2)}));
    u.Remove(3);
    u.Remove(1);
    u.Insert(4, dsRight, 2);
    EXPECT_EQ(u.Root(), Split(Columns, {L(2), L(4)}));
}

// The drop rule: what a window dropped on a target makes, by where the target sits and the side.
TEST(DockDropRule, WindowOnWindow) {
    {
        // Centre of a window in a side panel: a tab host takes its place, the panel stays open.
        TDockLayout l = ThreeWindows();
        ASSERT_TRUE(l.DropOnPanel(TDockPanel::Left, FileTree));
        ASSERT_EQ(l.Panel(TDockPanel::Left).Width, 180);
        l.CMDockClient(FileTree, FuncView, dsClient);
        ASSERT_EQ(l.TabDockHostCount(), 1);
        int host = l.TabDockHost()[0];
        EXPECT_EQ(l.Panel(TDockPanel::Left).Clients, std::vector<int>{host});
        EXPECT_EQ(l.Node(host)->Clients, (std::vector<int>{FileTree, FuncView}));
        EXPECT_TRUE(l.Node(host)->Visible);
        EXPECT_EQ(l.Node(host)->Caption, "File Tree, Functions");
        EXPECT_TRUE(l.Node(FileTree)->Showed);
        EXPECT_TRUE(l.Node(FuncView)->Showed);
        EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 180);
    }
    {
        // Another side of a window in a panel: docked beside it in the panel.
        TDockLayout l = ThreeWindows();
        l.DropOnPanel(TDockPanel::Right, FileTree);
        l.CMDockClient(FileTree, DirFile, dsTop);
        EXPECT_EQ(l.Panel(TDockPanel::Right).Clients, (std::vector<int>{DirFile, FileTree}));
        l.CMDockClient(FileTree, FuncView, dsBottom);
        EXPECT_EQ(l.Panel(TDockPanel::Right).Clients, (std::vector<int>{DirFile, FileTree, FuncView}));
        EXPECT_EQ(l.Node(FuncView)->Orientation, 1);
        EXPECT_EQ(l.TabDockHostCount() + l.ConjoinDockHostCount(), 0);
    }
    {
        // The left fifth of a floating window: a conjoin host at the target's bounds, dragged window left.
        TDockLayout l = ThreeWindows();
        l.CMDockClient(FuncView, DirFile, dsLeft);
        ASSERT_EQ(l.ConjoinDockHostCount(), 1);
        const TDockNode& host = *l.Node(l.ConjoinDockHost()[0]);
        EXPECT_EQ(host.Bounds, (TDockBounds{10, 10, 200, 300}));
        EXPECT_EQ(host.Clients, (std::vector<int>{DirFile, FuncView}));
        EXPECT_TRUE(host.Visible);
        EXPECT_EQ(host.Caption, "Directory, Functions");
        EXPECT_FALSE(l.Node(DirFile)->DockSite);
        EXPECT_FALSE(l.Node(FuncView)->DockSite);
        EXPECT_EQ(l.Node(DirFile)->Orientation, 2);
    }
    {
        // The centre of a floating window: a floating tab host at its bounds.
        TDockLayout l = ThreeWindows();
        l.CMDockClient(DirFile, FileTree, dsClient);
        ASSERT_EQ(l.TabDockHostCount(), 1);
        const TDockNode& host = *l.Node(l.TabDockHost()[0]);
        EXPECT_EQ(host.Place.Kind, TDockPlace::Floating);
        EXPECT_EQ(host.Bounds, (TDockBounds{20, 20, 210, 310}));
        EXPECT_EQ(host.Clients, (std::vector<int>{DirFile, FileTree}));
        EXPECT_EQ(host.ActivePage, FileTree);
    }
    {
        // Dropping a window on itself or on a window inside it changes nothing.
        TDockLayout l = ThreeWindows();
        l.CMDockClient(DirFile, DirFile, dsClient);
        EXPECT_EQ(l.TabDockHostCount(), 0);
    }
}

TEST(DockDropRule, SidesOfAPanelWindowSplitItsPlace) {
    TDockLayout l = ThreeWindows();
    l.DropOnPanel(TDockPanel::Left, FileTree);
    l.CMDockClient(FileTree, DirFile, dsLeft);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Tree.Root(), Split(Columns, {L(DirFile), L(FileTree)}));
    l.CMDockClient(FileTree, FuncView, dsBottom);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Tree.Root(),
              Split(Columns, {L(DirFile), Split(Rows, {L(FileTree), L(FuncView)})}));
    EXPECT_EQ(l.Panel(TDockPanel::Left).Clients, (std::vector<int>{DirFile, FileTree, FuncView}));
    EXPECT_EQ(l.Node(DirFile)->Orientation, 2);
    EXPECT_EQ(l.Node(FuncView)->Orientation, 1);
    // Moving the bottom window out closes its split again; the panel stays open with two windows.
    ASSERT_TRUE(l.Float(FuncView, {0, 0, 100, 100}));
    EXPECT_EQ(l.Panel(TDockPanel::Left).Tree.Root(), Split(Columns, {L(DirFile), L(FileTree)}));
    EXPECT_EQ(l.Node(FileTree)->Orientation, 2);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 180);
    // A tab host made on the centre of a window takes that window's zone, not the end of the panel.
    l.CMDockClient(DirFile, FuncView, dsClient);
    ASSERT_EQ(l.TabDockHostCount(), 1);
    const int tab = l.TabDockHost()[0];
    EXPECT_EQ(l.Panel(TDockPanel::Left).Tree.Root(), Split(Columns, {L(tab), L(FileTree)}));
    // Its last page leaving gives the zone back to the window that stays.
    ASSERT_TRUE(l.Float(FuncView, {0, 0, 100, 100}));
    EXPECT_EQ(l.Panel(TDockPanel::Left).Tree.Root(), Split(Columns, {L(DirFile), L(FileTree)}));
}

TEST(DockDropRule, ConjoinHostTilesBesideTheClientUnderTheMouse) {
    TDockLayout l = ThreeWindows();
    l.CMDockClient(FuncView, DirFile, dsLeft); // [Directory | Functions]
    const int host = l.ConjoinDockHost()[0];
    ASSERT_TRUE(l.DropOnConjoinHost(host, FileTree, dsTop, FuncView));
    EXPECT_EQ(l.Node(host)->Tree.Root(), Split(Columns, {L(DirFile), Split(Rows, {L(FileTree), L(FuncView)})}));
    EXPECT_EQ(l.Node(host)->Caption, "Directory, File Tree, Functions");
    // One of three leaving keeps the host; the split it leaves closes.
    ASSERT_TRUE(l.Float(FuncView, {0, 0, 100, 100}));
    EXPECT_EQ(l.Node(host)->Tree.Root(), Split(Columns, {L(DirFile), L(FileTree)}));
    // At the host's edge (no client under the mouse): across the whole host.
    ASSERT_TRUE(l.DropOnConjoinHost(host, FuncView, dsBottom));
    EXPECT_EQ(l.Node(host)->Tree.Root(), Split(Rows, {Split(Columns, {L(DirFile), L(FileTree)}), L(FuncView)}));
}

TEST(DockDropRule, TabHostOnWindowAndHostLifeCycle) {
    TDockLayout l = ThreeWindows();
    l.CMDockClient(DirFile, FileTree, dsClient);
    int tab = l.TabDockHost()[0];
    // A tab host dropped on the centre of a window in a panel takes its place and takes the window.
    l.DropOnPanel(TDockPanel::Left, FuncView);
    l.CMDockClient(FuncView, tab, dsClient);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Clients, std::vector<int>{tab});
    EXPECT_EQ(l.Node(tab)->Clients, (std::vector<int>{DirFile, FileTree, FuncView}));
    // A page is never dropped back onto its own page control.
    EXPECT_FALSE(l.DropOnTabHost(tab, DirFile));
    EXPECT_EQ(l.Node(tab)->Clients, (std::vector<int>{DirFile, FileTree, FuncView}));
    // Dragging a page out leaves two; with two, dropping one back is refused.
    ASSERT_TRUE(l.Float(DirFile, {5, 5, 100, 100}));
    EXPECT_FALSE(l.DropOnTabHost(tab, FileTree));
    EXPECT_EQ(l.Node(tab)->Clients.size(), 2u);
    // Dragging one of two pages out closes the host: the last window takes its place in the panel.
    ASSERT_TRUE(l.Float(FileTree, {5, 5, 100, 100}));
    EXPECT_EQ(l.TabDockHostCount(), 0);
    EXPECT_EQ(l.Node(tab), nullptr);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Clients, std::vector<int>{FuncView});
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 180);
}

TEST(DockDropRule, ATabHostTakingAPlaceLeavesItsOldPanelCollapsed) {
    TDockLayout l = ThreeWindows();
    l.DropOnPanel(TDockPanel::Right, FileTree);
    l.CMDockClient(FileTree, DirFile, dsClient); // a tab host alone in the right panel
    const int tab = l.TabDockHost()[0];
    l.DropOnPanel(TDockPanel::Left, FuncView);
    l.CMDockClient(FuncView, tab, dsClient);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Clients, std::vector<int>{tab});
    EXPECT_EQ(l.Node(tab)->Clients, (std::vector<int>{FileTree, DirFile, FuncView}));
    EXPECT_TRUE(l.Panel(TDockPanel::Right).Clients.empty());
    EXPECT_EQ(l.Panel(TDockPanel::Right).Width, 0);
    EXPECT_FALSE(l.Panel(TDockPanel::Right).SplitterVisible);
}

TEST(DockDropRule, ConjoinHostClosesWhenOneIsLeft) {
    TDockLayout l = ThreeWindows();
    l.CMDockClient(FuncView, DirFile, dsRight);
    int host = l.ConjoinDockHost()[0];
    l.Node(DirFile)->Bounds = {0, 0, 123, 77};
    l.ClientOrigin = [](int) { return std::make_pair(40, 50); };
    ASSERT_TRUE(l.Float(FuncView, {1, 1, 200, 300}));
    EXPECT_EQ(l.Node(host), nullptr);
    EXPECT_EQ(l.ConjoinDockHostCount(), 0);
    // The remaining window floats at its own undock size from its client origin, and may dock again.
    EXPECT_EQ(l.Node(DirFile)->Place.Kind, TDockPlace::Floating);
    EXPECT_EQ(l.Node(DirFile)->Bounds, (TDockBounds{40, 50, 123, 77}));
    EXPECT_TRUE(l.Node(DirFile)->DockSite);
    EXPECT_TRUE(l.Node(FuncView)->DockSite);
}

TEST(DockDropRule, HostTablesShiftWhenAHostIsFreed) {
    TDockLayout l = ThreeWindows();
    l.CMDockClient(FuncView, DirFile, dsClient); // tab host A: Functions, Directory
    int a = l.TabDockHost()[0];
    // Directory dropped on the floating File Tree's centre: a second tab host B; A keeps one window and frees
    // itself, so B moves down to slot 0.
    l.CMDockClient(FileTree, DirFile, dsClient);
    ASSERT_EQ(l.TabDockHostCount(), 1);
    int b = l.TabDockHost()[0];
    EXPECT_NE(a, b);
    EXPECT_EQ(l.Node(b)->HostIndex, 0);
    EXPECT_EQ(l.Node(FuncView)->Place.Kind, TDockPlace::Floating);
}

TEST(DockPanels, ClosingTheOnlyWindowCollapsesThePanel) {
    TDockLayout l = ThreeWindows();
    l.DropOnPanel(TDockPanel::Left, FileTree);
    l.DropOnPanel(TDockPanel::Left, DirFile);
    EXPECT_TRUE(l.Panel(TDockPanel::Left).SplitterVisible);
    // One of two visible windows: the panel stays.
    l.CloseWindow(DirFile);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 180);
    EXPECT_FALSE(l.Node(DirFile)->Showed);
    // The last visible one: the panel collapses and its splitter hides.
    l.CloseWindow(FileTree);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 0);
    EXPECT_FALSE(l.Panel(TDockPanel::Left).SplitterVisible);
    // The View command opens it again at the remembered width, showing that window only.
    l.PanelMoved(TDockPanel::Left, 260); // a collapsed panel's splitter does not move
    l.GenericViewWindowExecute(FileTree, false);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 180);
    EXPECT_TRUE(l.Node(FileTree)->Visible);
    EXPECT_FALSE(l.Node(DirFile)->Visible);
    l.PanelMoved(TDockPanel::Left, 260);
    EXPECT_EQ(l.Panel(TDockPanel::Left).DockWidth, 260);
    // Dragging the only visible window out collapses the panel too.
    l.Float(FileTree, {0, 0, 100, 100});
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 0);
}

TEST(DockViewCommands, TabHostHidesAndShowsAsOne) {
    TDockLayout l = ThreeWindows();
    l.DropOnPanel(TDockPanel::Left, FileTree);
    l.CMDockClient(FileTree, FuncView, dsClient);
    int host = l.TabDockHost()[0];
    l.GenericViewWindowExecute(FuncView, true);
    EXPECT_FALSE(l.Node(host)->Visible);
    EXPECT_FALSE(l.Node(FileTree)->Showed);
    EXPECT_FALSE(l.Node(FuncView)->Showed);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 0);
    l.GenericViewWindowExecute(FileTree, false);
    EXPECT_TRUE(l.Node(host)->Visible);
    EXPECT_TRUE(l.Node(FileTree)->Showed);
    EXPECT_TRUE(l.Node(FuncView)->Showed);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 180);
}

TEST(DockViewCommands, ConjoinHostCaptionsAndHiding) {
    TDockLayout l = ThreeWindows();
    l.CMDockClient(FuncView, FileTree, dsLeft);
    int host = l.ConjoinDockHost()[0];
    EXPECT_EQ(l.Node(host)->Caption, "File Tree, Functions");
    l.GenericViewWindowExecute(FileTree, true);
    EXPECT_EQ(l.Node(host)->Caption, "Functions");
    EXPECT_TRUE(l.Node(host)->Visible);
    l.GenericViewWindowExecute(FuncView, true);
    EXPECT_FALSE(l.Node(host)->Visible); // its last visible window closed
    EXPECT_EQ(l.Node(host)->Caption, "");
    // Showing one window shows the host, and only that window counts as shown.
    l.GenericViewWindowExecute(FuncView, false);
    EXPECT_TRUE(l.Node(host)->Visible);
    EXPECT_TRUE(l.Node(FuncView)->Showed);
    EXPECT_FALSE(l.Node(FileTree)->Showed);
    EXPECT_FALSE(l.Node(FileTree)->Visible);
    EXPECT_EQ(l.Node(host)->Caption, "Functions");
    // The user closing the host with two windows hides it and clears both.
    l.GenericViewWindowExecute(FileTree, false);
    l.CloseHost(host);
    EXPECT_FALSE(l.Node(host)->Visible);
    EXPECT_FALSE(l.Node(FileTree)->Showed);
    EXPECT_FALSE(l.Node(FuncView)->Showed);
}

// ---------------------------------------------------------------------------------------------------------
// The stored layout

namespace {

class DockStoreTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string file = dir / "registry.reg";
    std::string Docking(const std::string& key) { return SettingsKey + "\\Docking" + (key.empty() ? "" : "\\" + key); }
    std::optional<std::string> String(const std::string& key, const char* name) {
        TRegistry reg(file);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(Docking(key), false))
            return std::nullopt;
        return reg.ReadString(name);
    }
    std::optional<int> Integer(const std::string& key, const char* name) {
        TRegistry reg(file);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(Docking(key), false))
            return std::nullopt;
        return reg.ReadInteger(name);
    }
    TDockLayout Fresh() {
        TDockLayout l;
        l.AddWindow(FuncView, "Functions", {});
        l.AddWindow(DirFile, "Directory", {});
        l.AddWindow(FileTree, "File Tree", {});
        TRegistry reg(file);
        for (int tag : {FuncView, DirFile, FileTree})
            ReadDockPlace(reg, SettingsKey, DockWindowKeyName(tag), *l.Node(tag));
        return l;
    }
};

} // namespace

TEST_F(DockStoreTest, SaveThenLoadReproducesTheLayout) {
    {
        // A tab host (File Tree, Directory) in the left panel; a floating conjoin host with Functions beside
        // ... a window needs a partner: the conjoin host holds Functions and the tab host is in the panel.
        TDockLayout l = ThreeWindows();
        l.Node(FuncView)->Bounds = {300, 200, 250, 400};
        l.DropOnPanel(TDockPanel::Left, FileTree);
        l.CMDockClient(FileTree, DirFile, dsClient);
        int tab = l.TabDockHost()[0];
        l.Node(tab)->ActivePage = FileTree;
        l.Panel(TDockPanel::Left).DockWidth = 222;
        l.PanelMoved(TDockPanel::Left, 222);
        TRegistry reg(file);
        ASSERT_TRUE(SaveDockingLayout(reg, SettingsKey, l));
        EXPECT_EQ(l.TabDockHostCount(), 0); // the save frees the hosts
        EXPECT_FALSE(l.Node(FileTree)->Visible);
    }
    EXPECT_EQ(Integer("", "TabDockHostCount"), 1);
    EXPECT_EQ(String("TabDockHost0", "DockClient1"), "3");
    EXPECT_EQ(String("TabDockHost0", "DockClient2"), "2");
    EXPECT_EQ(String("TabDockHost0", "DockClient3"), "");
    EXPECT_EQ(String("TabDockHost0", "ActivePage"), "3");
    EXPECT_EQ(String("LeftDockPanel", "DockClient1"), "0");
    EXPECT_EQ(Integer("LeftDockPanel", "DockWidth"), 222);
    EXPECT_EQ(Integer("FileTreeForm", "Docked"), 1);
    EXPECT_EQ(Integer("FuncViewForm", "Docked"), 0);
    EXPECT_EQ(Integer("FuncViewForm", "Left"), 300);

    TDockLayout l = Fresh();
    TRegistry reg(file);
    ASSERT_TRUE(LoadDockingLayout(reg, SettingsKey, l));
    ASSERT_EQ(l.TabDockHostCount(), 1);
    int tab = l.TabDockHost()[0];
    EXPECT_EQ(l.Panel(TDockPanel::Left).Clients, std::vector<int>{tab});
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 222);
    EXPECT_EQ(l.Node(tab)->Clients, (std::vector<int>{FileTree, DirFile}));
    EXPECT_EQ(l.Node(tab)->ActivePage, FileTree);
    EXPECT_TRUE(l.Node(tab)->Visible);
    EXPECT_TRUE(l.Node(FileTree)->Showed);
    EXPECT_EQ(l.Node(FuncView)->Place.Kind, TDockPlace::Floating);
    EXPECT_EQ(l.Node(FuncView)->Bounds, (TDockBounds{300, 200, 250, 400}));
    EXPECT_TRUE(l.Node(FuncView)->Visible);
}

TEST_F(DockStoreTest, FloatingConjoinHostAndTabHostInside) {
    {
        TDockLayout l = ThreeWindows();
        l.CMDockClient(FuncView, FileTree, dsClient); // tab host: Functions, File Tree
        int tab = l.TabDockHost()[0];
        l.CMDockClient(DirFile, tab, dsBottom); // conjoin host: Directory above the tab host
        ASSERT_EQ(l.ConjoinDockHostCount(), 1);
        int conj = l.ConjoinDockHost()[0];
        l.Node(conj)->Bounds = {400, 100, 260, 500};
        ASSERT_EQ(l.Node(conj)->Clients, (std::vector<int>{DirFile, tab}));
        TRegistry reg(file);
        ASSERT_TRUE(SaveDockingLayout(reg, SettingsKey, l));
    }
    TDockLayout l = Fresh();
    TRegistry reg(file);
    ASSERT_TRUE(LoadDockingLayout(reg, SettingsKey, l));
    ASSERT_EQ(l.TabDockHostCount(), 1);
    ASSERT_EQ(l.ConjoinDockHostCount(), 1);
    int tab = l.TabDockHost()[0], conj = l.ConjoinDockHost()[0];
    EXPECT_EQ(l.Node(conj)->Clients, (std::vector<int>{DirFile, tab}));
    EXPECT_EQ(l.Node(conj)->Bounds, (TDockBounds{400, 100, 260, 500}));
    EXPECT_TRUE(l.Node(conj)->Visible);
    EXPECT_EQ(l.Node(conj)->Place.Kind, TDockPlace::Floating);
    EXPECT_EQ(l.Node(tab)->Clients, (std::vector<int>{FuncView, FileTree}));
    EXPECT_EQ(l.Node(tab)->Side, dsBottom);
}

TEST_F(DockStoreTest, DamagedValuesTakeDefaultsAndCountsAreClamped) {
    {
        TRegistry reg(file);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(Docking(""), true));
        reg.WriteInteger("TabDockHostCount", 7); // more than the two slots
        // ConjoinDockHostCount is missing.
        ASSERT_TRUE(reg.OpenKey(Docking("FileTreeForm"), true));
        reg.WriteInteger("Left", -5);
        reg.WriteInteger("Top", -1);
        reg.WriteInteger("Visible", 1);
        // Host 0 holds Functions and Directory; host 1 names only windows that are gone; host 2 is past
        // the slots and never read.
        ASSERT_TRUE(reg.OpenKey(Docking("TabDockHost0"), true));
        reg.WriteInteger("DockClientCount", 2);
        reg.WriteString("DockClient1", "1");
        reg.WriteString("DockClient2", "2");
        reg.WriteInteger("Visible", 1);
        ASSERT_TRUE(reg.OpenKey(Docking("TabDockHost1"), true));
        reg.WriteInteger("DockClientCount", 1);
        reg.WriteString("DockClient1", "7");
        ASSERT_TRUE(reg.OpenKey(Docking("TabDockHost2"), true));
        reg.WriteInteger("DockClientCount", 1);
        reg.WriteString("DockClient1", "3");
        ASSERT_TRUE(reg.OpenKey(Docking("LeftDockPanel"), true));
        reg.WriteInteger("DockWidth", 190);
        reg.WriteInteger("Width", 0);
        reg.WriteInteger("DockClientCount", 4);
        reg.WriteString("DockClient1", "3");
        reg.WriteString("DockClient2", "9");  // names nothing
        reg.WriteString("DockClient3", "10"); // the most recent tab host, the empty one
        ASSERT_TRUE(reg.CloseKey());
    }
    TDockLayout l = Fresh();
    EXPECT_EQ(l.Node(FileTree)->Bounds.Left, 1);
    EXPECT_EQ(l.Node(FileTree)->Bounds.Top, 1);
    TRegistry reg(file);
    ASSERT_TRUE(LoadDockingLayout(reg, SettingsKey, l));
    // Two hosts were made; the empty one is gone again, and host 2 was never read.
    ASSERT_EQ(l.TabDockHostCount(), 1);
    EXPECT_EQ(l.ConjoinDockHostCount(), 0);
    EXPECT_EQ(l.Node(l.TabDockHost()[0])->Clients, (std::vector<int>{FuncView, DirFile}));
    EXPECT_EQ(l.Node(l.TabDockHost()[0])->HostIndex, 0);
    EXPECT_EQ(l.Panel(TDockPanel::Left).DockWidth, 190);
    EXPECT_EQ(l.Panel(TDockPanel::Left).Clients, std::vector<int>{FileTree});
    // Saved with width 0 and one visible client: restored collapsed, its client docked in it.
    EXPECT_EQ(l.Panel(TDockPanel::Left).Width, 0);
    // No "\Docking" key at all: nothing changes, nothing fails.
    TTempDir other;
    TRegistry empty(other / "registry.reg");
    TDockLayout untouched = Fresh();
    EXPECT_FALSE(LoadDockingLayout(empty, SettingsKey, untouched));
    EXPECT_EQ(untouched.TabDockHostCount(), 0);
}

TEST_F(DockStoreTest, SplitsReloadAsTheyWereTiled) {
    const TDockZone sideBySide = Split(Columns, {L(DirFile), L(FileTree)});
    {
        // The left panel: the directory window beside the file tree.
        TDockLayout l = ThreeWindows();
        l.DropOnPanel(TDockPanel::Left, FileTree);
        l.CMDockClient(FileTree, DirFile, dsLeft);
        ASSERT_EQ(l.Panel(TDockPanel::Left).Tree.Root(), sideBySide);
        TRegistry reg(file);
        ASSERT_TRUE(SaveDockingLayout(reg, SettingsKey, l));
    }
    EXPECT_EQ(Integer("DirFileForm", "Orientation"), 2);
    EXPECT_EQ(Integer("FileTreeForm", "Orientation"), 2);
    {
        TDockLayout l = Fresh();
        TRegistry reg(file);
        ASSERT_TRUE(LoadDockingLayout(reg, SettingsKey, l));
        EXPECT_EQ(l.Panel(TDockPanel::Left).Tree.Root(), sideBySide);
    }
    const TDockZone rowOverColumns = Split(Rows, {sideBySide, L(FuncView)});
    {
        // A floating conjoin host: the two side by side, the function view across the bottom.
        TDockLayout l = ThreeWindows();
        l.CMDockClient(FileTree, DirFile, dsLeft);
        const int host = l.ConjoinDockHost()[0];
        l.DropOnConjoinHost(host, FuncView, dsBottom);
        ASSERT_EQ(l.Node(host)->Tree.Root(), rowOverColumns);
        TRegistry reg(file);
        ASSERT_TRUE(SaveDockingLayout(reg, SettingsKey, l));
    }
    TDockLayout l = Fresh();
    TRegistry reg(file);
    ASSERT_TRUE(LoadDockingLayout(reg, SettingsKey, l));
    ASSERT_EQ(l.ConjoinDockHostCount(), 1);
    EXPECT_EQ(l.Node(l.ConjoinDockHost()[0])->Tree.Root(), rowOverColumns);
    EXPECT_TRUE(l.Panel(TDockPanel::Left).Tree.Empty());
}

TEST_F(DockStoreTest, ADockedWindowWithoutASiteComesBack) {
    {
        TRegistry reg(file);
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // Both saved as docked; only the file tree is named by a site.
        for (const char* key : {"DirFileForm", "FileTreeForm"}) {
            ASSERT_TRUE(reg.OpenKey(Docking(key), true));
            reg.WriteInteger("Docked", 1);
            reg.WriteInteger("Left", 300);
            reg.WriteInteger("Visible", 1);
        }
        ASSERT_TRUE(reg.OpenKey(Docking("LeftDockPanel"), true));
        reg.WriteInteger("DockClientCount", 1);
        reg.WriteString("DockClient1", "3");
        reg.WriteInteger("Width", 150);
        ASSERT_TRUE(reg.CloseKey());
    }
    TDockLayout l = Fresh();
    EXPECT_EQ(l.Node(DirFile)->Bounds.Left, 300);
    TRegistry reg(file);
    ASSERT_TRUE(LoadDockingLayout(reg, SettingsKey, l));
    EXPECT_EQ(l.Node(FileTree)->Place, TDockPlace::InPanel(TDockPanel::Left));
    // The directory window floats where it was, on screen, instead of waiting at -1000 for a site.
    EXPECT_EQ(l.Node(DirFile)->Place.Kind, TDockPlace::Floating);
    EXPECT_EQ(l.Node(DirFile)->Bounds.Left, 300);
    EXPECT_TRUE(l.Node(DirFile)->Visible);
}

TEST_F(DockStoreTest, AClientCountPastTheThreeWindowsReadsThreeClients) {
    // A site lists at most the three windows: a fourth value is never read, whatever the count says (a count of
    // 0x7fffffff once kept the start busy for minutes).
    for (const int32_t count : {4, 0x7fffffff}) {
        {
            TRegistry reg(file);
            reg.SetRootKey(HKEY_LOCAL_MACHINE);
            ASSERT_TRUE(reg.OpenKey(Docking(""), true));
            reg.WriteInteger("TabDockHostCount", 1);
            ASSERT_TRUE(reg.OpenKey(Docking("TabDockHost0"), true));
            reg.WriteInteger("DockClientCount", count);
            reg.WriteString("DockClient1", "1");
            reg.WriteString("DockClient2", "2");
            reg.WriteString("DockClient3", "");
            reg.WriteString("DockClient4", "3");
            reg.WriteInteger("Visible", 1);
            ASSERT_TRUE(reg.CloseKey());
        }
        TDockLayout l = Fresh();
        TRegistry reg(file);
        ASSERT_TRUE(LoadDockingLayout(reg, SettingsKey, l));
        ASSERT_EQ(l.TabDockHostCount(), 1) << count;
        EXPECT_EQ(l.Node(l.TabDockHost()[0])->Clients, (std::vector<int>{FuncView, DirFile})) << count;
        EXPECT_EQ(l.Node(FileTree)->Place.Kind, TDockPlace::Floating) << count;
    }
}
