/*
 * Keeps the docking state of tool windows as data: which panel or host each sits in, its bounds
 * and whether it shows. Nodes live in one list and refer to each other by id. ManualDock moves a
 * node in four steps: Undock lets the old site react, Remove takes the node out, the new site's
 * tree or page list receives it, and DockDrop finishes. Undock queues a host about to drop to one
 * client, and RunPostedCloses closes it when the outermost operation ends. Membership is held both
 * in the node's Place and in the site's client list, so the two must change together.
 */
#include "DockLayout.h"

#include <algorithm>

namespace {

// Public operations nest (a drop runs a View command, which shows a panel ...); the closes that the undock
// handlers post run once the outermost operation is done, as a posted message would.
struct TOperation {
    // Refers to the layout's own counter, so nested operations see each other.
    int& depth;
    std::function<void()> atEnd;
    TOperation(int& depth, std::function<void()> atEnd) : depth(depth), atEnd(std::move(atEnd)) { ++depth; }
    // Runs after the return value is computed and only at depth 0, so node pointers taken in the
    // body are not cut off by a queued close. Once the outermost operation has returned, a host id
    // may no longer exist and has to be looked up again.
    ~TOperation() {
        if (--depth == 0)
            atEnd();
    }
};

void Erase(std::vector<int>& list, int id) {
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

} // namespace

TDockLayout::TDockLayout() = default;

// The tag doubles as the node id, so tags must differ from each other and from host ids: Node
// returns the first match. Zero is unusable as a tag, since it stands for "no host" and "no
// window" elsewhere.
void TDockLayout::AddWindow(int tag, const std::string& caption, TDockBounds bounds) {
    TDockNode n;
    n.Id = tag;
    n.Tag = tag;
    n.Kind = TDockKind::Window;
    n.Caption = caption;
    n.Bounds = bounds;
    nodes.push_back(std::make_unique<TDockNode>(n));
}

TDockNode* TDockLayout::Node(int id) {
    for (auto& n : nodes)
        if (n->Id == id)
            return n.get();
    return nullptr;
}

const TDockNode* TDockLayout::Node(int id) const {
    for (const auto& n : nodes)
        if (n->Id == id)
            return n.get();
    return nullptr;
}

std::vector<int> TDockLayout::NodeIds() const {
    std::vector<int> ids;
    for (const auto& n : nodes)
        ids.push_back(n->Id);
    return ids;
}

// The list holds pointers, so adding a node may move the list's storage but not the nodes.
// CMDockClient relies on this when it keeps its target and control across the creation of a host.
TDockNode& TDockLayout::Make(TDockKind kind, TDockBounds bounds) {
    auto n = std::make_unique<TDockNode>();
    n->Id = nextHostId++;
    n->Kind = kind;
    n->Bounds = bounds;
    nodes.push_back(std::move(n));
    return *nodes.back();
}

int TDockLayout::CreateTabHost(TDockBounds bounds) {
    TDockNode& h = Make(TDockKind::TabHost, bounds);
    // Read before the id is added, so the index is the slot the host is about to get.
    h.HostIndex = TabDockHostCount();
    tabHosts.push_back(h.Id);
    return h.Id;
}

int TDockLayout::CreateConjoinHost(TDockBounds bounds) {
    TDockNode& h = Make(TDockKind::ConjoinHost, bounds);
    h.HostIndex = ConjoinDockHostCount();
    conjoinHosts.push_back(h.Id);
    return h.Id;
}

// Does not touch the host's clients: the caller must have moved them out first, or their Place
// would name a host that Node can no longer find. Pointers to the host are dead afterwards, so
// callers do this last.
void TDockLayout::FreeHost(int host) {
    TDockNode* h = Node(host);
    if (!h)
        return;
    std::vector<int>& table = h->Kind == TDockKind::TabHost ? tabHosts : conjoinHosts;
    // With hosts 100, 101 and 102 in the table, freeing 101 moves 102 from index 2 to index 1.
    Erase(table, host);
    // The hosts behind it move down one slot.
    for (size_t i = 0; i < table.size(); ++i)
        Node(table[i])->HostIndex = static_cast<int>(i);
    // A docked host must also leave its site's tree and client list, which would otherwise keep a
    // dead id. After TakePlace the host is already floating and this is skipped.
    if (h->Place.Kind != TDockPlace::Floating)
        Remove(*h);
    // A close still queued for this host has nothing left to act on.
    Erase(postedCloses, host);
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [host](const auto& n) { return n->Id == host; }),
                nodes.end());
}

// The site must be a panel or an existing host, because the host is dereferenced unchecked.
// ClientsOfConst returns null for a floating site or a missing host instead.
std::vector<int>& TDockLayout::ClientsOf(TDockPlace site) {
    if (site.Kind == TDockPlace::PanelSite)
        return Panel(site.Panel).Clients;
    return Node(site.Host)->Clients;
}

// Panels and conjoin hosts are arranged by a tree. Null means there is none: a floating place, a
// tab host with its plain page list, or an unknown host.
TDockTree* TDockLayout::TreeOf(TDockPlace site) {
    if (site.Kind == TDockPlace::PanelSite)
        return &Panel(site.Panel).Tree;
    if (site.Kind == TDockPlace::HostSite)
        if (TDockNode* h = Node(site.Host); h && h->Kind == TDockKind::ConjoinHost)
            return &h->Tree;
    return nullptr;
}

// Where there is a tree, it decides and the client list is a copy, rebuilt here with the
// orientations. Call it after each change to a tree. For a site without a tree it does nothing.
void TDockLayout::TreeChanged(TDockPlace site) {
    TDockTree* tree = TreeOf(site);
    if (!tree)
        return;
    std::vector<int>& clients = ClientsOf(site);
    clients = tree->Controls();
    for (int id : clients)
        if (TDockNode* c = Node(id))
            c->Orientation = tree->OrientationOf(id);
}

const std::vector<int>* TDockLayout::ClientsOfConst(TDockPlace site) const {
    if (site.Kind == TDockPlace::PanelSite)
        return &Panel(site.Panel).Clients;
    if (site.Kind == TDockPlace::HostSite)
        if (const TDockNode* h = Node(site.Host))
            return &h->Clients;
    return nullptr;
}

// Uses the ClientOrigin callback when one is set, otherwise the stored bounds, and (0, 0) for an
// unknown id. Callers ask before they undock a client, while it still sits in its old place.
std::pair<int, int> TDockLayout::Origin(int id) const {
    if (ClientOrigin)
        return ClientOrigin(id);
    const TDockNode* n = Node(id);
    return n ? std::make_pair(n->Bounds.Left, n->Bounds.Top) : std::make_pair(0, 0);
}

// True only for a direct client of a panel. A page of a tab host that sits in a panel gives false,
// so callers ask about the host instead. The panel argument is written only on success.
bool TDockLayout::InPanel(int id, TDockPanel* panel) const {
    const TDockNode* n = Node(id);
    if (!n || n->Place.Kind != TDockPlace::PanelSite)
        return false;
    if (panel)
        *panel = n->Place.Panel;
    return true;
}

// Gives 0 both for an unknown id and for a node that is not in a host.
int TDockLayout::HostOf(int id) const {
    const TDockNode* n = Node(id);
    return n && n->Place.Kind == TDockPlace::HostSite ? n->Place.Host : 0;
}

// Climbs from a through the hosts around it. With window 5 in tab host 101 in conjoin host 102, 5
// is inside both 101 and 102, but not inside itself.
bool TDockLayout::IsInside(int a, int b) const {
    for (int h = HostOf(a); h != 0; h = HostOf(h))
        if (h == b)
            return true;
    return false;
}

// Counts direct clients, so a visible tab host counts as one however many pages it has.
int TDockLayout::VisibleClientCount(TDockPanel panel) const {
    int count = 0;
    for (int id : Panel(panel).Clients)
        if (const TDockNode* n = Node(id); n && n->Visible)
            ++count;
    return count;
}

// The stricter rule, used by the DropOn functions: a host takes windows only. ManualDock checks
// CanHold, which also lets a tab host into a conjoin host.
bool TDockLayout::Accepts(TDockPlace site, int control) const {
    const TDockNode* c = Node(control);
    if (!c)
        return false;
    switch (site.Kind) {
    case TDockPlace::Floating:
        return true;
    case TDockPlace::PanelSite:
        return c->Kind != TDockKind::ConjoinHost;
    case TDockPlace::HostSite: {
        const TDockNode* h = Node(site.Host);
        // A host takes the tool windows only (a conjoin host takes a tab host through the drop rule alone),
        // and never a host that holds it.
        return h && c->Kind == TDockKind::Window && !IsInside(site.Host, control);
    }
    }
    return false;
}

bool TDockLayout::CanHold(TDockPlace site, int control) const {
    const TDockNode* c = Node(control);
    if (!c)
        return false;
    if (site.Kind == TDockPlace::Floating)
        return true;
    if (site.Kind == TDockPlace::PanelSite)
        return c->Kind != TDockKind::ConjoinHost;
    const TDockNode* h = Node(site.Host);
    // A host inside itself, directly or through others, would form a ring that IsInside could
    // never climb out of.
    if (!h || site.Host == control || IsInside(site.Host, control))
        return false;
    // A page control holds tool windows only; a conjoin host also a tab host.
    return c->Kind == TDockKind::Window || (h->Kind == TDockKind::ConjoinHost && c->Kind == TDockKind::TabHost);
}

// ---------------------------------------------------------------------------------------------------------
// Docking primitives

bool TDockLayout::Undock(TDockNode& control, TDockPlace newSite) {
    // Must run before Remove: the counts below and the caption still include the leaving control.
    // False means the move must not happen, and nothing has been changed then.
    const TDockPlace old = control.Place;
    switch (old.Kind) {
    case TDockPlace::Floating:
        return true;
    case TDockPlace::PanelSite:
        // Only the leaving client is visible: the panel collapses with it.
        if (VisibleClientCount(old.Panel) == 1 && !(newSite == old))
            ShowDockPanel(old.Panel, false);
        return true;
    case TDockPlace::HostSite: {
        TDockNode& h = *Node(old.Host);
        if (h.Kind == TDockKind::TabHost) {
            // Two pages now means one after Remove. With pages A and B, floating A queues the
            // host, and at the end of the operation TabHostClose finds only B and lets it take
            // over the host's place.
            if (h.Clients.size() == 2 && !(newSite == old)) {
                postedCloses.push_back(h.Id);
            } else if (h.Clients.size() == 2) {
                // Dropping one of two pages back onto its own page control would leave the host with one.
                return false;
            }
        } else {
            // Undoes the false that CMDockClient sets on windows it joins in a conjoin host.
            if (control.Kind == TDockKind::Window)
                control.DockSite = true;
            // A move within the same host brings the client straight back, so no close is queued.
            if (h.Clients.size() == 2 && !(newSite == old))
                postedCloses.push_back(h.Id);
        }
        // The control is still in the client list, so it is named here to be left out of the
        // caption.
        RefreshCaption(h.Id, control.Id);
        return true;
    }
    }
    return true;
}

// Takes the node out of its site without running the undock reactions, so no panel collapses and
// no close is queued. The node ends up floating, with bounds and visibility unchanged.
void TDockLayout::Remove(TDockNode& control) {
    if (TDockTree* tree = TreeOf(control.Place)) {
        tree->Remove(control.Id);
        TreeChanged(control.Place);
    } else if (control.Place.Kind != TDockPlace::Floating) {
        std::vector<int>& list = ClientsOf(control.Place);
        Erase(list, control.Id);
        if (control.Place.Kind == TDockPlace::HostSite) {
            TDockNode* h = Node(control.Place.Host);
            // The active page must be one of the pages, so the first remaining one takes over, or
            // 0 when none is left.
            if (h && h->ActivePage == control.Id)
                h->ActivePage = h->Clients.empty() ? 0 : h->Clients.front();
        }
    }
    control.Place = TDockPlace{};
}

// Docks any node that CanHold allows, beside relativeTo where the site has a tree. A floating site
// is passed on to Float with the bounds the node already has. On false the node stays where it
// was.
bool TDockLayout::ManualDock(int controlId, TDockPlace site, int side, int relativeTo) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    TDockNode* control = Node(controlId);
    if (!control || !CanHold(site, controlId))
        return false;
    if (site.Kind == TDockPlace::Floating)
        return Float(controlId, control->Bounds);
    if (!Undock(*control, site))
        return false;
    // Has to precede the new Place, because Remove finds the old site through it.
    Remove(*control);
    control->Place = site;
    control->Side = side;
    if (TDockTree* tree = TreeOf(site)) {
        tree->Insert(controlId, side, relativeTo);
        TreeChanged(site);
    } else {
        // A page control appends its new page.
        ClientsOf(site).push_back(controlId);
        control->Orientation = 0;
    }
    DockDrop(site, *control);
    return true;
}

// For a node that already floats this only sets new bounds and clears side and orientation.
// Visibility is not changed.
bool TDockLayout::Float(int controlId, TDockBounds bounds) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    TDockNode* control = Node(controlId);
    if (!control)
        return false;
    if (!Undock(*control, TDockPlace{}))
        return false;
    Remove(*control);
    control->Bounds = bounds;
    control->Side = dsNone;
    control->Orientation = 0;
    return true;
}

// Runs once the control is in the new site's client list.
void TDockLayout::DockDrop(TDockPlace site, TDockNode& control) {
    if (site.Kind == TDockPlace::PanelSite) {
        if (!Panel(site.Panel).Clients.empty())
            ShowDockPanel(site.Panel, true);
        return;
    }
    TDockNode& h = *Node(site.Host);
    if (h.Kind == TDockKind::TabHost) {
        // The new page becomes the active one; a page always shows its window.
        h.ActivePage = control.Id;
        // Set before the caption is rebuilt, since RefreshCaption skips hidden clients. Showed
        // waits for the host: in a hidden one, ShowHost sets it later.
        control.Visible = true;
        if (h.Visible)
            control.Showed = true;
    }
    RefreshCaption(h.Id, 0);
}

// Puts the new node into the slot of the old one, which ends up floating. A floating old node has
// no slot to give, so nothing happens. There is no TOperation here, so a close queued by Undock
// waits for the caller's operation to end.
void TDockLayout::ReplaceDockedControl(int oldId, int newId) {
    TDockNode* oldControl = Node(oldId);
    TDockNode* newControl = Node(newId);
    if (!oldControl || !newControl || oldControl->Place.Kind == TDockPlace::Floating)
        return;
    // Leaving its old site runs that site's undock handler: a panel it leaves empty collapses.
    if (!Undock(*newControl, oldControl->Place))
        return;
    Remove(*newControl);
    TakePlace(*oldControl, *newControl);
}

// Expects the new node to be out of its former site already. The slot keeps its position in the
// tree or page list, and TreeChanged then refreshes the orientations of a site with a tree.
void TDockLayout::TakePlace(TDockNode& oldControl, TDockNode& newControl) {
    const TDockPlace site = oldControl.Place;
    if (TDockTree* tree = TreeOf(site)) {
        tree->Replace(oldControl.Id, newControl.Id);
    } else {
        std::vector<int>& list = ClientsOf(site);
        std::replace(list.begin(), list.end(), oldControl.Id, newControl.Id);
    }
    newControl.Place = site;
    newControl.Side = dsClient;
    newControl.Orientation = oldControl.Orientation;
    oldControl.Place = TDockPlace{};
    TreeChanged(site);
}

void TDockLayout::RunPostedCloses() {
    while (!postedCloses.empty()) {
        int host = postedCloses.front();
        // Taken off before the close runs: CloseHost is an operation of its own, and its end comes
        // back here. An entry left in front would be closed again and again.
        postedCloses.erase(postedCloses.begin());
        if (Node(host))
            CloseHost(host);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Drop targets

bool TDockLayout::DropOnPanel(TDockPanel panel, int control) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    if (!Accepts(TDockPlace::InPanel(panel), control))
        return false;
    return ManualDock(control, TDockPlace::InPanel(panel), dsClient);
}

bool TDockLayout::DropOnTabHost(int host, int control) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    const TDockNode* h = Node(host);
    if (!h || h->Kind != TDockKind::TabHost || !Accepts(TDockPlace::InHost(host), control))
        return false;
    // The page control refuses a window that is already one of its pages.
    if (HostOf(control) == host)
        return false;
    return ManualDock(control, TDockPlace::InHost(host), dsClient);
}

bool TDockLayout::DropOnConjoinHost(int host, int control, int side, int dropOn) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    const TDockNode* h = Node(host);
    if (!h || h->Kind != TDockKind::ConjoinHost || !Accepts(TDockPlace::InHost(host), control))
        return false;
    // The anchor must be another client of this host. The control itself cannot serve, since
    // ManualDock takes it out of the tree before inserting it. Otherwise 0 docks at the host's
    // edge.
    if (dropOn == control || HostOf(dropOn) != host)
        dropOn = 0;
    return ManualDock(control, TDockPlace::InHost(host), side, dropOn);
}

// Docks a window or tab host onto a target window. With dsClient the two end up as pages of one
// tab host; with another side they sit next to each other, in the target's panel if it is docked
// there directly, or else in a new conjoin host at the target's bounds. A conjoin host as control
// is ignored.
void TDockLayout::CMDockClient(int target, int control, int side) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    TDockNode* t = Node(target);
    TDockNode* d = Node(control);
    if (!t || !d || t->Kind != TDockKind::Window || target == control || IsInside(target, control))
        return;
    TDockPanel panel{};
    const bool inPanel = InPanel(target, &panel);
    const TDockBounds targetBounds = t->Bounds;
    if (d->Kind == TDockKind::Window) {
        if (side == dsClient) {
            int host = CreateTabHost(targetBounds);
            // Must come before the target is docked into the host, while the target still holds
            // its slot in the panel. Afterwards the target floats and can become the first page.
            if (inPanel)
                ReplaceDockedControl(target, host);
            ManualDock(target, TDockPlace::InHost(host), dsClient);
            ManualDock(control, TDockPlace::InHost(host), dsClient);
            ShowHost(host);
            RefreshCaption(host, 0);
            if (inPanel) {
                // The View command of the target shows the new host and re-opens a collapsed panel.
                Node(target)->Showed = false;
                GenericViewWindowExecute(target, false);
            }
        } else if (inPanel) {
            ManualDock(control, TDockPlace::InPanel(panel), side, target);
        } else {
            int host = CreateConjoinHost(targetBounds);
            ManualDock(target, TDockPlace::InHost(host), dsNone);
            // Set after docking, because Undock turns it back on for a window that comes out of
            // another conjoin host.
            Node(target)->DockSite = false;
            ManualDock(control, TDockPlace::InHost(host), side, target);
            Node(control)->DockSite = false;
            ShowHost(host);
        }
        return;
    }
    if (d->Kind != TDockKind::TabHost)
        return;
    if (inPanel) {
        if (side == dsClient) {
            // The dragged tab host takes the target's slot in the panel first, then the target
            // joins it as its newest, active page.
            ReplaceDockedControl(target, control);
            ManualDock(target, TDockPlace::InHost(control), dsClient);
        } else {
            ManualDock(control, TDockPlace::InPanel(panel), side, target);
        }
    } else if (side == dsClient) {
        // The target is about to become a page, so its bounds are handed to the tab host.
        d->Bounds = targetBounds;
        ManualDock(target, TDockPlace::InHost(control), dsClient);
    } else {
        int host = CreateConjoinHost(targetBounds);
        ManualDock(target, TDockPlace::InHost(host), dsNone);
        // The tab host joins through the drop rule, which a conjoin host's own drag-over does not offer.
        ManualDock(control, TDockPlace::InHost(host), side, target);
        ShowHost(host);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Panels

void TDockLayout::ShowDockPanel(TDockPanel panel, bool show, int window) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    TDockPanelState& p = Panel(panel);
    // The client being closed or undocked still counts here, so two or more means another one
    // remains and the panel stays open.
    if (!show && VisibleClientCount(panel) > 1)
        return;
    p.SplitterVisible = show;
    // Width 0 marks a collapsed panel, while DockWidth remembers the open size. At 200, hiding
    // gives Width 0 and showing again gives 200.
    p.Width = show ? p.DockWidth : 0;
    if (show && window)
        ShowWindow(window);
}

void TDockLayout::PanelMoved(TDockPanel panel, int width) {
    TDockPanelState& p = Panel(panel);
    // A move reported for a collapsed panel is ignored, or it would overwrite the remembered
    // width.
    if (p.Width == 0)
        return;
    p.Width = width;
    p.DockWidth = width;
}

// ---------------------------------------------------------------------------------------------------------
// Showing and closing

void TDockLayout::RefreshCaption(int host, int leaving) {
    TDockNode* h = Node(host);
    if (!h)
        return;
    std::string caption;
    for (int id : h->Clients) {
        const TDockNode* c = Node(id);
        if (!c || !c->Visible || id == leaving)
            continue;
        caption += c->Caption + ", ";
    }
    // Drops the last separator: "Files, Tasks, " becomes "Files, Tasks". With no visible client
    // the caption is empty.
    if (caption.size() >= 2 && caption[caption.size() - 2] == ',')
        caption.resize(caption.size() - 2);
    h->Caption = caption;
}

void TDockLayout::ShowWindow(int tag) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    TDockNode* w = Node(tag);
    if (!w)
        return;
    w->Visible = true;
    w->Showed = true;
    if (int host = HostOf(tag); host && Node(host)->Kind == TDockKind::ConjoinHost)
        RefreshCaption(host, 0);
}

// Hides one window and leaves it docked where it is. A conjoin host whose last visible window this
// is goes into hiding too.
void TDockLayout::CloseWindow(int tag) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    TDockNode* w = Node(tag);
    if (!w || w->Kind != TDockKind::Window)
        return;
    if (int host = HostOf(tag); host && Node(host)->Kind == TDockKind::ConjoinHost) {
        TDockNode& h = *Node(host);
        int visible = 0;
        for (int id : h.Clients)
            if (Node(id)->Visible)
                ++visible;
        RefreshCaption(host, tag);
        if (w->Visible && visible == 1)
            HideHost(host);
    }
    TDockPanel panel{};
    // Asked while the window is still marked visible. With two visible clients the count is 2 and
    // the panel stays; clearing Visible first would make it 1 and collapse the panel around the
    // other one.
    if (InPanel(tag, &panel))
        ShowDockPanel(panel, false);
    w->Showed = false;
    w->Visible = false;
}

void TDockLayout::ShowHost(int host) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    TDockNode* h = Node(host);
    if (!h)
        return;
    h->Visible = true;
    for (int id : h->Clients) {
        TDockNode* c = Node(id);
        // A conjoin host marks only the windows it really shows: a window closed inside it stays unchecked.
        if (c->Kind == TDockKind::Window && (h->Kind == TDockKind::TabHost || c->Visible))
            c->Showed = true;
    }
    RefreshCaption(host, 0);
}

void TDockLayout::HideHost(int host) {
    if (TDockNode* h = Node(host))
        h->Visible = false;
}

// The result depends on the number of clients: a host with exactly one is dissolved and freed,
// otherwise it is hidden and keeps its clients.
void TDockLayout::CloseHost(int host) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    TDockNode* h = Node(host);
    if (!h)
        return;
    if (h->Kind == TDockKind::TabHost)
        TabHostClose(host);
    else
        ConjoinHostClose(host);
}

void TDockLayout::TabHostClose(int host) {
    TDockNode* h = Node(host);
    if (h->Clients.size() == 1) {
        const int w = h->Clients.front();
        // Read before the window is moved. It keeps this position but takes the host's size, since
        // it replaces the whole host.
        const auto [x, y] = Origin(w);
        const TDockBounds rect{x, y, h->Bounds.Width, h->Bounds.Height};
        TDockNode& window = *Node(w);
        if (h->Place.Kind != TDockPlace::Floating) {
            // The window takes the host's place in the panel or conjoin host.
            Remove(window);
            TakePlace(*h, window);
            h->Bounds = rect;
        } else {
            Remove(window);
            window.Bounds = rect;
        }
        // TakePlace has set dsClient for a docked window; a floating one has no side.
        window.Side = window.Place.Kind == TDockPlace::Floating ? dsNone : window.Side;
        if (window.Place.Kind == TDockPlace::HostSite)
            RefreshCaption(window.Place.Host, 0);
        FreeHost(host);
        return;
    }
    for (int id : h->Clients)
        Node(id)->Showed = false;
    // The host is hidden only after this, so that it still counts as visible when ShowDockPanel
    // decides whether another client needs the panel.
    TDockPanel panel{};
    if (InPanel(host, &panel))
        ShowDockPanel(panel, false);
    HideHost(host);
    if (int outer = HostOf(host))
        RefreshCaption(outer, 0);
}

void TDockLayout::ConjoinHostClose(int host) {
    TDockNode* h = Node(host);
    // The last client floats at its current position and size. It has no slot to inherit as in
    // TabHostClose, because CanHold lets a conjoin host do nothing but float.
    if (h->Clients.size() == 1) {
        const int w = h->Clients.front();
        const auto [x, y] = Origin(w);
        TDockNode& window = *Node(w);
        const TDockBounds rect{x, y, window.Bounds.Width, window.Bounds.Height};
        Remove(window);
        window.Bounds = rect;
        window.Side = dsNone;
        if (window.Kind == TDockKind::Window)
            window.DockSite = true;
        FreeHost(host);
        return;
    }
    HideHost(host);
    // Every window still in it, also inside a tab host it holds, no longer counts as shown.
    std::vector<int> pending = h->Clients;
    while (!pending.empty()) {
        TDockNode* c = Node(pending.back());
        pending.pop_back();
        if (c->Kind == TDockKind::Window)
            c->Showed = false;
        else
            pending.insert(pending.end(), c->Clients.begin(), c->Clients.end());
    }
}

// Toggles a window: showed is its present state, so true closes and false shows. Closing a page of
// a tab host acts on the whole host, hiding all its pages when there are several.
void TDockLayout::GenericViewWindowExecute(int tag, bool showed) {
    TOperation op(depth, [this] { RunPostedCloses(); });
    TDockNode* w = Node(tag);
    if (!w)
        return;
    const int host = HostOf(tag);
    TDockNode* h = host ? Node(host) : nullptr;
    if (showed) {
        if (h && h->Kind == TDockKind::TabHost)
            CloseHost(host);
        else
            CloseWindow(tag);
        return;
    }
    if (h && h->Kind == TDockKind::TabHost) {
        TDockPanel panel{};
        // ShowHost does not open a panel, so a collapsed one is opened first. The host is asked
        // about, since the page itself is not a direct client of the panel.
        if (InPanel(host, &panel) && Panel(panel).Width == 0)
            ShowDockPanel(panel, true, tag);
        ShowHost(host);
        return;
    }
    if (h && h->Kind == TDockKind::ConjoinHost && !h->Visible) {
        ShowHost(host);
        RefreshCaption(host, 0);
        // ShowHost does not reveal a window closed inside the conjoin host, so the requested one
        // is shown separately, which also puts it back into the caption.
        ShowWindow(tag);
        return;
    }
    TDockPanel panel{};
    if (InPanel(tag, &panel) && Panel(panel).Width == 0) {
        ShowDockPanel(panel, true, tag);
        return;
    }
    ShowWindow(tag);
}

void TDockLayout::FreeEmptyHosts() {
    for (const std::vector<int>* table : {&tabHosts, &conjoinHosts})
        for (int host : std::vector<int>(*table))
            if (TDockNode* h = Node(host); h && h->Clients.empty())
                FreeHost(host);
}

// Moves the clients of each host out to floating and frees the host. It uses Remove rather than
// Undock, so no closes are queued on the way. A window docked directly in a panel keeps its place.
void TDockLayout::FreeAllHosts() {
    TOperation op(depth, [this] { RunPostedCloses(); });
    // Hosts inside other hosts go first, so every window ends floating.
    while (!tabHosts.empty() || !conjoinHosts.empty()) {
        int host = !tabHosts.empty() ? tabHosts.back() : conjoinHosts.back();
        TDockNode* h = Node(host);
        // A copy again, since Remove shortens the host's client list during the loop.
        for (int id : std::vector<int>(h->Clients)) {
            TDockNode* c = Node(id);
            const auto [x, y] = Origin(id);
            Remove(*c);
            c->Bounds.Left = x;
            c->Bounds.Top = y;
            c->Side = dsNone;
            if (c->Kind == TDockKind::Window)
                c->DockSite = true;
        }
        FreeHost(host);
    }
}
