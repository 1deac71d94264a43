/*
 * Keeps the Qt widgets in step with the docking layout, which decides where each window and host
 * belongs. User actions go through Do, which records the present geometry, changes the layout and
 * lets Sync rearrange the widgets to match. Sync creates and frees the host windows, fills the
 * side panels, tab hosts and conjoin hosts, and sets visibility last. A drag reported by a grip
 * only moves a rubber band; the layout changes when Drop runs after the release. Windows and hosts
 * are addressed by ids from one common range, and id 0 stands for none.
 */
#include "DockLayer.h"

#include <QApplication>
#include <QIcon>
#include <QRubberBand>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ConjoinDockHost.h"
#include "DockGrip.h"
#include "DockLayoutStore.h"
#include "DockSide.h"
#include "DockTabImages.h"
#include "DockableForm.h"
#include "Registry.h"
#include "TabDockHost.h"

namespace {

// Passed with each setParent to the owner: without window flags the widget would become an
// embedded child of the owner instead of a window of its own.
constexpr Qt::WindowFlags FloatingFlags = Qt::Tool | Qt::WindowStaysOnTopHint;
// A collapsed side panel has no width to drag over; this band at the edge of the editors' area stands for it.
constexpr int CollapsedPanelZone = 8;

// TDockRect ends before Right and Bottom, while QRect's corner constructor includes its second
// point. Left 0 and Right 200 thus give the corner 199 and a width of 200.
QRect ToQRect(const TDockRect& r, QPoint origin) {
    return QRect(QPoint(r.Left, r.Top) + origin, QPoint(r.Right - 1, r.Bottom - 1) + origin);
}

QSplitter* NewZoneSplitter(QWidget* parent) {
    auto* s = new QSplitter(parent);
    s->setObjectName("DockZone");
    s->setChildrenCollapsible(false);
    s->setHandleWidth(3);
    return s;
}

// The object name tells the nested zone splitters from the other splitters, which must not be
// reused or dropped as zones.
bool IsZoneSplitter(QWidget* w) {
    return w && w->objectName() == "DockZone" && qobject_cast<QSplitter*>(w);
}

} // namespace

TDockLayer::TDockLayer(QWidget* owner, QSplitter* dockSplitter, QWidget* leftPanel, QWidget* rightPanel)
    : QObject(owner), owner(owner), dockSplitter(dockSplitter), leftPanel(leftPanel), rightPanel(rightPanel) {
    QWidget* panels[2] = {leftPanel, rightPanel};
    for (int i = 0; i < 2; ++i) {
        auto* column = new QVBoxLayout(panels[i]);
        column->setContentsMargins(0, 0, 0, 0);
        panelSite[i] = new QSplitter(Qt::Vertical, panels[i]);
        panelSite[i]->setObjectName(i == 0 ? "LeftDockSite" : "RightDockSite");
        panelSite[i]->setChildrenCollapsible(false);
        panelSite[i]->setHandleWidth(3);
        column->addWidget(panelSite[i]);
        // The splitters never make a shown panel narrower than 50 pixels.
        panels[i]->setMinimumWidth(SidePanelSplitterSize(0));
        // Stays hidden until SyncPanels finds a width above 0 for it in the layout.
        panels[i]->hide();
    }
    connect(dockSplitter, &QSplitter::splitterMoved, this, [this](int, int) {
        // Sizes set during Sync come from the layout and must not be written back as if the user
        // had dragged the handle.
        if (syncing)
            return;
        for (TDockPanel p : {TDockPanel::Left, TDockPanel::Right})
            if (PanelWidget(p)->isVisible())
                layout.PanelMoved(p, PanelWidget(p)->width());
    });
    // Gives the layout the screen position of a node's client area. A node without a widget
    // answers with its stored bounds, an unknown id with (0, 0).
    layout.ClientOrigin = [this](int id) {
        QWidget* w = WidgetOf(id);
        if (!w) {
            const TDockNode* n = layout.Node(id);
            return n ? std::make_pair(n->Bounds.Left, n->Bounds.Top) : std::make_pair(0, 0);
        }
        QPoint p = w->mapToGlobal(QPoint(0, 0));
        return std::make_pair(p.x(), p.y());
    };
}

TDockLayer::~TDockLayer() {
    // The band is created without a parent, so nothing else would delete it.
    delete band;
    for (auto& [id, w] : hosts)
        if (w) {
            // The tool windows outlive the hosts: hand them back to the owner before a host goes.
            for (auto& [tag, form] : windows)
                if (form && w->isAncestorOf(form))
                    form->setParent(owner, FloatingFlags);
            delete w.data();
        }
}

void TDockLayer::AttachWindow(TDockableForm* form, TRegistry* reg, const std::string& settingsKey) {
    const int tag = form->Tag();
    windows[tag] = form;
    // A node the layout already has for this tag is kept; only a new one takes its caption and
    // bounds from the form. Either way the node exists before ReadDockPlace is handed a reference
    // to it.
    if (!layout.Node(tag)) {
        QRect g = form->geometry();
        layout.AddWindow(tag, form->windowTitle().toStdString(), {g.left(), g.top(), g.width(), g.height()});
    }
    if (reg)
        ReadDockPlace(*reg, settingsKey, DockWindowKeyName(tag), *layout.Node(tag));
    Wire(tag, form);
    form->OnCloseRequest = [this, tag] { Do([tag](TDockLayout& l) { l.CloseWindow(tag); }); };
    // Not through Do: its CaptureGeometry would overwrite the bounds just read for a visible
    // floating form with the form's present geometry.
    Sync();
}

TDockableForm* TDockLayer::Window(int tag) const {
    auto it = windows.find(tag);
    return it == windows.end() ? nullptr : it->second.data();
}

// Looks among the tool windows first, then among the hosts. The result is null for an unknown id
// and for a widget that is gone, so callers have to check it.
QWidget* TDockLayer::WidgetOf(int id) const {
    if (QWidget* w = Window(id))
        return w;
    auto it = hosts.find(id);
    return it == hosts.end() ? nullptr : it->second.data();
}

TTabDockHost* TDockLayer::TabHostWidget(int id) const {
    return qobject_cast<TTabDockHost*>(WidgetOf(id));
}

TConjoinDockHost* TDockLayer::ConjoinHostWidget(int id) const {
    return qobject_cast<TConjoinDockHost*>(WidgetOf(id));
}

void TDockLayer::Wire(int id, QWidget* widget) {
    TDockGrip* grip = nullptr;
    if (auto* form = qobject_cast<TDockableForm*>(widget))
        grip = form->Grip();
    else if (auto* tab = qobject_cast<TTabDockHost*>(widget))
        grip = tab->Grip();
    // A conjoin host has no grip; it is closed through its OnCloseRequest and not dragged from
    // here.
    if (!grip)
        return;
    grip->OnDragStart = [this, id](QPoint, QPoint offset) { BeginDrag(id, offset); };
    grip->OnDragMove = [this](QPoint global) { MoveDrag(global); };
    grip->OnDragEnd = [this](QPoint global) { EndDrag(global); };
    grip->OnDragCancel = [this] { CancelDrag(); };
    grip->OnCloseClick = [this, id] {
        Do([id](TDockLayout& l) {
            // The kind is looked up at the click, since one handler serves both windows and tab
            // hosts.
            if (l.Node(id) && l.Node(id)->Kind == TDockKind::Window)
                l.CloseWindow(id);
            else
                l.CloseHost(id);
        });
    };
}

void TDockLayer::Do(const std::function<void(TDockLayout&)>& operation) {
    // Has to come first: Sync applies the stored bounds, so a floating window the user has moved
    // since the last operation would otherwise jump back to its old place.
    CaptureGeometry();
    operation(layout);
    Sync();
    if (OnChanged)
        OnChanged();
}

void TDockLayer::CaptureGeometry() {
    for (int id : layout.NodeIds()) {
        TDockNode* n = layout.Node(id);
        QWidget* w = WidgetOf(id);
        // Only a visible floating window has a geometry worth recording. A docked or hidden one
        // keeps the bounds it last floated with, and these are used again when it floats next.
        if (!w || n->Place.Kind != TDockPlace::Floating || !w->isWindow() || !w->isVisible())
            continue;
        QRect g = w->geometry();
        n->Bounds = {g.left(), g.top(), g.width(), g.height()};
    }
    for (TDockPanel p : {TDockPanel::Left, TDockPanel::Right}) {
        QWidget* panel = PanelWidget(p);
        // Width is left out here; it follows the splitter through PanelMoved and is what
        // SyncPanels applies.
        TDockPanelState& s = layout.Panel(p);
        s.Left = panel->x();
        s.Top = panel->y();
        s.Height = panel->height();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Arranging the widgets

void TDockLayer::ArrangeZone(QSplitter* splitter, const TDockZone& zone, Qt::Orientation fallback,
                             std::vector<QSplitter*>& stale) {
    // Orientation 1 divides with horizontal lines: the children run top to bottom.
    splitter->setOrientation(zone.Orientation == 1 ? Qt::Vertical : zone.Orientation == 2 ? Qt::Horizontal : fallback);
    // Counts the children really placed, not the zones passed. For children A, B, C where B has no
    // widget, A goes to 0 and C to 1, leaving no gap in the splitter.
    int i = 0;
    for (const TDockZone& child : zone.Children) {
        QWidget* w = nullptr;
        if (child.Control != 0) {
            w = WidgetOf(child.Control);
            if (!w)
                continue;
        } else {
            // A zone splitter already at this position is reused with whatever it holds; the
            // recursive call below then puts its contents right.
            w = IsZoneSplitter(splitter->widget(i)) ? splitter->widget(i) : NewZoneSplitter(splitter);
        }
        // Inserting also takes the widget out of the site it was in before. One that is already in
        // place is left alone.
        if (splitter->indexOf(w) != i)
            splitter->insertWidget(i, w);
        if (child.Control == 0)
            ArrangeZone(static_cast<QSplitter*>(w), child, fallback, stale);
        ++i;
    }
    // What is left behind the tree's zones is either a control on its way elsewhere or a zone no longer used.
    for (int j = i; j < splitter->count(); ++j)
        if (IsZoneSplitter(splitter->widget(j)))
            stale.push_back(static_cast<QSplitter*>(splitter->widget(j)));
}

// Works from the innermost zones outwards: a zone is shown only if something in it is, so that
// empty zones take no room and show no handle.
bool TDockLayer::UpdateZoneVisibility(QSplitter* splitter) {
    bool any = false;
    for (int i = 0; i < splitter->count(); ++i) {
        QWidget* w = splitter->widget(i);
        if (IsZoneSplitter(w)) {
            const bool shows = UpdateZoneVisibility(static_cast<QSplitter*>(w));
            w->setVisible(shows);
            any = any || shows;
        } else {
            // Not isVisible, which is also false for a shown control whose panel or host is still
            // hidden; its zone would then never be opened.
            any = any || !w->isHidden();
        }
    }
    return any;
}

void TDockLayer::DropStaleZones(std::vector<QSplitter*>& stale) {
    for (QSplitter* s : stale) {
        // Every control has its place by now; one still inside would go down with the splitter.
        for (auto* widget : s->findChildren<QWidget*>())
            for (int id : layout.NodeIds())
                if (WidgetOf(id) == widget) {
                    // Moved to the owner as a hidden floating window, so that it survives the
                    // splitter.
                    widget->hide();
                    widget->setParent(owner, FloatingFlags);
                }
        s->hide();
        // Taken out of its site at once, because deleteLater waits for the event loop and a
        // further ArrangeZone before that would still find the splitter among the children.
        s->setParent(nullptr);
        s->deleteLater();
    }
    stale.clear();
}

void TDockLayer::PlaceInTabs(TTabDockHost* host, const TDockNode& node) {
    QTabWidget* tabs = host->PageControl1();
    // Puts page i where Clients[i] stands, an order OnPageChanged relies on to translate a tab
    // index into a client. With tabs A, B, C and clients C, A, B, C is removed from 2 and inserted
    // at 0, after which A and B already fit.
    for (size_t i = 0; i < node.Clients.size(); ++i) {
        QWidget* w = WidgetOf(node.Clients[i]);
        if (!w)
            continue;
        const TDockNode* c = layout.Node(node.Clients[i]);
        int at = tabs->indexOf(w);
        if (at != static_cast<int>(i)) {
            if (at >= 0)
                tabs->removeTab(at);
            tabs->insertTab(static_cast<int>(i), w, QString::fromStdString(c->Caption));
        }
        tabs->setTabText(static_cast<int>(i), QString::fromStdString(c->Caption));
        const int image = DockTabImageIndex(c->Tag);
        // The tab's data holds the image index plus one. A new tab has no data and reads as 0, so
        // image 0, stored as 1, is not mistaken for an icon already set.
        if (tabs->tabBar()->tabData(static_cast<int>(i)).toInt() != image + 1) {
            tabs->setTabIcon(static_cast<int>(i), QIcon(DockTabImage(image)));
            tabs->tabBar()->setTabData(static_cast<int>(i), image + 1);
        }
    }
    if (QWidget* active = WidgetOf(node.ActivePage); active && tabs->indexOf(active) >= 0)
        tabs->setCurrentWidget(active);
}

void TDockLayer::MakeFloating(QWidget* widget, const TDockNode& node) {
    // Changing the parent hides a widget, so it is done only when needed; the visibility pass in
    // Sync shows the widget again afterwards.
    if (!widget->isWindow() || widget->parentWidget() != owner)
        widget->setParent(owner, FloatingFlags);
    const QRect wanted(node.Bounds.Left, node.Bounds.Top, node.Bounds.Width, node.Bounds.Height);
    // Bounds without a size leave the window as it is, and an unchanged geometry is not set again.
    if (wanted.width() > 0 && wanted.height() > 0 && widget->geometry() != wanted)
        widget->setGeometry(wanted);
}

void TDockLayer::Sync() {
    // Until it is cleared at the end, page changes and splitter moves caused by the rearranging
    // are not taken for the user's.
    syncing = true;
    // A docked window's focus goes home first; it comes back if that window is still shown in the main window.
    QPointer<QWidget> kept = QApplication::focusWidget();
    if (kept && OnFocusHome && (leftPanel->isAncestorOf(kept) || rightPanel->isAncestorOf(kept)))
        OnFocusHome();
    else
        kept = nullptr;
    // Windows for new hosts.
    for (int id : layout.TabDockHost())
        if (!hosts.count(id) || !hosts[id]) {
            auto* host = new TTabDockHost(id, owner);
            host->OnCloseRequest = [this, id] { Do([id](TDockLayout& l) { l.CloseHost(id); }); };
            host->OnPageChanged = [this, id](int index) {
                // PlaceInTabs switches pages while it inserts and removes them; recording those
                // would overwrite the ActivePage it is about to restore.
                if (syncing)
                    return;
                TTabDockHost* h = TabHostWidget(id);
                TDockNode* n = layout.Node(id);
                if (h && n && index >= 0 && index < static_cast<int>(n->Clients.size()))
                    n->ActivePage = n->Clients[index];
            };
            hosts[id] = host;
            Wire(id, host);
        }
    for (int id : layout.ConjoinDockHost())
        if (!hosts.count(id) || !hosts[id]) {
            auto* host = new TConjoinDockHost(id, owner);
            host->OnCloseRequest = [this, id] { Do([id](TDockLayout& l) { l.CloseHost(id); }); };
            hosts[id] = host;
        }
    // Every site holds its clients in order.
    std::vector<QSplitter*> stale;
    // The sites are filled before freed hosts are deleted, since inserting a client into its new
    // site is what takes it out of the old host.
    for (TDockPanel p : {TDockPanel::Left, TDockPanel::Right})
        ArrangeZone(panelSite[static_cast<int>(p)], layout.Panel(p).Tree.Root(), Qt::Vertical, stale);
    for (const std::vector<int>* table : {&layout.TabDockHost(), &layout.ConjoinDockHost()})
        for (int id : *table) {
            const TDockNode& n = *layout.Node(id);
            if (auto* tab = TabHostWidget(id)) {
                PlaceInTabs(tab, n);
            } else if (auto* conj = ConjoinHostWidget(id)) {
                ArrangeZone(conj->Tiles(), n.Tree.Root(), Qt::Horizontal, stale);
            }
        }
    for (int id : layout.NodeIds()) {
        const TDockNode& n = *layout.Node(id);
        if (QWidget* w = WidgetOf(id); w && n.Place.Kind == TDockPlace::Floating)
            MakeFloating(w, n);
    }
    // Hosts the layout freed: their clients have moved out above.
    for (auto it = hosts.begin(); it != hosts.end();) {
        if (!layout.Node(it->first)) {
            if (it->second) {
                it->second->hide();
                // Deleted later, not here: Sync may be running inside this host's own close event
                // or a click on its grip, which still has to return into the host.
                it->second->deleteLater();
            }
            it = hosts.erase(it);
        } else {
            ++it;
        }
    }
    // Visibility, captions and the close buttons of docked windows.
    for (int id : layout.NodeIds()) {
        const TDockNode& n = *layout.Node(id);
        QWidget* w = WidgetOf(id);
        if (!w)
            continue;
        const bool inTabs =
            n.Place.Kind == TDockPlace::HostSite && layout.Node(n.Place.Host)->Kind == TDockKind::TabHost;
        // The tab widget itself shows the current page and hides the others; setting visibility
        // here could bring up a page that is not current.
        if (!inTabs)
            w->setVisible(n.Visible);
        if (auto* form = qobject_cast<TDockableForm*>(w)) {
            // Neither a floating window nor a tab page shows this button; it is for a window
            // docked in a panel or a conjoin host.
            form->Grip()->SetCloseVisible(n.Place.Kind != TDockPlace::Floating && !inTabs);
        } else if (auto* tab = qobject_cast<TTabDockHost*>(w)) {
            tab->SetCaption(QString::fromStdString(n.Caption));
            tab->Grip()->SetCaption(QString::fromStdString(n.Caption));
            tab->Grip()->SetCloseVisible(n.Place.Kind != TDockPlace::Floating);
        } else {
            w->setWindowTitle(QString::fromStdString(n.Caption));
        }
    }
    DropStaleZones(stale);
    // Needs the visibility of the controls set above, from which that of the zones is derived.
    for (QSplitter* site : panelSite)
        UpdateZoneVisibility(site);
    for (int id : layout.ConjoinDockHost())
        if (auto* conj = ConjoinHostWidget(id))
            UpdateZoneVisibility(conj->Tiles());
    SyncPanels();
    // A window that was closed or now floats does not get the focus back; it stays where
    // OnFocusHome put it.
    if (kept && kept->isVisible() && kept->window() == owner->window())
        kept->setFocus();
    syncing = false;
}

void TDockLayer::SyncPanels() {
    QList<int> sizes = dockSplitter->sizes();
    // The sizes are read as left panel, editors and right panel; with any other number of parts
    // there is nothing to match them to.
    if (sizes.size() != 3)
        return;
    const int total = sizes[0] + sizes[1] + sizes[2];
    const int left = layout.Panel(TDockPanel::Left).Width, right = layout.Panel(TDockPanel::Right).Width;
    leftPanel->setVisible(left > 0);
    rightPanel->setVisible(right > 0);
    // The editors get what the panels leave. Of a total of 1000, panels of 200 and 150 leave 650;
    // panels of 700 and 400 leave 0 rather than a negative size.
    QList<int> wanted{left, std::max(0, total - left - right), right};
    // A total of 0 means the splitter has no sizes to share out yet.
    if (total > 0 && wanted != sizes)
        dockSplitter->setSizes(wanted);
}

// ---------------------------------------------------------------------------------------------------------
// Saving and loading

bool TDockLayer::Load(TRegistry& reg, const std::string& settingsKey) {
    CaptureGeometry();
    bool loaded = LoadDockingLayout(reg, settingsKey, layout);
    // Runs whether or not loading succeeded, so the widgets match the layout in either case.
    Sync();
    if (OnChanged)
        OnChanged();
    return loaded;
}

bool TDockLayer::Save(TRegistry& reg, const std::string& settingsKey) {
    // Brings the bounds up to date first, so that windows are saved where the user last put them.
    CaptureGeometry();
    bool saved = SaveDockingLayout(reg, settingsKey, layout);
    Sync();
    return saved;
}

// ---------------------------------------------------------------------------------------------------------
// Dragging

QRect TDockLayer::PanelZone(TDockPanel panel) const {
    QWidget* p = PanelWidget(panel);
    if (p->isVisible())
        return QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    QRect area(dockSplitter->mapToGlobal(QPoint(0, 0)), dockSplitter->size());
    if (panel == TDockPanel::Left)
        return QRect(area.left(), area.top(), CollapsedPanelZone, area.height());
    // QRect's right() is the last column inside. For an area from 0 with width 1000 it is 999, so
    // the band starts at 992 and covers the 8 columns up to 999.
    return QRect(area.right() - CollapsedPanelZone + 1, area.top(), CollapsedPanelZone, area.height());
}

QRect TDockLayer::FloatingRect(int dragged, QPoint global, QPoint grabOffset) const {
    const TDockNode* n = layout.Node(dragged);
    // A node that is unknown or has no size yet is outlined with 200 pixels for each missing
    // dimension.
    const QSize size(n && n->Bounds.Width > 0 ? n->Bounds.Width : 200,
                     n && n->Bounds.Height > 0 ? n->Bounds.Height : 200);
    QScreen* screen = QGuiApplication::screenAt(global);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(global - grabOffset, size);
    const QRect area = screen->availableGeometry();
    // The leading :: reaches the free function, which this method of the same name would hide. The
    // screen's right and bottom get 1 added because TDockRect excludes its end.
    const TDockRect r = ::FloatingRect(global.x(), global.y(), grabOffset.x(), grabOffset.y(), size.width(),
                                       size.height(), {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

QRect TDockLayer::PanelDropRect(TDockPanel panel) const {
    QWidget* p = PanelWidget(panel);
    QRect area(dockSplitter->mapToGlobal(QPoint(0, 0)), dockSplitter->size());
    const int dockWidth = layout.Panel(panel).DockWidth;
    if (panel == TDockPanel::Left) {
        QPoint origin = p->isVisible() ? p->mapToGlobal(QPoint(0, 0)) : area.topLeft();
        return ToQRect(LeftPanelDropRect(dockWidth, area.height()), origin);
    }
    // A collapsed right panel counts as one of width 0 at the outer edge of the area.
    QPoint origin = p->isVisible() ? p->mapToGlobal(QPoint(0, 0)) : QPoint(area.right() + 1, area.top());
    return ToQRect(RightPanelDropRect(dockWidth, p->isVisible() ? p->width() : 0, area.height()), origin);
}

TDockLayer::TDropTarget TDockLayer::FindDropTarget(int dragged, QPoint global) const {
    TDropTarget t;
    const TDockNode* d = layout.Node(dragged);
    if (!d)
        return t;
    // Neither the dragged node nor anything inside it may be a target, or a host could be docked
    // into its own client.
    auto excluded = [&](int id) { return id == dragged || layout.IsInside(id, dragged); };
    auto under = [&](QWidget* w) {
        return w && w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(global);
    };
    // A tool window under the mouse: its five zones. A window that gave up its dock site to a conjoin
    // host leaves the drop to the host's dock manager.
    if (d->Kind != TDockKind::ConjoinHost)
        for (const auto& [tag, form] : windows) {
            const TDockNode* n = layout.Node(tag);
            if (!n || !n->DockSite || excluded(tag) || !under(form))
                continue;
            const QPoint local = form->mapFromGlobal(global);
            TDockRect rect;
            int side = ComputeDockSide(form->width(), form->height(), local.x(), local.y(), rect);
            // Outside the window's zones the search goes on, so a host or panel beneath can still
            // take the drop.
            if (side != dsNone)
                return {TDropTarget::Window, tag, TDockPanel::Left, side,
                        ToQRect(rect, form->mapToGlobal(QPoint(0, 0)))};
        }
    // A tab host's page control, also one inside a conjoin host, before any conjoin host.
    for (int id : layout.TabDockHost()) {
        QWidget* w = WidgetOf(id);
        if (excluded(id) || !under(w) || !layout.Accepts(TDockPlace::InHost(id), dragged))
            continue;
        QWidget* pages = static_cast<TTabDockHost*>(w)->PageControl1();
        return {TDropTarget::TabHost, id, TDockPanel::Left, dsClient,
                QRect(pages->mapToGlobal(QPoint(0, 0)), pages->size())};
    }
    for (int id : layout.ConjoinDockHost()) {
        QWidget* w = WidgetOf(id);
        if (excluded(id) || !under(w) || !layout.Accepts(TDockPlace::InHost(id), dragged))
            continue;
        // Over one of its clients: beside it, at the edge nearest to the mouse.
        for (int client : layout.Node(id)->Clients) {
            QWidget* c = WidgetOf(client);
            if (client == dragged || !under(c))
                continue;
            const QPoint local = c->mapFromGlobal(global);
            TDockRect rect;
            int side = DockEdge(c->width(), c->height(), local.x(), local.y(), rect);
            TDropTarget t{TDropTarget::ConjoinHost, id, TDockPanel::Left, side,
                          ToQRect(rect, c->mapToGlobal(QPoint(0, 0)))};
            // Names the client beside which the drop goes; the side is relative to that client and
            // not to the whole host.
            t.DropOn = client;
            return t;
        }
        const QPoint local = w->mapFromGlobal(global);
        TDockRect rect;
        int side = ComputeDockSide(w->width(), w->height(), local.x(), local.y(), rect);
        if (side != dsNone)
            return {TDropTarget::ConjoinHost, id, TDockPanel::Left, side, ToQRect(rect, w->mapToGlobal(QPoint(0, 0)))};
    }
    // Panels come last, so that a window or host docked in a panel is preferred to the panel
    // around it.
    for (TDockPanel p : {TDockPanel::Left, TDockPanel::Right})
        if (PanelZone(p).contains(global) && layout.Accepts(TDockPlace::InPanel(p), dragged))
            return {TDropTarget::Panel, 0, p, dsClient, PanelDropRect(p)};
    return t;
}

void TDockLayer::Drop(int dragged, QPoint global, QPoint grabOffset) {
    // Searched again at the drop and before Do changes anything, with the same search that placed
    // the band.
    const TDropTarget t = FindDropTarget(dragged, global);
    Do([&](TDockLayout& l) {
        switch (t.Kind) {
        case TDropTarget::Window:
            l.CMDockClient(t.Id, dragged, t.Side);
            break;
        case TDropTarget::TabHost:
            l.DropOnTabHost(t.Id, dragged);
            break;
        case TDropTarget::ConjoinHost:
            l.DropOnConjoinHost(t.Id, dragged, t.Side, t.DropOn);
            break;
        case TDropTarget::Panel:
            l.DropOnPanel(t.PanelId, dragged);
            break;
        case TDropTarget::None: {
            // The drop runs after a delay, so the node may be gone by then; the search then finds
            // no target and the drop ends here.
            if (!l.Node(dragged))
                break;
            const QRect r = FloatingRect(dragged, global, grabOffset);
            l.Float(dragged, {r.left(), r.top(), r.width(), r.height()});
            break;
        }
        }
    });
    if (OnEndDock)
        OnEndDock(dragged);
}

void TDockLayer::BeginDrag(int id, QPoint grabOffset) {
    dragId = id;
    dragOffset = grabOffset;
    // Made at the first drag and reused. Having no parent, it is a window of its own and can be
    // placed anywhere on the screen.
    if (!band)
        band = new QRubberBand(QRubberBand::Rectangle);
}

void TDockLayer::MoveDrag(QPoint global) {
    // Moves that arrive without a drag begun, or after a cancelled one, are ignored.
    if (!dragId || !band)
        return;
    TDropTarget t = FindDropTarget(dragId, global);
    QRect r = t.Rect;
    if (t.Kind == TDropTarget::None)
        r = FloatingRect(dragId, global, dragOffset); // dropped here it floats: its outline
    band->setGeometry(r);
    band->show();
}

void TDockLayer::EndDrag(QPoint global) {
    if (band)
        band->hide();
    // Copied before the reset because the delayed call needs them, and a new drag may have set the
    // members anew by then.
    const int id = dragId;
    const QPoint offset = dragOffset;
    dragId = 0;
    if (!id)
        return;
    // The drop rearranges the widgets, the grip that reported it among them: let its event finish first.
    QTimer::singleShot(0, this, [this, id, global, offset] { Drop(id, global, offset); });
}

void TDockLayer::CancelDrag() {
    if (band)
        band->hide();
    // Nothing in the layout has changed during the drag, so there is nothing to undo.
    dragId = 0;
}
