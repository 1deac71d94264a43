// The main window's side of the debug windows: the Locals, Watch and Memory commands, the Debug tool bar's first
// placing and the Parameters dialog.
#include <algorithm>
#include <functional>
#include <vector>

#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

#include "DebugDialogs.h"
#include "DebugLink.h"
#include "DebugWindowDocking.h"
#include "DebugWindows.h"
#include "MainForm.h"
#include "SingleWindows.h"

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

void TMainForm::BindDebugWindowCommands() {
    struct TWindowCommand {
        const char* action;
        int window; // 0 Locals, 1 Watch, 2 Memory
    };
    for (TWindowCommand c : {TWindowCommand{"act_Locals", 0}, {"act_Watch", 1}, {"act_Memory", 2}}) {
        TAction* action = Action(c.action);
        if (!action)
            continue;
        action->setCheckable(true);
        const int which = c.window;
        const auto windowOf = [which]() -> TDebugForm* {
            return which == 0   ? static_cast<TDebugForm*>(LocalsForm)
                   : which == 1 ? static_cast<TDebugForm*>(WatchForm)
                                : static_cast<TDebugForm*>(MemoryForm);
        };
        action->OnUpdate = [this, windowOf](TAction& a) {
            a.setEnabled(links.Debug->HasDebugger());
            a.setChecked(!debugWindows->Hidden(windowOf()));
        };
        action->OnExecute = [this, windowOf, which](TAction& a) {
            TDebugForm* window = windowOf();
            if (!window)
                return;
            if (!debugWindows->Hidden(window)) {
                window->close();
            } else {
                debugWindows->Show(window);
                // Memory waits for the next stop or Enter in its address box.
                if (which != 2 && links.Debug->HasDebugger())
                    window->Refresh();
            }
            a.setChecked(!debugWindows->Hidden(window));
        };
    }
    if (TAction* bar = Action("act_DebugTB")) {
        bar->setCheckable(true);
        bar->OnUpdate = [this](TAction& a) {
            a.setEnabled(true);
            a.setChecked(!ToolBar("DebugToolBar")->isHidden());
        };
        bar->OnExecute = [this](TAction&) { menu_DebugTBClick(); };
    }
    if (TAction* parameters = Action("act_Parameters")) {
        parameters->OnUpdate = [](TAction& a) { a.setEnabled(true); };
        parameters->OnExecute = [this](TAction&) { act_ParametersExecute(); };
    }
}

void TMainForm::DebugSessionStarted() {
    if (DebugTBPlacePending) {
        PlaceDebugToolbar();
        DebugTBPlacePending = false;
    }
    debugWindows->SessionStarted();
}

void TMainForm::PlaceDebugToolbar() {
    QToolBar* bar = ToolBar("DebugToolBar");
    if (!bar)
        return;
    if (settings.DebugTBDocked || settings.DebugTBDockTop != 0 || settings.DebugTBDockLeft != 0 ||
        (settings.DebugTBLeft == 0 && settings.DebugTBTop == 0)) {
        // Docked at its stored place; none stored (the menu's corner) leaves it where it was made.
        bar->show();
        if (settings.DebugTBDockLeft != 0 || settings.DebugTBDockTop != 0)
            DockToolBarAt(*this, *bar, QPoint(settings.DebugTBDockLeft, settings.DebugTBDockTop));
        return;
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int width = std::max(DebugTBWidth, bar->sizeHint().width());
    const int height = bar->sizeHint().height();
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    bar->setGeometry(std::clamp(settings.DebugTBLeft, screen.left(), std::max(screen.left(), screen.right() - width)),
                     std::clamp(settings.DebugTBTop, screen.top(), std::max(screen.top(), screen.bottom() - height)),
                     width, height);
    bar->show();
}

void TMainForm::menu_DebugTBClick() {
    QToolBar* bar = ToolBar("DebugToolBar");
    if (!bar)
        return;
    bar->setVisible(bar->isHidden());
    if (DebugTBPlacePending) {
        PlaceDebugToolbar();
        DebugTBPlacePending = false;
    }
}

void TMainForm::act_ParametersExecute() {
    TParametersForm dialog(this);
    dialog.edit_ParaString->setText(QString::fromStdString(settings.Parameters));
    dialog.edit_HostApplication->setText(QString::fromStdString(settings.HostApplication));
    if (RunParametersDialog ? !RunParametersDialog(dialog) : dialog.exec() != QDialog::Accepted)
        return;
    settings.Parameters = dialog.edit_ParaString->text().toStdString();
    settings.HostApplication = dialog.edit_HostApplication->text().toStdString();
}
