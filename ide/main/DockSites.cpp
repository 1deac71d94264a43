/*
 * Builds the main window's rows of panels and controls which windows are docked, floating, shown
 * or hidden. The side tool windows are handled by TDockLayer, the debug windows by
 * TDebugWindowDocking, and the message window by the code here. Menu commands end in the toggles
 * below, and what counts as shown is read from the settings and the layout's nodes rather than
 * from widget visibility. The constructor makes the panels, LoadDockingLayout later puts the
 * windows into them, and BeginClose leaves full screen, so it belongs before SaveDockingLayout.
 */
#include "DockSites.h"

#include <functional>

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QRubberBand>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "CommandRegistry.h"
#include "DebugLink.h"
#include "DebugWindowDocking.h"
#include "DebugWindows.h"
#include "DockLayer.h"
#include "DockSide.h"
#include "DockableForm.h"
#include "DragWatcher.h"
#include "FullScreenMode.h"
#include "Links.h"
#include "MainSettings.h"
#include "MdiArea.h"
#include "Registry.h"
#include "SingleWindows.h"

namespace {

// The numbers by which DockLayer finds the tool windows. They must equal what each form's Tag()
// returns, because AttachWindow takes the form and the commands ask by these numbers.
constexpr int FuncViewTag = 1, DirFileTag = 2, FileTreeTag = 3;
constexpr int SplitterWidth = 3;

// Runs a handler when a window closes (the window's own close only hides it).
class TCloseWatcher : public QObject {
public:
    // The watched window becomes the parent and deletes the watcher with itself, so callers need
    // not keep the pointer.
    TCloseWatcher(QWidget* window, std::function<void()> onClose) : QObject(window), onClose(std::move(onClose)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The handler runs before the window handles its close, and the event is then passed on,
        // so the close itself goes ahead.
        if (event->type() == QEvent::Close)
            onClose();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onClose;
};

} // namespace

TDockSites::TDockSites(QMainWindow& owner, QWidget* central, TMainSettings& mainSettings, const TLinks& mainLinks,
                       TDockSitesHost calls)
    : window(owner), settings(mainSettings), links(mainLinks), host(std::move(calls)) {
    // Rows: the editors between the two side panels; the debug window panel; the message window's panel.
    DockColumn = new QSplitter(Qt::Vertical, central);
    DockColumn->setObjectName("DockColumn");
    // Dragging a handle cannot squeeze a row to nothing; a row disappears only when it is hidden.
    DockColumn->setChildrenCollapsible(false);
    DockColumn->setHandleWidth(SplitterWidth);
    DockSplitter = new QSplitter(Qt::Horizontal, DockColumn);
    DockSplitter->setObjectName("DockSplitter");
    DockSplitter->setChildrenCollapsible(false);
    DockSplitter->setHandleWidth(SplitterWidth);
    LeftDockPanel = new QWidget(DockSplitter);
    LeftDockPanel->setObjectName("LeftDockPanel");
    auto* editors = new TMdiArea(DockSplitter);
    editors->setBackground(QColor(128, 128, 128));
    RightDockPanel = new QWidget(DockSplitter);
    RightDockPanel->setObjectName("RightDockPanel");
    DockSplitter->addWidget(LeftDockPanel);
    DockSplitter->addWidget(editors);
    DockSplitter->addWidget(RightDockPanel);
    // Only the editors, at index 1, stretch, so widening the main window leaves the side panels'
    // widths as they are.
    DockSplitter->setStretchFactor(1, 1);
    // A splitter's handle i lies in front of widget i, and handle 0 is never shown. Handle 1 is
    // therefore between the left panel and the editors, and handle 2 between the editors and the
    // right panel.
    DockSplitter->handle(1)->setObjectName("LeftSplitter");
    DockSplitter->handle(2)->setObjectName("RightSplitter");

    DebugWindowPanel = new QWidget(DockColumn);
    DebugWindowPanel->setObjectName("DebugWindowPanel");
    auto* debugRow = new QHBoxLayout(DebugWindowPanel);
    debugRow->setContentsMargins(0, 0, 0, 0);
    DebugWindowPanel->hide();
    BottomDockPanel = new QWidget(DockColumn);
    BottomDockPanel->setObjectName("BottomDockPanel");
    auto* bottom = new QVBoxLayout(BottomDockPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    BottomDockPanel->hide();
    DockColumn->addWidget(DockSplitter);
    DockColumn->addWidget(DebugWindowPanel);
    DockColumn->addWidget(BottomDockPanel);
    DockColumn->setStretchFactor(0, 1);
    DockColumn->handle(1)->setObjectName("DebugWindowSplitter");
    DockColumn->handle(2)->setObjectName("BottomSplitter");
    // Moving a splitter remembers the panel's height.
    QObject::connect(DockColumn, &QSplitter::splitterMoved, DockColumn, [this](int, int) {
        // A hidden panel is passed over, so the height remembered for its next show is not
        // overwritten.
        if (DebugWindowPanel->isVisible())
            settings.DebugWindows.DockHeight = DebugWindowPanel->height();
        if (BottomDockPanel->isVisible())
            settings.MessageDockHeight = BottomDockPanel->height();
    });

    TDockHost& rowHost = *this;
    debugWindows = std::make_unique<TDebugWindowDocking>(rowHost, settings.DebugWindows,
                                                         [this] { return links.Debug->HasDebugger(); });

    DockLayer = new TDockLayer(&window, DockSplitter, LeftDockPanel, RightDockPanel);
    // Starting widths, set before LoadDockingLayout reads the stored layout.
    DockLayer->Layout().Panel(TDockPanel::Left).DockWidth = 200;
    DockLayer->Layout().Panel(TDockPanel::Right).DockWidth = 200;
    DockLayer->OnChanged = [this] { host.RunIdleUpdate(); };
    DockLayer->OnFocusHome = [this] { links.Editors->FocusActiveEditor(); };
    DockLayer->OnEndDock = [](int id) {
        // Of the tool windows only the directory window has work to do after docking: it fills its
        // drive list again.
        if (id == DirFileTag && DirFileForm)
            DirFileForm->FormEndDock();
    };

    // TFullScreenMode reaches the window, the bars and the editors only through these callbacks.
    TFullScreenHost mode;
    mode.SetControlBarVisible = [this](bool visible) { SetControlBarVisible(visible); };
    mode.SetStatusBarVisible = [this](bool visible) { host.SetStatusBarVisible(visible); };
    mode.MessageHidden = [this] { return settings.MessageHidden; };
    mode.ViewMessage = [this] { act_ViewMessageExecute(); };
    mode.SaveStyleAndGoFrameless = [this] {
        // The flags are read before they are changed and returned, so that RestoreStyle can be
        // given them later. setWindowFlags hides a window that is on screen, which is why both
        // callbacks show it again.
        const int style = static_cast<int>(window.windowFlags());
        window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
        window.showMaximized();
        return style;
    };
    mode.RestoreStyle = [this](int style) {
        window.setWindowFlags(Qt::WindowFlags(style));
        window.showMaximized();
    };
    mode.SetFullScreenFormVisible = [](bool visible) {
        if (!FullScreenForm)
            return;
        if (visible) {
            QScreen* screen = QApplication::primaryScreen();
            const int width = screen ? screen->geometry().width() : 1024;
            // Places the form near the right screen edge: on a screen 1920 wide it starts at 1869
            // and is 30 wide, which leaves 21 pixels to the edge. Without a screen the width is
            // taken as 1024, giving 973.
            FullScreenForm->setGeometry(width - 51, 60, 30, FullScreenForm->height());
            FullScreenForm->show();
            FullScreenForm->raise();
        } else {
            FullScreenForm->hide();
        }
    };
    mode.FocusEditor = [this] { links.Editors->FocusActiveEditor(); };
    mode.GenericViewWindowExecute = [this](int tag, bool showed) { GenericViewWindowExecute(tag, showed); };
    // The mode works on DockLayer's layout by reference, so DockLayer has to be made first.
    fullScreen = std::make_unique<TFullScreenMode>(DockLayer->Layout(), std::move(mode));
}

// Defined here, where the types held by the unique_ptr members are complete.
TDockSites::~TDockSites() = default;

void TDockSites::SetControlBarVisible(bool visible) {
    // The menu bar and the four tool bars; each bar keeps its own shown state.
    if (!visible) {
        barsHiddenByFullScreen.clear();
        for (const char* name :
             {"MainMenu_ToolBar", "StandardToolBar", "SearchToolBar", "BuildToolBar", "HelpToolBar", "DebugToolBar"})
            if (auto* bar = window.findChild<QToolBar*>(name); bar && !bar->isHidden()) {
                // Only bars hidden by this call are noted, so a bar the user had switched off
                // stays off afterwards. isHidden tests the bar's own state, not whether its window
                // is on screen.
                barsHiddenByFullScreen.push_back(bar);
                bar->hide();
            }
    } else {
        for (QToolBar* bar : barsHiddenByFullScreen)
            bar->show();
        barsHiddenByFullScreen.clear();
    }
}

QWidget* TDockSites::Column() const {
    return DockColumn;
}

QWidget* TDockSites::HostWindow() {
    return &window;
}

// Most commands get two handlers: the first carries the command out, the second sets the enabled
// state and check mark from the present state. The handlers run long after this method, so they
// read the forms and links at the time of the call.
void TDockSites::RegisterCommands(TCommandRegistry& commands) {
    struct TView {
        const char* action;
        int tag;
    };
    for (TView v :
         {TView{"act_ViewFileTree", FileTreeTag}, {"act_ViewDirectory", DirFileTag}, {"act_ViewClass", FuncViewTag}}) {
        // Copied out of the loop variable, because the handlers outlive the loop.
        const int tag = v.tag;
        // The check mark reads Showed, not the window's visibility.
        TAction& a = commands.BindAction(
            v.action,
            [this, tag](TAction& act) {
                // Before AttachDockWindows has attached the window there is no node to use: the
                // command does nothing and is shown disabled.
                const TDockNode* n = DockLayer->Window(tag) ? DockLayer->Layout().Node(tag) : nullptr;
                if (n)
                    GenericViewWindowExecute(tag, n->Showed);
                // The node is looked up again because the call above may have changed the layout.
                // The click has also flipped the mark by itself, so it is set from the real state.
                act.setChecked(n && DockLayer->Layout().Node(tag)->Showed);
            },
            [this, tag](TAction& act) {
                const TDockNode* n = DockLayer->Window(tag) ? DockLayer->Layout().Node(tag) : nullptr;
                act.setEnabled(n != nullptr);
                act.setChecked(n && n->Showed);
            });
        a.setCheckable(true);
        a.setIconVisibleInMenu(false); // the menu shows the check mark
    }
    commands
        .BindAction(
            "act_ViewMessage",
            [this](TAction& act) {
                act_ViewMessageExecute();
                act.setChecked(!settings.MessageHidden);
            },
            [this](TAction& act) {
                act.setEnabled(MessageForm != nullptr);
                act.setChecked(!settings.MessageHidden);
            })
        .setCheckable(true);
    commands
        .BindAction(
            "act_ViewSymbol",
            [this](TAction& act) {
                if (links.Editors->HasActiveEditor())
                    links.CodeIntel->SetSymbolPanelVisible(!links.CodeIntel->IsSymbolPanelVisible());
                act.setChecked(links.Editors->HasActiveEditor() ? links.CodeIntel->IsSymbolPanelVisible() : true);
            },
            [this](TAction& act) {
                // Three cases: without an editor the command is checked but disabled, with an
                // editor that is not C++ source it is unchecked and disabled, and with C++ source
                // it follows the panel.
                if (!links.Editors->HasActiveEditor()) {
                    act.setChecked(true);
                    act.setEnabled(false);
                } else if (!links.Editors->ActiveEditorIsCppSource()) {
                    act.setChecked(false);
                    act.setEnabled(false);
                } else {
                    act.setChecked(links.CodeIntel->IsSymbolPanelVisible());
                    act.setEnabled(true);
                }
            })
        .setCheckable(true);
    commands.Bind(
        "act_FullScreen", [this] { act_FullScreenExecute(); }, [this] { return links.Editors->HasActiveEditor(); });
    RegisterDebugWindowCommands(commands);

    commands.Place("menu_View", 1,
                   {"act_ViewFileTree", "act_ViewDirectory", "act_ViewSymbol", "act_ViewClass", "act_ViewMessage"});
    commands.Place("menu_View", 3, {"act_FullScreen"});
    // Before Console; the menu lists Watch first, the Debug tool bar Locals.
    commands.Place("menu_Debug", 4, {"act_Watch", "act_Locals", "act_Memory"});
    commands.Place("DebugToolBar", 3, {"act_Locals", "act_Watch", "act_Memory"});
}

void TDockSites::RegisterDebugWindowCommands(TCommandRegistry& commands) {
    struct TWindowCommand {
        const char* action;
        int window; // 0 Locals, 1 Watch, 2 Memory
    };
    for (TWindowCommand c : {TWindowCommand{"act_Locals", 0}, {"act_Watch", 1}, {"act_Memory", 2}}) {
        const int which = c.window;
        // Reads the form's global pointer at each call, so a form made after the commands were
        // registered is still found.
        const auto windowOf = [which]() -> TDebugForm* {
            return which == 0   ? static_cast<TDebugForm*>(LocalsForm)
                   : which == 1 ? static_cast<TDebugForm*>(WatchForm)
                                : static_cast<TDebugForm*>(MemoryForm);
        };
        commands
            .BindAction(
                c.action,
                [this, windowOf, which](TAction& a) {
                    TDebugForm* window = windowOf();
                    if (!window)
                        return;
                    // The docking object decides what counts as hidden. The same question is asked
                    // again below for the check mark, after the close or show has taken effect.
                    if (!debugWindows->Hidden(window)) {
                        window->close();
                    } else {
                        debugWindows->Show(window);
                        // Memory waits for the next stop or Enter in its address box.
                        if (which != 2 && links.Debug->HasDebugger())
                            window->Refresh();
                    }
                    a.setChecked(!debugWindows->Hidden(window));
                },
                [this, windowOf](TAction& a) {
                    a.setEnabled(links.Debug->HasDebugger());
                    a.setChecked(!debugWindows->Hidden(windowOf()));
                })
            .setCheckable(true);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Tool windows and the layout

void TDockSites::AttachDockWindows() {
    TRegistry reg(host.SettingsStoreFile());
    // Can run more than once: a form that is already attached under its tag is skipped.
    for (TDockableForm* form : std::initializer_list<TDockableForm*>{FileTreeForm, FuncViewForm, DirFileForm})
        if (form && DockLayer->Window(form->Tag()) != form)
            DockLayer->AttachWindow(form, &reg, SettingsKey);
    // An unset OnOpenFile marks the first time. Without this test a later call would put off a new
    // creation and send the window back to the stored folder.
    if (DirFileForm && DirFileForm->OnOpenFile == nullptr) {
        DirFileForm->OnOpenFile = [this](const std::string& path) { host.OpenSourceFile(path); };
        DirFileForm->FormCreateWhenUsed(settings.FileBrowserDir);
    }
    if (FullScreenForm)
        FullScreenForm->OnExitFullScreen = [this] { ExitFullScreen(); };
    WireMessageWindowDrag();
}

void TDockSites::WireMessageWindowDrag() {
    // The mark is kept on the form itself, so a second call does not add another close watcher and
    // drag watcher to it.
    if (!MessageForm || MessageForm->property("qvDragWired").toBool())
        return;
    auto* caption = MessageForm->findChild<QWidget*>("label_Caption");
    if (!caption)
        return;
    // Set only once the caption has been found; until then a later call can try again.
    MessageForm->setProperty("qvDragWired", true);
    // Closing the message window hides its panel and marks it hidden.
    new TCloseWatcher(MessageForm, [this] { HideMessageWindow(); });
    auto* watcher = new TDragWatcher(caption);
    watcher->OnDragMove = [this](QPoint global) {
        if (!messageDragBand)
            messageDragBand = new QRubberBand(QRubberBand::Rectangle, &window);
        // Over the drop area the band shows where the window would dock, elsewhere the floating
        // window it would become. With no stored size and the mouse at (700, 300) that is a 400 by
        // 150 frame starting there, the same rectangle BottomDockPanelUnDock uses.
        QRect r = BottomDockPanelDropRect();
        if (!r.contains(global))
            r = QRect(global, QSize(settings.MessageWidth > 0 ? settings.MessageWidth : 400,
                                    settings.MessageHeight > 0 ? settings.MessageHeight : 150));
        // The band is a child of the main window, so the global position is converted to the
        // window's coordinates.
        messageDragBand->setGeometry(QRect(window.mapFromGlobal(r.topLeft()), r.size()));
        messageDragBand->show();
        messageDragBand->raise();
    };
    watcher->OnDragEnd = [this](QPoint global) {
        if (messageDragBand)
            messageDragBand->hide();
        // Decided at the moment of release, because the panel's state could differ when the timer
        // runs.
        const bool overPanel = BottomDockPanelDropRect().contains(global);
        // Handled after the mouse event: the window changes parent.
        QTimer::singleShot(0, &window, [this, overPanel, global] {
            if (overPanel)
                BottomDockPanelDockDrop();
            else
                BottomDockPanelUnDock(global);
        });
    };
}

void TDockSites::LoadDockingLayout() {
    // The message window.
    if (MessageForm) {
        // Only the parent and the layout are set here; the branch below decides whether the window
        // is seen.
        if (settings.MessageDocked) {
            MessageForm->setParent(BottomDockPanel, Qt::Widget);
            BottomDockPanel->layout()->addWidget(MessageForm);
        }
        if (settings.MessageHidden) {
            // The panel is not visible yet at start, so this leaves the stored dock height
            // untouched.
            HideMessageWindow();
        } else {
            MessageForm->show();
            // The debug panel is passed as not shown because its windows are put back only in the
            // next step.
            PlaceBottomPanels(false);
        }
    }
    // The debug windows that were docked go back into their panel, sharing its width.
    debugWindows->DockStoredWindows(LocalsForm, WatchForm, MemoryForm);
    // The tool windows.
    AttachDockWindows();
    // The layout is read after the windows are attached, so that it has windows to arrange.
    TRegistry reg(host.SettingsStoreFile());
    DockLayer->Load(reg, SettingsKey);
}

void TDockSites::BeginClose() {
    // Full screen is not stored: the settings keep what the user had before it.
    fullScreen->LeaveForClose();
    debugWindows->SaveFloatingWindows();
}

// Returns an empty string on success, otherwise a text for the user: the store's own error, or a
// general sentence when it gives none. Flush is tested too, so a failure that shows up only when
// the data is written out is also reported.
std::string TDockSites::SaveDockingLayout() {
    TRegistry reg(host.SettingsStoreFile());
    if (!DockLayer->Save(reg, SettingsKey) || !reg.Flush())
        return reg.LastError().empty() ? "the docking layout could not be written" : reg.LastError();
    return {};
}

void TDockSites::ShowDockPanel(TDockPanel panel, bool show, int dockWindow) {
    DockLayer->Do([&](TDockLayout& l) { l.ShowDockPanel(panel, show, dockWindow); });
}

void TDockSites::GenericViewWindowExecute(int tag, bool showed) {
    DockLayer->Do([&](TDockLayout& l) { l.GenericViewWindowExecute(tag, showed); });
}

// ---------------------------------------------------------------------------------------------------------
// The debug window panel's and the message window's panels

QRect TDockSites::RowDropRect(int height) const {
    // The strip's lower edge in DockColumn's coordinates: the debug panel's bottom when it is
    // shown, else just above the message panel and its handle, else the column's end. With the
    // message panel's top at 650 and a handle of 3 it is 647, so a strip 150 high starts at 497.
    // QRect::bottom() is the last row inside, hence the + 1.
    int bottom = DockColumn->height();
    if (DebugWindowPanel->isVisible())
        bottom = DebugWindowPanel->geometry().bottom() + 1;
    else if (BottomDockPanel->isVisible())
        bottom = BottomDockPanel->geometry().top() - DockColumn->handleWidth();
    const QPoint origin = DockColumn->mapToGlobal(QPoint(0, bottom - height));
    return QRect(origin, QSize(DockColumn->width(), height));
}

void TDockSites::PlaceBottomPanels(bool debugPanelShown) {
    // The settings alone are not enough: the window must really sit in the panel, or an empty row
    // would appear.
    const bool message = settings.MessageDocked && !settings.MessageHidden && MessageForm &&
                         MessageForm->parentWidget() == BottomDockPanel;
    BottomDockPanel->setVisible(message);
    DebugWindowPanel->setVisible(debugPanelShown);
    QList<int> sizes = DockColumn->sizes();
    int total = 0;
    for (int s : sizes)
        total += s;
    // A shown panel gets at least one pixel even when no height has been stored; a hidden one gets
    // none.
    const int debugHeight = debugPanelShown ? std::max(settings.DebugWindows.DockHeight, 1) : 0;
    const int messageHeight = message ? std::max(settings.MessageDockHeight, 1) : 0;
    // The editors' row takes what the panels leave: of 900 with a debug height of 150 and a
    // message height of 120 it gets 630, and never less than 0. Before the column has been laid
    // out the total is 0 and there is nothing to share out.
    if (total > 0)
        DockColumn->setSizes({std::max(0, total - debugHeight - messageHeight), debugHeight, messageHeight});
    else
        BottomDockPanel->resize(BottomDockPanel->width(), messageHeight);
    // Until the window has a size the splitter keeps the heights as the panels' hints.
    BottomDockPanel->setMinimumHeight(0);
}

void TDockSites::HideMessageWindow() {
    // The height has to be taken before the panel is hidden. When the panel is not on screen, as
    // with a floating message window, the remembered height stays.
    if (BottomDockPanel->isVisible() && BottomDockPanel->height() > 0)
        settings.MessageDockHeight = BottomDockPanel->height();
    BottomDockPanel->hide();
    if (MessageForm)
        MessageForm->hide();
    settings.MessageHidden = true;
}

void TDockSites::act_ViewMessageExecute() {
    if (!MessageForm)
        return;
    // The setting decides, not the widget, so the toggle agrees with the command's check mark.
    if (!settings.MessageHidden) {
        HideMessageWindow();
        return;
    }
    MessageForm->show();
    // Must be cleared before PlaceBottomPanels, which keeps the panel hidden while it is set. A
    // floating window needs no panel, so the call is made only for a docked one.
    settings.MessageHidden = false;
    if (settings.MessageDocked)
        PlaceBottomPanels(debugWindows->PanelWanted());
}

QRect TDockSites::BottomDockPanelDropRect() const {
    // Over the bottom of the editors' row when the panel is collapsed: the remembered height, ending at the
    // panel's bottom edge.
    const QWidget* area = BottomDockPanel->isVisible() ? BottomDockPanel : DockColumn;
    // The rectangle comes back relative to the area's top left corner and is then moved to screen
    // coordinates, to be compared with the mouse position of a drag.
    const TDockRect r = BottomPanelDropRect(settings.MessageDockHeight, area->width(), area->height());
    const QPoint origin = area->mapToGlobal(QPoint(0, 0));
    return QRect(origin + QPoint(r.Left, r.Top), QSize(r.Right - r.Left, r.Bottom - r.Top));
}

void TDockSites::BottomDockPanelDockDrop() {
    if (!MessageForm)
        return;
    // A window dropped back on its own panel keeps its place in the layout. A change of parent
    // hides a widget, so show() below is needed.
    if (MessageForm->parentWidget() != BottomDockPanel) {
        MessageForm->setParent(BottomDockPanel, Qt::Widget);
        BottomDockPanel->layout()->addWidget(MessageForm);
    }
    MessageForm->show();
    // Both settings are written before PlaceBottomPanels, which reads them to decide whether the
    // panel appears.
    settings.MessageDocked = true;
    settings.MessageHidden = false;
    PlaceBottomPanels(debugWindows->PanelWanted());
}

void TDockSites::BottomDockPanelUnDock(QPoint topLeft) {
    if (!MessageForm)
        return;
    // Only a docked window has to leave the panel; one that already floats is just moved to the
    // drop point.
    if (MessageForm->parentWidget() == BottomDockPanel) {
        // Remembers the panel's height while it can still be measured, for the next time the
        // window is docked.
        if (BottomDockPanel->isVisible() && BottomDockPanel->height() > 0)
            settings.MessageDockHeight = BottomDockPanel->height();
        BottomDockPanel->hide();
        // As a tool window with the main window as parent, it floats above it and is still deleted
        // with it.
        MessageForm->setParent(&window, Qt::Tool);
        settings.MessageDocked = false;
    }
    const int width = settings.MessageWidth > 0 ? settings.MessageWidth : 400,
              height = settings.MessageHeight > 0 ? settings.MessageHeight : 150;
    // A stored width or height of 0 or less counts as not set, and 400 or 150 is used instead,
    // each on its own: a stored 600 by 0 gives 600 by 150.
    MessageForm->setGeometry(topLeft.x(), topLeft.y(), width, height);
    MessageForm->show();
}

// ---------------------------------------------------------------------------------------------------------
// Full-screen mode

void TDockSites::act_FullScreenExecute() {
    fullScreen->Execute(links.Editors->HasActiveEditor());
}

// Also reached from the button form, whose OnExitFullScreen is connected in AttachDockWindows.
void TDockSites::ExitFullScreen() {
    fullScreen->ExitFullScreen();
}
