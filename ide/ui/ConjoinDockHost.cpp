/*
 * Builds the conjoin host's window around one horizontal splitter and leaves closing to the owner,
 * to whom a close attempt is passed on as OnCloseRequest.
 */
#include "ConjoinDockHost.h"

#include <QCloseEvent>
#include <QSplitter>
#include <QVBoxLayout>

TConjoinDockHost::TConjoinDockHost(int id, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), id(id) {
    setObjectName("ConjoinDockHost");
    setWindowTitle("ConjoinDockHost");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tiles = new QSplitter(Qt::Horizontal, this);
    tiles->setObjectName("Tiles");
    tiles->setChildrenCollapsible(false);
    tiles->setHandleWidth(3);
    column->addWidget(tiles);
}

void TConjoinDockHost::closeEvent(QCloseEvent* event) {
    // Accepting would hide the window without the layout knowing.
    event->ignore();
    if (OnCloseRequest)
        OnCloseRequest();
}
