// The main window's side of the debug windows: the Locals, Watch and Memory commands, the flags that remember
// which of them the user closed, the debug window panel and the Parameters dialog.
#include <algorithm>

#include <QBoxLayout>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QRubberBand>
#include <QScreen>
#include <QSplitter>
#include <QTimer>

#include "DebugDialogs.h"
#include "DebugLink.h"
#include "DebugWindows.h"
#include "DockSide.h"
#include "DragWatcher.h"
#include "MainForm.h"
#include "SingleWindows.h"

namespace {

struct TDebugWindowFlags {
    bool* Hided;
    bool* Docked;
};

TDebugWindowFlags FlagsOf(TMainSettings& s, const QWidget* window) {
    if (window && window == LocalsForm)
        return {&s.LocalsHided, &s.LocalsDocked};
    if (window && window == WatchForm)
        return {&s.WatchHided, &s.WatchDocked};
    if (window && window == MemoryForm)
        return {&s.MemoryHided, &s.MemoryDocked};
    return {&s.ConsoleHided, nullptr};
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
            a.setChecked(!*FlagsOf(settings, windowOf()).Hided);
        };
        action->OnExecute = [this, windowOf, which](TAction& a) {
            TDebugForm* window = windowOf();
            if (!window)
                return;
            if (!*FlagsOf(settings, window).Hided) {
                window->close();
            } else {
                ShowDebugWindow(window);
                // Memory waits for the next stop or Enter in its address box.
                if (which != 2 && links.Debug->HasDebugger())
                    window->Refresh();
            }
            a.setChecked(!*FlagsOf(settings, window).Hided);
        };
    }
    if (TAction* parameters = Action("act_Parameters")) {
        parameters->OnUpdate = [](TAction& a) { a.setEnabled(true); };
        parameters->OnExecute = [this](TAction&) { act_ParametersExecute(); };
    }
}

void TMainForm::ShowDebugWindow(QWidget* window) {
    if (!window)
        return;
    const TDebugWindowFlags flags = FlagsOf(settings, window);
    window->show();
    if (window->isWindow())
        window->raise();
    *flags.Hided = false;
    if (flags.Docked && *flags.Docked)
        OpenDebugWindowPanel();
}

bool TMainForm::DebugWindowHidden(QWidget* window) {
    return *FlagsOf(settings, window).Hided;
}

void TMainForm::HideDebugWindow(QWidget* window) {
    if (links.Debug->HasDebugger())
        *FlagsOf(settings, window).Hided = true;
    if (!DebugPanelWanted())
        PlaceBottomPanels(false);
}

void TMainForm::OpenDebugWindowPanel() {
    if (!links.Debug->HasDebugger())
        return;
    PlaceBottomPanels(true);
}

void TMainForm::DebugSessionStarted() {
    for (QWidget* window :
         {static_cast<QWidget*>(LocalsForm), static_cast<QWidget*>(WatchForm), static_cast<QWidget*>(MemoryForm)})
        if (window && !*FlagsOf(settings, window).Hided)
            ShowDebugWindow(window);
}

void TMainForm::PlaceFloatingDebugWindows() {
    struct TPlace {
        QWidget* window;
        int left, top, width, height;
        bool docked;
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const TPlace& p : {TPlace{LocalsForm, settings.LocalsLeft, settings.LocalsTop, settings.LocalsWidth,
                                   settings.LocalsHeight, settings.LocalsDocked},
                            {WatchForm, settings.WatchLeft, settings.WatchTop, settings.WatchWidth,
                             settings.WatchHeight, settings.WatchDocked},
                            {MemoryForm, settings.MemoryLeft, settings.MemoryTop, settings.MemoryWidth,
                             settings.MemoryHeight, settings.MemoryDocked}}) {
        if (!p.window || p.docked || p.width <= 0 || p.height <= 0)
            continue;
        // Odd settings still leave the window on the screen.
        const int width = std::min(p.width, screen.width());
        const int height = std::min(p.height, screen.height());
        p.window->resize(width, height);
        p.window->move(std::clamp(p.left, screen.left(), screen.right() - width + 1),
                       std::clamp(p.top, screen.top(), screen.bottom() - height + 1));
    }
}

void TMainForm::SaveFloatingDebugWindows() {
    const auto save = [](QWidget* window, bool docked, int32_t& left, int32_t& top, int32_t& width, int32_t& height) {
        if (!window || docked || !window->isWindow())
            return;
        left = window->x();
        top = window->y();
        width = window->width();
        height = window->height();
    };
    save(LocalsForm, settings.LocalsDocked, settings.LocalsLeft, settings.LocalsTop, settings.LocalsWidth,
         settings.LocalsHeight);
    save(WatchForm, settings.WatchDocked, settings.WatchLeft, settings.WatchTop, settings.WatchWidth,
         settings.WatchHeight);
    save(MemoryForm, settings.MemoryDocked, settings.MemoryLeft, settings.MemoryTop, settings.MemoryWidth,
         settings.MemoryHeight);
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

QRect TMainForm::DebugWindowPanelDropRect() const {
    // The panel's width, ending at its bottom edge (where it would end while collapsed), the remembered height.
    const int height = settings.DebugWindowDockHeight > 0 ? settings.DebugWindowDockHeight : 150;
    int bottom = DockColumn->height();
    if (DebugWindowPanel->isVisible())
        bottom = DebugWindowPanel->geometry().bottom() + 1;
    else if (BottomDockPanel->isVisible())
        bottom = BottomDockPanel->geometry().top() - DockColumn->handleWidth();
    const QPoint origin = DockColumn->mapToGlobal(QPoint(0, bottom - height));
    return QRect(origin, QSize(DockColumn->width(), height));
}

void TMainForm::DebugWindowPanelDockDrop(QWidget* window, int index) {
    const TDebugWindowFlags flags = FlagsOf(settings, window);
    if (!window || !flags.Docked)
        return;
    auto* row = static_cast<QBoxLayout*>(DebugWindowPanel->layout());
    if (window->parentWidget() != DebugWindowPanel || window->isWindow())
        window->setParent(DebugWindowPanel, Qt::Widget);
    row->removeWidget(window);
    if (index < 0 || index > row->count())
        index = row->count();
    row->insertWidget(index, window, 1);
    window->show();
    *flags.Docked = true;
    *flags.Hided = false;
    OpenDebugWindowPanel();
}

void TMainForm::DebugWindowPanelUnDock(QWidget* window, QPoint topLeft) {
    const TDebugWindowFlags flags = FlagsOf(settings, window);
    if (!window || !flags.Docked)
        return;
    if (window->parentWidget() == DebugWindowPanel && !window->isWindow()) {
        DebugWindowPanel->layout()->removeWidget(window);
        window->setParent(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    }
    window->move(topLeft);
    window->show();
    *flags.Docked = false;
    if (!DebugPanelWanted())
        PlaceBottomPanels(false);
}

void TMainForm::DebugWindowDrop(QWidget* window, QPoint global) {
    // Over another docked debug window: beside it, on the side the point gives.
    for (QWidget* target :
         {static_cast<QWidget*>(LocalsForm), static_cast<QWidget*>(WatchForm), static_cast<QWidget*>(MemoryForm)}) {
        if (!target || target == window || target->parentWidget() != DebugWindowPanel || !target->isVisible())
            continue;
        const QPoint at = target->mapFromGlobal(global);
        if (!target->rect().contains(at))
            continue;
        TDockRect band;
        const int side = ComputeDockSide(target->width(), target->height(), at.x(), at.y(), band);
        if (side == dsNone)
            break;
        uint8_t& align = target == LocalsForm  ? settings.LocalsAlign
                         : target == WatchForm ? settings.WatchAlign
                                               : settings.MemoryAlign;
        align = static_cast<uint8_t>(side);
        auto* row = static_cast<QBoxLayout*>(DebugWindowPanel->layout());
        row->removeWidget(window);
        const int index = row->indexOf(target);
        DebugWindowPanelDockDrop(window, side == dsLeft || side == dsTop ? index : index + 1);
        return;
    }
    if (DebugWindowPanelDropRect().contains(global))
        DebugWindowPanelDockDrop(window);
    else
        DebugWindowPanelUnDock(window, global);
}

void TMainForm::WireDebugWindowDrag(QWidget* window) {
    auto* caption = window ? window->findChild<QWidget*>("label_Caption") : nullptr;
    if (!caption)
        return;
    auto* watcher = new TDragWatcher(caption);
    auto* band = new QRubberBand(QRubberBand::Rectangle, this);
    watcher->OnDragMove = [this, band](QPoint global) {
        QRect r = DebugWindowPanelDropRect();
        if (!r.contains(global))
            r = QRect(global, QSize(300, 150));
        band->setGeometry(QRect(mapFromGlobal(r.topLeft()), r.size()));
        band->show();
        band->raise();
    };
    watcher->OnDragEnd = [this, window, band](QPoint global) {
        band->hide();
        // Handled after the mouse event: the window may change parent.
        QTimer::singleShot(0, this, [this, window, global] { DebugWindowDrop(window, global); });
    };
}
