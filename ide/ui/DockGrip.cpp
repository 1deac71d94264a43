/*
 * Builds the caption strip and turns raw mouse events into drag callbacks. A left press only
 * records its position; the first move far enough away starts the drag, and later moves and the
 * release are then reported. Escape ends a running drag through OnDragCancel instead of OnDragEnd.
 * The strip moves nothing itself.
 */
#include "DockGrip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

TDockGrip::TDockGrip(QWidget* parent) : QWidget(parent) {
    setObjectName("label_Caption");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(200, 210, 225));
    setPalette(pal);
    setCursor(Qt::SizeAllCursor);
    setFocusPolicy(Qt::ClickFocus); // Escape cancels a drag
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 1, 1);
    row->setSpacing(2);
    label = new QLabel(this);
    row->addWidget(label, 1);
    closeButton = new QToolButton(this);
    closeButton->setObjectName("btn_Close");
    closeButton->setText(QString::fromUtf8("×"));
    closeButton->setAutoRaise(true);
    closeButton->setFixedSize(16, 16);
    closeButton->setCursor(Qt::ArrowCursor);
    closeButton->hide();
    row->addWidget(closeButton);
    connect(closeButton, &QToolButton::clicked, this, [this] {
        if (OnCloseClick)
            OnCloseClick();
    });
}

void TDockGrip::SetCaption(const QString& caption) {
    label->setText(caption);
}

QString TDockGrip::Caption() const {
    return label->text();
}

void TDockGrip::SetCloseVisible(bool visible) {
    closeButton->setVisible(visible);
}

void TDockGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressed = true;
    dragging = false;
    pressPos = event->globalPosition().toPoint();
}

void TDockGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed)
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (!dragging) {
        // Keeps a slightly shaky click from becoming a drag. With a drag distance of 10, a move by
        // (6, 3) adds up to 9 and is ignored, while (6, 4) starts the drag.
        if ((global - pressPos).manhattanLength() < QApplication::startDragDistance())
            return;
        dragging = true;
        // Without the focus keyPressEvent would not get the Escape key.
        setFocus(Qt::MouseFocusReason);
        if (OnDragStart)
            // Taken relative to the window or host the strip belongs to, which is what moves, docked or not.
            OnDragStart(pressPos, pressPos - parentWidget()->mapToGlobal(QPoint(0, 0)));
    }
    if (OnDragMove)
        OnDragMove(global);
}

void TDockGrip::mouseReleaseEvent(QMouseEvent* event) {
    // Remembered before the reset, so that a plain click reports no drag end.
    const bool wasDragging = dragging;
    pressed = false;
    dragging = false;
    if (wasDragging && OnDragEnd)
        OnDragEnd(event->globalPosition().toPoint());
}

void TDockGrip::keyPressEvent(QKeyEvent* event) {
    if (dragging && event->key() == Qt::Key_Escape) {
        // With pressed cleared as well, moves with the button still held cannot start a new drag,
        // and the later release reports nothing.
        pressed = false;
        dragging = false;
        if (OnDragCancel)
            OnDragCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}
