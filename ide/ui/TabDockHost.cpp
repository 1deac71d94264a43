/*
 * Builds the tab host's window as a column of a drag grip above a page control, and passes page
 * changes and close attempts on to whoever set the callbacks. It takes no decision about them
 * itself.
 */
#include "TabDockHost.h"

#include <QCloseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "DockGrip.h"

TTabDockHost::TTabDockHost(int id, QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), id(id) {
    setObjectName("TabDockHost");
    setWindowTitle("TabDockHost");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    grip = new TDockGrip(this);
    column->addWidget(grip);
    pages = new QTabWidget(this);
    pages->setObjectName("PageControl1");
    pages->setTabPosition(QTabWidget::South);
    // Narrow side panels: every tab stays in view, its text shortened if need be.
    pages->setUsesScrollButtons(false);
    pages->setElideMode(Qt::ElideRight);
    column->addWidget(pages, 1);
    // Qt reports index -1 when the last page has gone, so OnPageChanged must cope with it.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (OnPageChanged)
            OnPageChanged(index);
    });
}

void TTabDockHost::SetCaption(const QString& caption) {
    setWindowTitle(caption);
}

void TTabDockHost::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open; OnCloseRequest decides what happens.
    event->ignore();
    if (OnCloseRequest)
        OnCloseRequest();
}
