#include "ToolBar.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

QToolBar* AddActionToolBar(QMainWindow* window, const QString& name, const QString& title,
                           const std::vector<QAction*>& actions) {
    auto* bar = new QToolBar(title, window);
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
