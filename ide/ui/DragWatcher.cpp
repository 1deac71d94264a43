/*
 * An event filter on the handle follows the left button from press to release and reports a drag
 * once the pointer has gone far enough. A press that never gets that far calls neither callback
 * and stays an ordinary click.
 */
#include "DragWatcher.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// The handle is also the parent, so it deletes the watcher with itself.
TDragWatcher::TDragWatcher(QWidget* handle) : QObject(handle) {
    handle->installEventFilter(this);
}

bool TDragWatcher::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            pressed = true;
            dragging = false;
            pressPos = e->globalPosition().toPoint();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint global = e->globalPosition().toPoint();
        if (pressed && !dragging && (global - pressPos).manhattanLength() >= QApplication::startDragDistance())
            dragging = true;
        // The move that crosses the distance is already reported.
        if (dragging && OnDragMove)
            OnDragMove(global);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const bool ended = dragging;
        // The state is cleared before the callback runs, so a new press handled during it starts
        // afresh.
        pressed = dragging = false;
        if (ended && OnDragEnd) {
            OnDragEnd(e->globalPosition().toPoint());
            // The release that ends a drag is kept from the handle; presses and moves still reach
            // it.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
