/*
 * Keeps the Locals, Watch and Memory windows either in the host's row panel or floating, moves
 * them between the two when their captions are dragged, and records the outcome in the stored
 * places. A window is recognised by its position in the windows array, so AttachWindows or
 * DockStoredWindows has to fill that array before the other methods can tell the three apart.
 * Anything else passed in is treated as the console, which has a hidden flag but no place. The row
 * is opened only while a session runs, and hiding or undocking a window closes it once PanelWanted
 * finds no docked window left to show.
 */
#include "DebugWindowDocking.h"

#include <algorithm>

#include <QBoxLayout>
#include <QGuiApplication>
#include <QRubberBand>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "DockHost.h"
#include "DockSide.h"
#include "DragWatcher.h"

TDebugWindowDocking::TDebugWindowDocking(TDockHost& host, TDebugWindowPlaces& places,
                                         std::function<bool()> sessionRunning)
    : host(host), places(places), sessionRunning(std::move(sessionRunning)) {}

TDebugWindowPlace* TDebugWindowDocking::PlaceOf(const QWidget* window) {
    // The order has to match the one in which windows is filled: Locals, Watch, Memory. Entries
    // there may be null, so a null window is ruled out before comparing.
    TDebugWindowPlace* all[] = {&places.Locals, &places.Watch, &places.Memory};
    for (size_t i = 0; i < windows.size(); ++i)
        if (window && window == windows[i])
            return all[i];
    return nullptr;
}

TDebugWindowDocking::TFlags TDebugWindowDocking::FlagsOf(const QWidget* window) {
    if (TDebugWindowPlace* place = PlaceOf(window))
        return {&place->Hided, &place->Docked};
    // The console cannot dock, so its Docked is null and callers test the pointer before using it.
    return {&places.ConsoleHided, nullptr};
}

void TDebugWindowDocking::AttachWindows(QWidget* locals, QWidget* watch, QWidget* memory) {
    windows = {locals, watch, memory};
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (QWidget* window : windows) {
        const TDebugWindowPlace* p = PlaceOf(window);
        if (!p || p->Docked || p->Width <= 0 || p->Height <= 0)
            continue;
        // Odd settings still leave the window on the screen.
        const int width = std::min(p->Width, screen.width());
        const int height = std::min(p->Height, screen.height());
        window->resize(width, height);
        window->move(std::clamp(p->Left, screen.left(), screen.right() - width + 1),
                     std::clamp(p->Top, screen.top(), screen.bottom() - height + 1));
    }
    for (QWidget* window : windows)
        WireDrag(window);
}

void TDebugWindowDocking::DockStoredWindows(QWidget* locals, QWidget* watch, QWidget* memory) {
    windows = {locals, watch, memory};
    QWidget* panel = host.RowPanel();
    for (QWidget* window : windows)
        if (const TDebugWindowPlace* p = PlaceOf(window); p && p->Docked) {
            // Changing the parent hides a widget in Qt; the window appears again through Show.
            window->setParent(panel, Qt::Widget);
            static_cast<QBoxLayout*>(panel->layout())->addWidget(window, 1);
        }
}

void TDebugWindowDocking::SaveFloatingWindows() {
    for (QWidget* window : windows) {
        TDebugWindowPlace* p = PlaceOf(window);
        // A docked window is skipped, so its stored place remains the one it last had while
        // floating.
        if (!p || p->Docked || !window->isWindow())
            continue;
        p->Left = window->x();
        p->Top = window->y();
        p->Width = window->width();
        p->Height = window->height();
    }
}

void TDebugWindowDocking::Show(QWidget* window) {
    if (!window)
        return;
    const TFlags flags = FlagsOf(window);
    window->show();
    if (window->isWindow())
        window->raise();
    *flags.Hided = false;
    if (flags.Docked && *flags.Docked)
        OpenPanel();
}

bool TDebugWindowDocking::Hidden(QWidget* window) {
    return *FlagsOf(window).Hided;
}

void TDebugWindowDocking::Hide(QWidget* window) {
    // Only the user's hiding during a session counts. Outside one the flag stays as it was, so
    // SessionStarted still brings the window back. The flag has to be set before PanelWanted reads
    // it.
    if (sessionRunning())
        *FlagsOf(window).Hided = true;
    if (!PanelWanted())
        host.ShowRow(false);
}

void TDebugWindowDocking::SessionStarted() {
    // The console is not in windows, so it is not shown from here.
    for (QWidget* window : windows)
        if (window && !*FlagsOf(window).Hided)
            Show(window);
}

void TDebugWindowDocking::OpenPanel() {
    if (!sessionRunning())
        return;
    host.ShowRow(true);
}

bool TDebugWindowDocking::PanelWanted() {
    if (!sessionRunning())
        return false;
    for (const TDebugWindowPlace* p : {&places.Locals, &places.Watch, &places.Memory})
        if (p->Docked && !p->Hided)
            return true;
    return false;
}

QRect TDebugWindowDocking::DropRect() const {
    return host.RowDropRect(places.DockHeight > 0 ? places.DockHeight : 150);
}

void TDebugWindowDocking::DockDrop(QWidget* window, int index) {
    const TFlags flags = FlagsOf(window);
    if (!window || !flags.Docked)
        return;
    QWidget* panel = host.RowPanel();
    auto* row = static_cast<QBoxLayout*>(panel->layout());
    if (window->parentWidget() != panel || window->isWindow())
        window->setParent(panel, Qt::Widget);
    // Taken out first, so that count and index refer to the row without this window. A negative or
    // too large index appends it.
    row->removeWidget(window);
    if (index < 0 || index > row->count())
        index = row->count();
    row->insertWidget(index, window, 1);
    window->show();
    *flags.Docked = true;
    *flags.Hided = false;
    OpenPanel();
}

void TDebugWindowDocking::UnDock(QWidget* window, QPoint topLeft) {
    const TFlags flags = FlagsOf(window);
    if (!window || !flags.Docked)
        return;
    QWidget* panel = host.RowPanel();
    if (window->parentWidget() == panel && !window->isWindow()) {
        panel->layout()->removeWidget(window);
        // Must come before the move: only a window of its own takes the point as a screen
        // position. The new parent also hides it, hence the show below.
        window->setParent(host.HostWindow(), Qt::Tool | Qt::WindowStaysOnTopHint);
    }
    window->move(topLeft);
    window->show();
    *flags.Docked = false;
    if (!PanelWanted())
        host.ShowRow(false);
}

void TDebugWindowDocking::Drop(QWidget* window, QPoint global) {
    QWidget* panel = host.RowPanel();
    // Over another docked debug window: beside it, on the side the point gives.
    for (QWidget* target : windows) {
        if (!target || target == window || target->parentWidget() != panel || !target->isVisible())
            continue;
        const QPoint at = target->mapFromGlobal(global);
        if (!target->rect().contains(at))
            continue;
        TDockRect band;
        const int side = ComputeDockSide(target->width(), target->height(), at.x(), at.y(), band);
        // Over a docked window but on none of its sides, the drop area alone decides below.
        if (side == dsNone)
            break;
        PlaceOf(target)->Align = static_cast<uint8_t>(side);
        auto* row = static_cast<QBoxLayout*>(panel->layout());
        // The window leaves the row before the target's index is read. With Locals, Watch and
        // Memory in the row, dropping Locals right of Watch finds Watch at 0 and inserts at 1,
        // giving Watch, Locals, Memory.
        row->removeWidget(window);
        const int index = row->indexOf(target);
        DockDrop(window, side == dsLeft || side == dsTop ? index : index + 1);
        return;
    }
    if (DropRect().contains(global))
        DockDrop(window);
    else
        UnDock(window, global);
}

void TDebugWindowDocking::WireDrag(QWidget* window) {
    auto* caption = window ? window->findChild<QWidget*>("label_Caption") : nullptr;
    if (!caption)
        return;
    QWidget* owner = host.HostWindow();
    auto* watcher = new TDragWatcher(caption);
    auto* band = new QRubberBand(QRubberBand::Rectangle, owner);
    watcher->OnDragMove = [this, owner, band](QPoint global) {
        QRect r = DropRect();
        if (!r.contains(global))
            r = QRect(global, QSize(300, 150));
        // The band is a child of the host window, so the screen rectangle has to be converted to
        // that window's coordinates.
        band->setGeometry(QRect(owner->mapFromGlobal(r.topLeft()), r.size()));
        band->show();
        band->raise();
    };
    watcher->OnDragEnd = [this, owner, window, band](QPoint global) {
        band->hide();
        // Handled after the mouse event: the window may change parent.
        QTimer::singleShot(0, owner, [this, window, global] { Drop(window, global); });
    };
}
