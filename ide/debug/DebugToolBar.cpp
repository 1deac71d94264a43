#include "DebugToolBar.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

#include "CommandRegistry.h"

namespace {

// The docked tool bars of an area other than except, line by line, each line in its order.
std::vector<std::vector<QToolBar*>> ToolBarLines(QMainWindow& window, Qt::ToolBarArea area, QToolBar* except) {
    const bool across = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    const auto line = [across](const QToolBar* bar) { return across ? bar->y() : bar->x(); };
    const auto along = [across](const QToolBar* bar) { return across ? bar->x() : bar->y(); };
    std::vector<QToolBar*> bars;
    for (QToolBar* bar : window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (bar != except && !bar->isHidden() && !bar->isFloating() && window.toolBarArea(bar) == area)
            bars.push_back(bar);
    std::sort(bars.begin(), bars.end(), [&](const QToolBar* a, const QToolBar* b) {
        return std::pair(line(a), along(a)) < std::pair(line(b), along(b));
    });
    std::vector<std::vector<QToolBar*>> lines;
    for (QToolBar* bar : bars) {
        if (lines.empty() || line(lines.back().front()) != line(bar))
            lines.emplace_back();
        lines.back().push_back(bar);
    }
    return lines;
}

// Docks bar where its top left comes nearest to place (main window coordinates). Qt keeps a bar's offset inside
// its line to itself (only its saved state holds it), so the place is an area, a line and an order in it: each
// one open to the bar is tried, the layout measured, and the nearest taken. Lines holding a fixed bar (the menu,
// the file tabs) take no other.
void DockToolBarAt(QMainWindow& window, QToolBar& bar, QPoint place) {
    window.layout()->activate();
    // Places in a line come first, and the top before the other sides: where two places give the same corner
    // (the head of a line, alone or not; a line of its own below the top bars or the top of the left side), the
    // bar goes where it was made.
    std::vector<std::function<void()>> places;
    std::vector<std::function<void()>> ownLines;
    for (const Qt::ToolBarArea area :
         {Qt::TopToolBarArea, Qt::BottomToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
        if (!bar.isAreaAllowed(area))
            continue;
        const std::vector<std::vector<QToolBar*>> lines = ToolBarLines(window, area, &bar);
        for (const std::vector<QToolBar*>& line : lines) {
            QToolBar* first = line.front();
            QToolBar* last = line.back();
            ownLines.push_back([&window, &bar, first] {
                window.insertToolBar(first, &bar);
                window.insertToolBarBreak(first);
            });
            if (std::any_of(line.begin(), line.end(), [](const QToolBar* b) { return !b->isMovable(); }))
                continue;
            for (QToolBar* before : line)
                places.push_back([&window, &bar, before] { window.insertToolBar(before, &bar); });
            // At the line's end: before its last bar, which then moves in front again.
            places.push_back([&window, &bar, last] {
                window.insertToolBar(last, &bar);
                window.insertToolBar(&bar, last);
            });
        }
        ownLines.push_back([&window, &bar, area, empty = lines.empty()] {
            if (!empty)
                window.addToolBarBreak(area);
            window.addToolBar(area, &bar);
        });
    }
    places.insert(places.end(), ownLines.begin(), ownLines.end());
    if (places.empty())
        return;
    // The trials leave the other bars as they were.
    const QByteArray before = window.saveState();
    size_t best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < places.size() && bestDistance != 0; ++i) {
        places[i]();
        window.layout()->activate();
        const QPoint at = bar.geometry().topLeft() - place;
        const long distance = static_cast<long>(at.x()) * at.x() + static_cast<long>(at.y()) * at.y();
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    window.restoreState(before);
    places[best]();
    window.layout()->activate();
}

} // namespace

TDebugToolBar::TDebugToolBar(QMainWindow& window, QToolBar& bar, TDebugToolBarPlace place)
    : window(window), bar(bar), place(place) {}

void TDebugToolBar::RegisterCommands(TCommandRegistry& commands) {
    // The debug windows' commands, which the window places, come before the console.
    commands.Place("DebugToolBar", 1, {"act_StopDebugging"});
    commands.Place("DebugToolBar", 2, {"act_StepInto", "act_StepOver", "act_StepOut", "act_RunToCursor"});
    commands.Place("DebugToolBar", 3, {"act_Console"}, 3);
    commands.Place("menu_Toolbars", 1, {"act_DebugTB"}, 5); // after the window's own bars
    commands.AfterLayout([this] { width = bar.sizeHint().width(); });
    commands
        .BindAction(
            "act_DebugTB", [this](TAction&) { Toggle(); },
            [this](TAction& a) {
                a.setEnabled(true);
                a.setChecked(!bar.isHidden());
            })
        .setCheckable(true);
}

void TDebugToolBar::SessionStarted() {
    bar.show();
    PlaceOnce();
}

void TDebugToolBar::SessionEnded() {
    bar.hide();
}

void TDebugToolBar::Toggle() {
    bar.setVisible(bar.isHidden());
    PlaceOnce();
}

void TDebugToolBar::PlaceOnce() {
    if (!placePending)
        return;
    Place();
    placePending = false;
}

void TDebugToolBar::Place() {
    if (place.Docked || place.DockTop != 0 || place.DockLeft != 0 || (place.Left == 0 && place.Top == 0)) {
        // Docked at its stored place; none stored (the menu's corner) leaves it where it was made.
        bar.show();
        if (place.DockLeft != 0 || place.DockTop != 0)
            DockToolBarAt(window, bar, QPoint(place.DockLeft, place.DockTop));
        return;
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int barWidth = std::max(width, bar.sizeHint().width());
    const int height = bar.sizeHint().height();
    bar.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    bar.setGeometry(std::clamp(place.Left, screen.left(), std::max(screen.left(), screen.right() - barWidth)),
                    std::clamp(place.Top, screen.top(), std::max(screen.top(), screen.bottom() - height)), barWidth,
                    height);
    bar.show();
}

void TDebugToolBar::StorePlace() {
    // A bar never placed in this run has no place of its own, and the stored one stays.
    if (placePending)
        return;
    place.Docked = !bar.isFloating();
    if (place.Docked) {
        place.DockLeft = bar.geometry().left();
        place.DockTop = bar.geometry().top();
    } else {
        place.Left = bar.geometry().left();
        place.Top = bar.geometry().top();
    }
}
