#include "DockLayer.h"
#include "ConjoinDockHost.h"
#include "DockLayoutStore.h"
#include "DockSites.h"
#include "DockTabImages.h"
#include "FullScreenMode.h"
#include "IdeTestSupport.h"
#include "MainForm.h"
#include "MainStatusBar.h"
#include "PromptService.h"
#include "SingleWindows.h"
#include "StatusBar.h"
#include "TabDockHost.h"
#include "WiredMainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

constexpr int FuncView = 1, DirFile = 2, FileTree = 3;

class DockLayerTest : public ::testing::Test {
protected:
    TTempDir dir;
    std::string store;
    std::vector<std::string> calls;
    std::unique_ptr<TFakeLinks> links;
    TScriptedPromptService prompts;
    std::unique_ptr<TPromptServiceScope> scope;
    std::unique_ptr<TMainForm> form;

    void SetUp() override {
        scope = std::make_unique<TPromptServiceScope>(prompts);
        std::filesystem::create_directories(dir / "rt");
        dir.Write("browse/src/main.c", "");
    }
    void TearDown() override { Destroy(); }
    void Create(const std::function<void(TRegistry&)>& edit = {}) {
        if (store.empty())
            store = MakeDefaultStore(dir, [&](TRegistry& reg) {
                reg.WriteString("FileBrowserDir", dir / "browse/src/main.c");
                if (edit)
                    edit(reg);
            });
        links = std::make_unique<TFakeLinks>(calls);
        form = std::make_unique<TMainForm>(links->Wiring(), TMainForm::TOptions{store, dir / "rt"});
        MainForm = form.get();
        CreateSingleWindows(form.get());
        form->SingleWindowsCreated();
        form->resize(1000, 700);
        form->show();
        QApplication::processEvents();
    }
    void Destroy() {
        if (!form)
            return;
        CloseWiredMainForm(form);
    }
    TDockLayout& Layout() { return form->findChild<TDockLayer*>()->Layout(); }
    void Run(const char* action) {
        form->RunIdleUpdate();
        form->Action(action)->trigger();
        QApplication::processEvents();
    }
};

bool Inside(QWidget* w, QWidget* ancestor) {
    return ancestor && ancestor->isAncestorOf(w);
}

QSplitter* SplitterOf(QWidget* w) {
    return w ? qobject_cast<QSplitter*>(w->parentWidget()) : nullptr;
}

// Every window floating and shown, both side panels empty.
void AllFloating(TRegistry& reg) {
    for (const char* key : {"FileTreeForm", "FuncViewForm", "DirFileForm"}) {
        reg.OpenKey(SettingsKey + "\\Docking\\" + key, false);
        reg.WriteInteger("Docked", 0);
    }
    reg.OpenKey(SettingsKey + "\\Docking", false);
    reg.WriteInteger("TabDockHostCount", 0);
    reg.OpenKey(SettingsKey + "\\Docking\\LeftDockPanel", false);
    reg.WriteInteger("DockClientCount", 0);
    reg.WriteInteger("Width", 0);
}

QPoint At(QWidget* w, double fx, double fy) {
    return w->mapToGlobal(QPoint(static_cast<int>(w->width() * fx), static_cast<int>(w->height() * fy)));
}

} // namespace

TEST_F(DockLayerTest, FirstStartShowsTheDefaultLayout) {
    Create();
    // The default settings put the three windows as pages of a tab host in the left panel.
    ASSERT_EQ(Layout().TabDockHostCount(), 1);
    auto* host = form->findChild<TDockLayer*>()->TabHostWidget(Layout().TabDockHost()[0]);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(Inside(host, form->findChild<QWidget*>("LeftDockPanel")));
    EXPECT_TRUE(form->findChild<QWidget*>("LeftDockPanel")->isVisible());
    EXPECT_EQ(form->findChild<QWidget*>("LeftDockPanel")->width(), 220);
    EXPECT_TRUE(form->findChild<QWidget*>("RightDockPanel")->isHidden());
    EXPECT_EQ(host->PageControl1()->count(), 3);
    EXPECT_EQ(host->PageControl1()->currentWidget(), FileTreeForm);
    EXPECT_EQ(host->PageControl1()->tabText(2).toStdString(), "Directory");
    EXPECT_EQ(host->windowTitle().toStdString(), "File Tree, Functions, Directory");
    // Each page shows its window's picture: 0 the file tree, 1 the function view, 9 the directory.
    const int images[3] = {0, 1, 9};
    for (int i = 0; i < 3; ++i) {
        QIcon icon = host->PageControl1()->tabIcon(i);
        ASSERT_FALSE(icon.isNull()) << i;
        EXPECT_EQ(icon.pixmap(16, 16).toImage(), DockTabImage(images[i]).toImage()) << i;
    }
    // The directory window, a page behind the file tree, has read nothing yet; asked for its folder, it opens
    // FileBrowserDir's folder with the file selected.
    EXPECT_EQ(DirFileForm->FileTreeView()->topLevelItemCount(), 0);
    EXPECT_EQ(DirFileForm->CurrentBrowsePath(), dir / "browse/src/main.c");
    ASSERT_NE(DirFileForm->FileTreeView()->currentItem(), nullptr);
    EXPECT_EQ(DirFileForm->FileTreeView()->currentItem()->text(0).toStdString(), "main.c");
    form->RunIdleUpdate();
    EXPECT_TRUE(form->Action("act_ViewFileTree")->isChecked());
    EXPECT_TRUE(form->Action("act_ViewDirectory")->isChecked());
    // Without an editor the Symbol Window item is marked and disabled, and Full Screen is disabled.
    EXPECT_TRUE(form->Action("act_ViewSymbol")->isChecked());
    EXPECT_FALSE(form->Action("act_ViewSymbol")->isEnabled());
    EXPECT_FALSE(form->Action("act_FullScreen")->isEnabled());
}

TEST_F(DockLayerTest, ViewCommandsHideAndShowThroughTheHost) {
    Create();
    Run("act_ViewClass"); // a window in a tab host hides the whole host, and the panel collapses
    EXPECT_TRUE(form->findChild<QWidget*>("LeftDockPanel")->isHidden());
    form->RunIdleUpdate();
    EXPECT_FALSE(form->Action("act_ViewFileTree")->isChecked());
    EXPECT_FALSE(form->Action("act_ViewClass")->isChecked());
    Run("act_ViewDirectory");
    EXPECT_TRUE(form->findChild<QWidget*>("LeftDockPanel")->isVisible());
    EXPECT_EQ(form->findChild<QWidget*>("LeftDockPanel")->width(), 220);
    form->RunIdleUpdate();
    EXPECT_TRUE(form->Action("act_ViewFileTree")->isChecked());
    // The message window: hidden and shown again at its height.
    ASSERT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isVisible());
    const int height = form->findChild<QWidget*>("BottomDockPanel")->height();
    Run("act_ViewMessage");
    EXPECT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isHidden());
    EXPECT_TRUE(form->Settings().MessageHidden);
    EXPECT_EQ(form->Settings().MessageDockHeight, height);
    Run("act_ViewMessage");
    EXPECT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isVisible());
    EXPECT_FALSE(form->Settings().MessageHidden);
}

TEST_F(DockLayerTest, MouseDropsBuildHostsAndPanels) {
    Create(AllFloating);
    TDockLayer& layer = *form->findChild<TDockLayer*>();
    ASSERT_TRUE(FileTreeForm->isWindow());
    ASSERT_TRUE(FileTreeForm->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("LeftDockPanel")->isHidden());
    // Over the collapsed left panel the drop rectangle has the remembered width.
    QPoint leftEdge = form->findChild<QSplitter*>("DockSplitter")->mapToGlobal(QPoint(2, 50));
    TDockLayer::TDropTarget t = layer.FindDropTarget(FileTree, leftEdge);
    EXPECT_EQ(t.Kind, TDockLayer::TDropTarget::Panel);
    EXPECT_EQ(t.Rect.width(), 220);
    layer.Drop(FileTree, leftEdge, QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_TRUE(Inside(FileTreeForm, form->findChild<QWidget*>("LeftDockPanel")));
    EXPECT_TRUE(form->findChild<QWidget*>("LeftDockPanel")->isVisible());
    // The centre of the docked file tree: a tab host takes its place.
    FuncViewForm->move(600, 300);
    QApplication::processEvents();
    QPoint centre = FileTreeForm->mapToGlobal(QPoint(FileTreeForm->width() / 2, FileTreeForm->height() / 2));
    t = layer.FindDropTarget(FuncView, centre);
    EXPECT_EQ(t.Kind, TDockLayer::TDropTarget::Window);
    EXPECT_EQ(t.Side, dsClient);
    layer.Drop(FuncView, centre, QPoint(5, 5));
    QApplication::processEvents();
    ASSERT_EQ(Layout().TabDockHostCount(), 1);
    auto* tab = layer.TabHostWidget(Layout().TabDockHost()[0]);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(Inside(tab, form->findChild<QWidget*>("LeftDockPanel")));
    EXPECT_EQ(tab->PageControl1()->count(), 2);
    // The right fifth of the floating directory window, dragged out of the host: a conjoin host; the tab
    // host keeps one window and frees itself, which takes its place in the panel.
    DirFileForm->setGeometry(300, 200, 250, 300);
    QApplication::processEvents();
    QPoint right = DirFileForm->mapToGlobal(QPoint(DirFileForm->width() - 3, DirFileForm->height() / 2));
    layer.Drop(FuncView, right, QPoint(5, 5));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(Layout().TabDockHostCount(), 0);
    ASSERT_EQ(Layout().ConjoinDockHostCount(), 1);
    auto* conj = layer.ConjoinHostWidget(Layout().ConjoinDockHost()[0]);
    ASSERT_NE(conj, nullptr);
    EXPECT_TRUE(conj->isWindow());
    EXPECT_EQ(conj->Tiles()->widget(0), DirFileForm);
    EXPECT_EQ(conj->Tiles()->widget(1), FuncViewForm);
    EXPECT_EQ(conj->windowTitle().toStdString(), "Directory, Functions");
    EXPECT_TRUE(Inside(FileTreeForm, form->findChild<QWidget*>("LeftDockPanel")));
    // Dropped where nothing docks, a window floats there, the point it was taken at under the pointer.
    const QPoint nowhere(600, 100); // over the editors' area, right of the conjoin host
    ASSERT_EQ(layer.FindDropTarget(DirFile, nowhere).Kind, TDockLayer::TDropTarget::None);
    layer.Drop(DirFile, nowhere, QPoint(60, 10));
    QApplication::processEvents();
    EXPECT_EQ(Layout().ConjoinDockHostCount(), 0);
    EXPECT_TRUE(DirFileForm->isWindow());
    EXPECT_EQ(DirFileForm->geometry().topLeft(), nowhere - QPoint(60, 10));
    EXPECT_TRUE(FuncViewForm->isWindow());
    // Near the screen's edge it stays whole on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    layer.Drop(DirFile, screen.bottomRight() - QPoint(5, 5), QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(DirFileForm->geometry()));
}

TEST_F(DockLayerTest, CloseSavesTheLayoutAndTheNextStartReplaysIt) {
    Create();
    // Directory out of the tab host into a floating conjoin host with Functions.
    TDockLayer& layer = *form->findChild<TDockLayer*>();
    layer.Do([](TDockLayout& l) {
        l.Float(DirFile, {50, 60, 240, 320});
        l.Float(FuncView, {400, 60, 240, 320});
        l.CMDockClient(DirFile, FuncView, dsBottom);
    });
    QApplication::processEvents();
    ASSERT_EQ(Layout().ConjoinDockHostCount(), 1);
    ASSERT_EQ(Layout().TabDockHostCount(), 0); // one window left: the tab host freed itself
    EXPECT_TRUE(Inside(FileTreeForm, form->findChild<QWidget*>("LeftDockPanel")));
    ASSERT_TRUE(form->FormClose());
    EXPECT_EQ(form->Settings().FileBrowserDir, dir / "browse/src/main.c");
    Destroy();

    Create();
    ASSERT_EQ(Layout().ConjoinDockHostCount(), 1);
    EXPECT_EQ(Layout().TabDockHostCount(), 0);
    int conj = Layout().ConjoinDockHost()[0];
    EXPECT_EQ(Layout().Node(conj)->Clients, (std::vector<int>{DirFile, FuncView}));
    auto* widget = form->findChild<TDockLayer*>()->ConjoinHostWidget(conj);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->Tiles()->orientation(), Qt::Vertical);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_TRUE(Inside(FileTreeForm, form->findChild<QWidget*>("LeftDockPanel")));
}

TEST_F(DockLayerTest, FullScreenHidesAndRestores) {
    Create();
    links->editor = TEditorStatus{};
    form->RunIdleUpdate();
    ASSERT_TRUE(form->Action("act_FullScreen")->isEnabled());
    Run("act_FullScreen");
    EXPECT_TRUE(form->Docking().FullScreenMode().FullScreen);
    EXPECT_TRUE(form->ToolBar("StandardToolBar")->isHidden());
    EXPECT_TRUE(form->ToolBar("MainMenu_ToolBar")->isHidden());
    EXPECT_TRUE(form->StatusBar().Widget()->isHidden());
    EXPECT_TRUE(form->findChild<QWidget*>("LeftDockPanel")->isHidden());
    EXPECT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isHidden());
    EXPECT_TRUE(FullScreenForm->isVisible());
    // Escape in the small window leaves the mode.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(FullScreenForm, &esc);
    QApplication::processEvents();
    EXPECT_FALSE(form->Docking().FullScreenMode().FullScreen);
    EXPECT_FALSE(FullScreenForm->isVisible());
    EXPECT_FALSE(form->ToolBar("StandardToolBar")->isHidden());
    EXPECT_FALSE(form->StatusBar().Widget()->isHidden());
    EXPECT_TRUE(form->findChild<QWidget*>("LeftDockPanel")->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isVisible());
    EXPECT_TRUE(form->ToolBar("DebugToolBar")->isHidden()); // it was hidden before
}

TEST_F(DockLayerTest, DirectoryWindowExpandsAndOpens) {
    Create();
    DirFileForm->Browser().ListDrives = [this] { return std::vector<TDriveEntry>{{dir / "browse", dir / "browse"}}; };
    DirFileForm->menu_RefreshClick();
    EXPECT_EQ(DirFileForm->DriveComboBox()->currentIndex(), -1);
    DirFileForm->DriveComboBoxChange(0);
    QTreeWidgetItem* root = DirFileForm->FileTreeView()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0).toStdString(), dir / "browse");
    QTreeWidgetItem* src = root->child(0);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->text(0).toStdString(), "src");
    src->setExpanded(true); // fills lazily
    ASSERT_EQ(src->childCount(), 1);
    EXPECT_EQ(src->child(0)->text(0).toStdString(), "main.c");
    DirFileForm->FileTreeView()->setCurrentItem(src->child(0));
    DirFileForm->FileTreeViewClick();
    DirFileForm->menu_OpenClick();
    EXPECT_EQ(calls.back(), "ShowOpenedFile " + (dir / "browse/src/main.c"));
}

TEST_F(DockLayerTest, MessageWindowLeavesAndReentersTheBottomPanel) {
    Create();
    ASSERT_EQ(MessageForm->parentWidget(), form->findChild<QWidget*>("BottomDockPanel"));
    const int height = form->findChild<QWidget*>("BottomDockPanel")->height();
    ASSERT_GT(height, 0);
    form->Docking().BottomDockPanelUnDock(QPoint(100, 120));
    EXPECT_FALSE(form->Settings().MessageDocked);
    EXPECT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isHidden());
    EXPECT_TRUE(MessageForm->isWindow());
    EXPECT_TRUE(MessageForm->isVisible());
    EXPECT_EQ(form->Settings().MessageDockHeight, height);
    // Over the collapsed panel the drop rectangle is the remembered height at the bottom of the editors.
    QRect drop = form->Docking().BottomDockPanelDropRect();
    EXPECT_EQ(drop.height(), height);
    EXPECT_EQ(drop.bottom(), form->findChild<QSplitter*>("DockColumn")
                                 ->mapToGlobal(QPoint(0, form->findChild<QSplitter*>("DockColumn")->height() - 1))
                                 .y());
    form->Docking().BottomDockPanelDockDrop();
    QApplication::processEvents();
    EXPECT_TRUE(form->Settings().MessageDocked);
    EXPECT_EQ(MessageForm->parentWidget(), form->findChild<QWidget*>("BottomDockPanel"));
    EXPECT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isVisible());
    EXPECT_EQ(form->findChild<QWidget*>("BottomDockPanel")->height(), height);
    // Its own close hides it the way the View command does.
    MessageForm->close();
    EXPECT_TRUE(form->Settings().MessageHidden);
    EXPECT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isHidden());
    form->RunIdleUpdate();
    EXPECT_FALSE(form->Action("act_ViewMessage")->isChecked());
}

TEST_F(DockLayerTest, SidesOfAPanelWindowNestSplitters) {
    Create(AllFloating);
    TDockLayer& layer = *form->findChild<TDockLayer*>();
    layer.Drop(FileTree, form->findChild<QSplitter*>("DockSplitter")->mapToGlobal(QPoint(2, 50)), QPoint(5, 5));
    QApplication::processEvents();
    ASSERT_TRUE(Inside(FileTreeForm, form->findChild<QWidget*>("LeftDockPanel")));
    // The left fifth of the docked file tree: the directory window goes beside it, in the same panel.
    DirFileForm->move(600, 300);
    QApplication::processEvents();
    TDockLayer::TDropTarget t = layer.FindDropTarget(DirFile, At(FileTreeForm, 0.1, 0.5));
    ASSERT_EQ(t.Kind, TDockLayer::TDropTarget::Window);
    ASSERT_EQ(t.Side, dsLeft);
    layer.Drop(DirFile, At(FileTreeForm, 0.1, 0.5), QPoint(5, 5));
    QApplication::processEvents();
    QSplitter* row = SplitterOf(FileTreeForm);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, SplitterOf(DirFileForm));
    EXPECT_EQ(row->orientation(), Qt::Horizontal);
    EXPECT_EQ(row->indexOf(DirFileForm), 0);
    EXPECT_EQ(row->indexOf(FileTreeForm), 1);
    EXPECT_LT(DirFileForm->mapToGlobal(QPoint()).x(), FileTreeForm->mapToGlobal(QPoint()).x());
    // The bottom of the file tree: its place splits top to bottom inside the row.
    FuncViewForm->move(600, 300);
    QApplication::processEvents();
    layer.Drop(FuncView, At(FileTreeForm, 0.5, 0.95), QPoint(5, 5));
    QApplication::processEvents();
    QSplitter* column = SplitterOf(FuncViewForm);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column, SplitterOf(FileTreeForm));
    EXPECT_EQ(column->orientation(), Qt::Vertical);
    EXPECT_EQ(SplitterOf(column), row);
    EXPECT_EQ(column->indexOf(FuncViewForm), 1);
    EXPECT_GT(FuncViewForm->mapToGlobal(QPoint()).y(), FileTreeForm->mapToGlobal(QPoint()).y());
    // Closing the bottom window hides its share; the column stays while the file tree shows.
    Run("act_ViewClass");
    EXPECT_TRUE(column->isVisible());
    EXPECT_TRUE(form->findChild<QWidget*>("LeftDockPanel")->isVisible());
    // Dragging it out removes the column: the file tree is back in the row.
    layer.Do([](TDockLayout& l) { l.Float(FuncView, {600, 300, 200, 200}); });
    QApplication::processEvents();
    EXPECT_EQ(SplitterOf(FileTreeForm), row);
    EXPECT_EQ(row->count(), 2);
    // Closed and restarted, the two come back side by side.
    ASSERT_TRUE(form->FormClose());
    Destroy();
    Create();
    row = SplitterOf(FileTreeForm);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Inside(row, form->findChild<QWidget*>("LeftDockPanel")));
    EXPECT_EQ(row, SplitterOf(DirFileForm));
    EXPECT_EQ(row->orientation(), Qt::Horizontal);
    EXPECT_EQ(row->indexOf(DirFileForm), 0);
    EXPECT_TRUE(FuncViewForm->isWindow());
}

TEST_F(DockLayerTest, ConjoinHostDocksBesideTheTileUnderTheMouse) {
    Create(AllFloating);
    TDockLayer& layer = *form->findChild<TDockLayer*>();
    FuncViewForm->setGeometry(300, 200, 300, 300);
    DirFileForm->move(700, 100);
    FileTreeForm->move(700, 450);
    QApplication::processEvents();
    layer.Drop(DirFile, At(FuncViewForm, 0.05, 0.5), QPoint(5, 5)); // [Directory | Functions]
    QApplication::processEvents();
    ASSERT_EQ(Layout().ConjoinDockHostCount(), 1);
    auto* conj = layer.ConjoinHostWidget(Layout().ConjoinDockHost()[0]);
    ASSERT_NE(conj, nullptr);
    conj->resize(400, 300);
    QApplication::processEvents();
    // The two gave their dock sites to the host: near the top edge of Functions means above it.
    TDockLayer::TDropTarget t = layer.FindDropTarget(FileTree, At(FuncViewForm, 0.5, 0.1));
    EXPECT_EQ(t.Kind, TDockLayer::TDropTarget::ConjoinHost);
    EXPECT_EQ(t.Side, dsTop);
    EXPECT_EQ(t.DropOn, FuncView);
    layer.Drop(FileTree, At(FuncViewForm, 0.5, 0.1), QPoint(5, 5));
    QApplication::processEvents();
    QSplitter* column = SplitterOf(FileTreeForm);
    ASSERT_NE(column, nullptr);
    EXPECT_NE(column, conj->Tiles());
    EXPECT_EQ(SplitterOf(column), conj->Tiles());
    EXPECT_EQ(column->orientation(), Qt::Vertical);
    EXPECT_EQ(column->indexOf(FileTreeForm), 0);
    EXPECT_EQ(column->indexOf(FuncViewForm), 1);
    EXPECT_EQ(conj->Tiles()->indexOf(DirFileForm), 0);
    EXPECT_EQ(conj->windowTitle().toStdString(), "Directory, File Tree, Functions");
}

TEST_F(DockLayerTest, BottomPanelsTakeOnlyTheirOwnWindows) {
    Create(AllFloating);
    // A tool window dragged over the message window's panel finds nothing to dock into there.
    ASSERT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isVisible());
    QPoint overMessages = At(form->findChild<QWidget*>("BottomDockPanel"), 0.5, 0.5);
    EXPECT_EQ(form->findChild<TDockLayer*>()->FindDropTarget(DirFile, overMessages).Kind,
              TDockLayer::TDropTarget::None);
    // The message window docking while the debugger runs with a docked, shown debug window: the debug
    // panel goes directly above it at its remembered height.
    form->Docking().BottomDockPanelUnDock(QPoint(100, 100));
    links->debugger = true;
    form->Settings().DebugWindows.Locals.Docked = true;
    form->Settings().DebugWindows.Locals.Hided = false;
    form->Settings().DebugWindows.DockHeight = 90;
    form->Docking().BottomDockPanelDockDrop();
    QApplication::processEvents();
    ASSERT_TRUE(form->findChild<QWidget*>("DebugWindowPanel")->isVisible());
    EXPECT_EQ(form->findChild<QWidget*>("DebugWindowPanel")->height(), 90);
    EXPECT_EQ(form->findChild<QSplitter*>("DockColumn")->indexOf(form->findChild<QWidget*>("DebugWindowPanel")) + 1,
              form->findChild<QSplitter*>("DockColumn")->indexOf(form->findChild<QWidget*>("BottomDockPanel")));
    // Without the debugger the debug panel stays collapsed.
    form->Docking().BottomDockPanelUnDock(QPoint(100, 100));
    links->debugger = false;
    form->Docking().BottomDockPanelDockDrop();
    QApplication::processEvents();
    EXPECT_TRUE(form->findChild<QWidget*>("DebugWindowPanel")->isHidden());
    EXPECT_TRUE(form->findChild<QWidget*>("BottomDockPanel")->isVisible());
}
