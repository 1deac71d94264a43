// The main window's side of the debug windows: the Locals, Watch and Memory commands, the flags that remember
// which of them the user closed, the debug window panel, the Debug tool bar's first placing and the
// Parameters dialog.
#include <algorithm>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QToolBar>

#include "DebugDialogs.h"
#include "DebugLink.h"
#include "DebugWindows.h"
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
    if (DebugTBPlacePending) {
        PlaceDebugToolbar();
        DebugTBPlacePending = false;
    }
    for (QWidget* window :
         {static_cast<QWidget*>(LocalsForm), static_cast<QWidget*>(WatchForm), static_cast<QWidget*>(MemoryForm)})
        if (window && !*FlagsOf(settings, window).Hided)
            ShowDebugWindow(window);
}

void TMainForm::PlaceDebugToolbar() {
    QToolBar* bar = ToolBar("DebugToolBar");
    if (!bar)
        return;
    if (settings.DebugTBDocked || settings.DebugTBDockTop != 0 || settings.DebugTBDockLeft != 0 ||
        (settings.DebugTBLeft == 0 && settings.DebugTBTop == 0)) {
        // Docked: in the tool bar area, in the order the bars were made.
        bar->show();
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
