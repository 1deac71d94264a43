/*
 * Builds tool bars from lists of actions, ties a command to a bar's visibility, and draws menu bar
 * buttons without their arrow.
 */
#include "ToolBar.h"

#include <QAction>
#include <QMainWindow>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>

#include "CommandRegistry.h"

QToolBar* AddActionToolBar(QMainWindow* window, const QString& name, const QString& title,
                           const std::vector<QAction*>& actions) {
    auto* bar = new QToolBar(title, window);
    // QMainWindow tells its tool bars apart by object name when it saves and restores their
    // layout.
    bar->setObjectName(name);
    bar->setIconSize(QSize(16, 16));
    for (QAction* a : actions) {
        if (a)
            bar->addAction(a);
        else
            bar->addSeparator();
    }
    window->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

TMenuBarButton::TMenuBarButton(QWidget* parent) : QToolButton(parent) {
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
}

void TMenuBarButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Changes only this paint's copy of the option; the button keeps its menu.
    option.features &= ~(QStyleOptionToolButton::Menu | QStyleOptionToolButton::HasMenu);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

TAction& BindBarToggle(TCommandRegistry& commands, std::string_view command, QWidget& bar) {
    // Both callbacks hold bar by reference, so it must live as long as they can be called.
    TAction& action = commands.BindAction(
        command,
        [&bar](TAction& act) {
            // isHidden is asked instead of isVisible, as a bar inside a window that is not on
            // screen is invisible without being hidden.
            bar.setVisible(bar.isHidden());
            act.setChecked(!bar.isHidden());
        },
        [&bar](TAction& act) {
            act.setEnabled(true);
            act.setChecked(!bar.isHidden());
        });
    action.setCheckable(true);
    return action;
}
