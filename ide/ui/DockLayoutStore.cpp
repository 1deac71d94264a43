/*
 * Persists the docking layout in the registry under a Docking key and rebuilds it from there.
 * Saving writes windows, tab hosts, conjoin hosts and the two panels to a key apiece, then closes
 * the windows and frees the hosts, so the layout is used up by it. Loading works bottom up: window
 * flags, then tab hosts, conjoin hosts and panels, docking the stored clients into each site by
 * ManualDock. Clients are stored as text, a window by its Tag and a host by 0, so the loader can
 * resolve 0 only once a tab host has been created. Both directions share the key and value names,
 * which have to stay in step.
 */
#include "DockLayoutStore.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "DockLayout.h"
#include "Registry.h"

namespace {

// Upper limit on hosts recreated per kind: a stored count of 5 gives 2, and a negative one gives
// 0.
constexpr int HostSlots = 2;
// A site holds at most the three dockable windows, alone or tabbed together; a larger stored count names nothing
// more, and read as it stands it would have the start look up values by the billion.
constexpr int MaxSiteClients = 3;
// Doubles as a marker: after loading, a floating node whose Left still equals this value was never
// placed by a site.
constexpr int OffScreenLeft = -1000;

std::string DockingKey(const std::string& settingsKey) {
    return settingsKey + "\\Docking";
}

// The default stands in for a value that can't be read; a stored number comes back unchecked, so
// counts are clamped by the callers.
int ReadInt(TRegistry& reg, const char* name, int deflt) {
    std::optional<int32_t> v = reg.ReadInteger(name);
    return v ? *v : deflt;
}

// A host loses its identity here, since its id is only valid for this run; LoadClients turns the 0
// back into the newest tab host.
std::string ClientValue(const TDockLayout& layout, int id) {
    const TDockNode* n = layout.Node(id);
    return n && n->Kind == TDockKind::Window ? std::to_string(n->Tag) : "0";
}

// The first three client values are written empty, so that a site that lost clients names none of the old.
void WriteEmptyClients(TRegistry& reg) {
    for (int j = 1; j <= 3; ++j)
        reg.WriteString("DockClient" + std::to_string(j), "");
}

// Value names count from 1, so clients {3, 1} become DockClient1 = 3 and DockClient2 = 1. It must
// run after WriteEmptyClients, which would otherwise blank the new values.
void WriteClientList(TRegistry& reg, const TDockLayout& layout, const std::vector<int>& clients) {
    for (size_t j = 0; j < clients.size(); ++j)
        reg.WriteString("DockClient" + std::to_string(j + 1), ClientValue(layout, clients[j]));
}

// Left and Top as stored: a floating control's own, a docked one's client origin on the screen.
void WriteBounds(TRegistry& reg, const TDockLayout& layout, const TDockNode& n) {
    int left = n.Bounds.Left, top = n.Bounds.Top;
    // Width and Height need no such case: for a docked node Bounds already holds the undock size.
    // Without a ClientOrigin callback the last known position in Bounds is stored.
    if (n.Place.Kind != TDockPlace::Floating) {
        if (layout.ClientOrigin)
            std::tie(left, top) = layout.ClientOrigin(n.Id);
    }
    reg.WriteInteger("Left", left);
    reg.WriteInteger("Top", top);
    reg.WriteInteger("Width", n.Bounds.Width);
    reg.WriteInteger("Height", n.Bounds.Height);
}

// Docks the clients that a site's key names, in order.
void LoadClients(TRegistry& reg, TDockLayout& layout, TDockPlace site) {
    const int count = std::clamp(ReadInt(reg, "DockClientCount", 0), 0, MaxSiteClients);
    // Declared outside the loop because the side carries over: a client with Orientation 0 docks
    // on the side its predecessor chose. With orientations 1, 0, 2 the sides are dsBottom,
    // dsBottom, dsRight.
    int side = dsClient;
    for (int j = 1; j <= count; ++j) {
        std::optional<std::string> value = reg.ReadString("DockClient" + std::to_string(j));
        if (!value)
            continue;
        int id = 0;
        // Exact window tags are tested first; only other text containing a 0 stands for a host,
        // and it's skipped below when no tab host exists, because id stays 0.
        if (*value == "3" || *value == "1" || *value == "2")
            id = (*value)[0] - '0';
        else if (value->find('0') != std::string::npos && layout.TabDockHostCount() > 0)
            id = layout.TabDockHost().back();
        const TDockNode* control = layout.Node(id);
        if (!control)
            continue;
        if (control->Orientation == 1)
            side = dsBottom;
        else if (control->Orientation == 2)
            side = dsRight;
        // A refusal isn't reported. A refused window stays floating, and LoadDockingLayout later
        // gives it back its on-screen Left.
        layout.ManualDock(id, site, side);
    }
}

} // namespace

// Saving and loading both take the key name from here, so changing one orphans the places already
// stored under it.
std::string DockWindowKeyName(int tag) {
    switch (tag) {
    case 1:
        return "FuncViewForm";
    case 2:
        return "DirFileForm";
    case 3:
        return "FileTreeForm";
    default:
        return "";
    }
}

// Fills only the fields whose values can be read and leaves the node untouched when the key can't
// be opened. Closes the key at the end, so a caller that wants more values must open it again.
bool ReadDockPlace(TRegistry& reg, const std::string& settingsKey, const std::string& keyName, TDockNode& node) {
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(DockingKey(settingsKey) + "\\" + keyName, false))
        return false;
    // A negative position is replaced by 1: a stored Left of -1000 becomes 1, while 250 stays 250.
    if (auto v = reg.ReadInteger("Left"))
        node.Bounds.Left = *v < 0 ? 1 : *v;
    if (auto v = reg.ReadInteger("Top"))
        node.Bounds.Top = *v < 0 ? 1 : *v;
    if (auto v = reg.ReadInteger("Width"))
        node.Bounds.Width = *v;
    if (auto v = reg.ReadInteger("Height"))
        node.Bounds.Height = *v;
    if (auto v = reg.ReadInteger("Orientation"))
        node.Orientation = *v;
    reg.CloseKey();
    return true;
}

// A key that fails to open makes the result false, but the remaining keys are still written. The
// windows are closed and the hosts freed whatever the result.
bool SaveDockingLayout(TRegistry& reg, const std::string& settingsKey, TDockLayout& layout) {
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const std::string docking = DockingKey(settingsKey);
    bool ok = reg.OpenKey(docking, true);
    if (ok) {
        reg.WriteInteger("ConjoinDockHostCount", layout.ConjoinDockHostCount());
        reg.WriteInteger("TabDockHostCount", layout.TabDockHostCount());
    }
    for (int tag : {3, 1, 2}) {
        const TDockNode* w = layout.Node(tag);
        if (!w)
            continue; // a window that was never made has no place to keep
        if (!reg.OpenKey(docking + "\\" + DockWindowKeyName(tag), true)) {
            ok = false;
            continue;
        }
        WriteBounds(reg, layout, *w);
        reg.WriteInteger("Docked", w->Place.Kind != TDockPlace::Floating ? 1 : 0);
        reg.WriteInteger("Visible", w->Visible ? 1 : 0);
        reg.WriteInteger("Showed", w->Showed ? 1 : 0);
        reg.WriteInteger("Orientation", w->Orientation);
    }
    auto writeHost = [&](const std::string& keyName, const TDockNode& h) {
        if (!reg.OpenKey(docking + "\\" + keyName, true)) {
            ok = false;
            return;
        }
        WriteBounds(reg, layout, h);
        reg.WriteInteger("DockClientCount", static_cast<int>(h.Clients.size()));
        // The active page is kept as a window's Tag, because the loader compares it with the Tags
        // of the pages it managed to dock.
        if (h.Kind == TDockKind::TabHost) {
            const TDockNode* active = layout.Node(h.ActivePage);
            reg.WriteString("ActivePage", std::to_string(active ? active->Tag : 0));
        }
        WriteEmptyClients(reg);
        reg.WriteInteger("Orientation", h.Orientation);
        reg.WriteInteger("Docked", h.Place.Kind != TDockPlace::Floating ? 1 : 0);
        reg.WriteInteger("Visible", h.Visible ? 1 : 0);
        WriteClientList(reg, layout, h.Clients);
    };
    for (int i = 0; i < layout.TabDockHostCount(); ++i)
        writeHost("TabDockHost" + std::to_string(i), *layout.Node(layout.TabDockHost()[i]));
    for (int i = 0; i < layout.ConjoinDockHostCount(); ++i)
        writeHost("ConjoinDockHost" + std::to_string(i), *layout.Node(layout.ConjoinDockHost()[i]));
    for (TDockPanel panel : {TDockPanel::Left, TDockPanel::Right}) {
        const TDockPanelState& p = layout.Panel(panel);
        if (!reg.OpenKey(docking + (panel == TDockPanel::Left ? "\\LeftDockPanel" : "\\RightDockPanel"), true)) {
            ok = false;
            continue;
        }
        // DockWidth and Width are both needed: a collapsed panel has Width 0 but keeps the width
        // to open at, for example 200, in DockWidth.
        reg.WriteInteger("DockWidth", p.DockWidth);
        reg.WriteInteger("Left", p.Left);
        reg.WriteInteger("Top", p.Top);
        reg.WriteInteger("Width", p.Width);
        reg.WriteInteger("Height", p.Height);
        reg.WriteInteger("DockClientCount", static_cast<int>(p.Clients.size()));
        WriteEmptyClients(reg);
        reg.WriteInteger("Orientation", 0);
        reg.WriteInteger("Docked", 1);
        reg.WriteInteger("Visible", 1);
        WriteClientList(reg, layout, p.Clients);
    }
    if (!reg.CloseKey())
        ok = false;
    // Has to follow the writing, since closing and freeing undo the places and client lists
    // recorded above.
    for (int tag : {3, 1, 2})
        layout.CloseWindow(tag);
    layout.FreeAllHosts();
    return ok;
}

// Expects the windows to be in the layout with Bounds and Orientation set, as only their Docked,
// Visible and Showed values are read here; LoadClients picks sides by Orientation. Returns false,
// with the layout unchanged, when the Docking key can't be opened.
bool LoadDockingLayout(TRegistry& reg, const std::string& settingsKey, TDockLayout& layout) {
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    const std::string docking = DockingKey(settingsKey);
    if (!reg.OpenKey(docking, false))
        return false;
    const int tabCount = std::clamp(ReadInt(reg, "TabDockHostCount", 0), 0, HostSlots);
    const int conjoinCount = std::clamp(ReadInt(reg, "ConjoinDockHostCount", 0), 0, HostSlots);
    // Where the windows and hosts moved off screen until their site docks them were.
    std::map<int, int> waiting;
    auto waitOffScreen = [&](TDockNode& n) {
        // The real Left must be noted before it is overwritten, as the last pass restores it from
        // here.
        waiting[n.Id] = n.Bounds.Left;
        n.Bounds.Left = OffScreenLeft;
    };
    for (int tag : {3, 1, 2}) {
        TDockNode* w = layout.Node(tag);
        if (!w || !reg.OpenKey(docking + "\\" + DockWindowKeyName(tag), false))
            continue;
        // A window that will be docked stays off screen until it is.
        if (ReadInt(reg, "Docked", 0) != 0)
            waitOffScreen(*w);
        w->Visible = ReadInt(reg, "Visible", w->Visible ? 1 : 0) != 0;
        w->Showed = ReadInt(reg, "Showed", w->Showed ? 1 : 0) != 0;
    }
    for (int i = 0; i < tabCount; ++i) {
        // The count is taken before the host is created, so in an empty table the first host reads
        // TabDockHost0, matching the index used when saving.
        const std::string keyName = "TabDockHost" + std::to_string(layout.TabDockHostCount());
        int host = layout.CreateTabHost({});
        ReadDockPlace(reg, settingsKey, keyName, *layout.Node(host));
        if (!reg.OpenKey(docking + "\\" + keyName, false))
            continue;
        TDockNode* h = layout.Node(host);
        if (ReadInt(reg, "Docked", 0) != 0)
            waitOffScreen(*h);
        h->Visible = ReadInt(reg, "Visible", 0) != 0;
        LoadClients(reg, layout, TDockPlace::InHost(host));
        std::optional<std::string> active = reg.ReadString("ActivePage");
        // Looked up again because docking runs handlers and posted closes, which can remove hosts;
        // the earlier pointer may no longer be valid.
        h = layout.Node(host);
        if (active && h)
            for (int id : h->Clients)
                if (std::to_string(layout.Node(id)->Tag) == *active) {
                    h->ActivePage = id;
                    break;
                }
    }
    for (int i = 0; i < conjoinCount; ++i) {
        const std::string keyName = "ConjoinDockHost" + std::to_string(layout.ConjoinDockHostCount());
        int host = layout.CreateConjoinHost({});
        ReadDockPlace(reg, settingsKey, keyName, *layout.Node(host));
        if (!reg.OpenKey(docking + "\\" + keyName, false))
            continue;
        // Visibility follows the stored client count here, not the stored Visible value as for tab
        // hosts.
        layout.Node(host)->Visible = ReadInt(reg, "DockClientCount", 0) != 0;
        LoadClients(reg, layout, TDockPlace::InHost(host));
    }
    // Zero means collapsed, so a panel whose key can't be opened is collapsed too.
    int remembered[2] = {0, 0};
    for (TDockPanel panel : {TDockPanel::Left, TDockPanel::Right}) {
        TDockPanelState& p = layout.Panel(panel);
        if (!reg.OpenKey(docking + (panel == TDockPanel::Left ? "\\LeftDockPanel" : "\\RightDockPanel"), false))
            continue;
        p.DockWidth = ReadInt(reg, "DockWidth", p.DockWidth);
        remembered[static_cast<int>(panel)] = ReadInt(reg, "Width", 0);
        LoadClients(reg, layout, TDockPlace::InPanel(panel));
    }
    // A stored host none of whose windows could be found would show as an empty window.
    layout.FreeEmptyHosts();
    // Saved as docked but no stored site took it: it comes back where it was, not off screen for good.
    for (const auto& [id, left] : waiting)
        if (TDockNode* n = layout.Node(id);
            n && n->Place.Kind == TDockPlace::Floating && n->Bounds.Left == OffScreenLeft)
            n->Bounds.Left = left;
    // Left until the clients are docked, so that the stored collapsed state is applied last and
    // dock-drop handlers can't override it.
    for (TDockPanel panel : {TDockPanel::Left, TDockPanel::Right})
        if (remembered[static_cast<int>(panel)] == 0)
            layout.ShowDockPanel(panel, false);
    reg.CloseKey();
    return true;
}
