#pragma once
// The dock layer's widgets over the dock layout: the left and right dock panels of the main window, the
// floating tool windows and the host windows. Every operation runs on the layout (TDockLayout) and the
// widgets are then arranged to show it; mouse drags find their drop target here and hand it to the same
// operations a test calls directly.
#include <functional>
#include <map>
#include <string>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include "DockLayout.h"

class QRubberBand;
class QSplitter;
class QWidget;
class TDockableForm;
class TRegistry;
class TTabDockHost;
class TConjoinDockHost;

class TDockLayer : public QObject {
    Q_OBJECT
public:
    // dockSplitter holds leftPanel, the editors' area and rightPanel, in that order.
    TDockLayer(QWidget* owner, QSplitter* dockSplitter, QWidget* leftPanel, QWidget* rightPanel);
    ~TDockLayer() override;

    TDockLayout& Layout() { return layout; }
    // Takes a tool window into the layout (floating, hidden) and reads its place from the store, as the
    // window's OnCreate does. reg may be null (no stored place).
    void AttachWindow(TDockableForm* form, TRegistry* reg, const std::string& settingsKey);
    TDockableForm* Window(int tag) const;
    QWidget* WidgetOf(int id) const;
    TTabDockHost* TabHostWidget(int id) const;
    TConjoinDockHost* ConjoinHostWidget(int id) const;
    QWidget* PanelWidget(TDockPanel panel) const { return panel == TDockPanel::Left ? leftPanel : rightPanel; }

    // Runs an operation on the layout and shows the result.
    void Do(const std::function<void(TDockLayout&)>& operation);
    // Arranges the widgets as the layout says.
    void Sync();
    // Copies the floating windows' places and the panels' geometry into the layout (before an operation
    // and before saving).
    void CaptureGeometry();

    bool Load(TRegistry& reg, const std::string& settingsKey);
    bool Save(TRegistry& reg, const std::string& settingsKey);

    // Drop targets of a drag, in screen coordinates.
    struct TDropTarget {
        enum TKind { None, Window, TabHost, ConjoinHost, Panel };
        TKind Kind = None;
        int Id = 0;
        TDockPanel PanelId = TDockPanel::Left;
        int Side = dsNone;
        QRect Rect;     // the drop rectangle on the screen
        int DropOn = 0; // a conjoin host: the client to dock beside, or 0 for the host's edge
    };
    TDropTarget FindDropTarget(int dragged, QPoint global) const;
    // Drops the dragged window or tab host at a screen point; grabOffset is where it was taken, relative
    // to its top-left corner (used when it floats).
    void Drop(int dragged, QPoint global, QPoint grabOffset);

    // Called after every change of the layout (the View checks follow it).
    std::function<void()> OnChanged;
    // Called when a drag of a window or host has ended with its drop (its OnEndDock).
    std::function<void(int id)> OnEndDock;
    // Gives the keyboard focus to where it belongs in the main window (the active editor). Called before the
    // widgets are rearranged while a docked window holds the focus: Qt would pass the focus of a widget that
    // is hidden or leaves the main window on to the next one in the chain, and so activate another editor.
    std::function<void()> OnFocusHome;

private:
    void Wire(int id, QWidget* widget);
    void BeginDrag(int id, QPoint grabOffset);
    void MoveDrag(QPoint global);
    void EndDrag(QPoint global);
    void CancelDrag();
    // Lays a dock tree out in nested splitters under root; splitters no longer needed go to stale.
    void ArrangeZone(QSplitter* splitter, const TDockZone& zone, Qt::Orientation fallback,
                     std::vector<QSplitter*>& stale);
    // Hides the nested splitters that show nothing; true when the splitter shows something.
    bool UpdateZoneVisibility(QSplitter* splitter);
    void DropStaleZones(std::vector<QSplitter*>& stale);
    void PlaceInTabs(TTabDockHost* host, const TDockNode& node);
    void MakeFloating(QWidget* widget, const TDockNode& node);
    void SyncPanels();
    QRect PanelDropRect(TDockPanel panel) const;
    QRect PanelZone(TDockPanel panel) const;
    // Where the dragged window floats when dropped at global: on the screen that holds the pointer.
    QRect FloatingRect(int dragged, QPoint global, QPoint grabOffset) const;

    TDockLayout layout;
    QWidget* owner;
    QSplitter* dockSplitter;
    QWidget* leftPanel;
    QWidget* rightPanel;
    QSplitter* panelSite[2] = {nullptr, nullptr};
    std::map<int, QPointer<TDockableForm>> windows;
    std::map<int, QPointer<QWidget>> hosts;
    QRubberBand* band = nullptr;
    int dragId = 0;
    QPoint dragOffset;
    bool syncing = false;
};
