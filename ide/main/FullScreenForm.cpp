/*
 * Builds a small tool window with one button, and sends both the button click and the Escape key
 * through one handler that runs the owner's callback and then hides the window.
 */
#include "FullScreenForm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolButton>

TFullScreenForm::TFullScreenForm(const QString& name, const QString& caption, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) {
    setObjectName(name);
    setWindowTitle(caption.isEmpty() ? QString("Full Screen") : caption);
    btn_ExitFullScreen = new QToolButton(this);
    btn_ExitFullScreen->setObjectName("btn_ExitFullScreen");
    btn_ExitFullScreen->setAutoRaise(true);
    btn_ExitFullScreen->setGeometry(0, 0, 24, 24);
    btn_ExitFullScreen->setText(QString::fromUtf8("⤢"));
    btn_ExitFullScreen->setToolTip("Exit Full Screen");
    connect(btn_ExitFullScreen, &QToolButton::clicked, this, &TFullScreenForm::btn_ExitFullScreenClick);
    resize(30, 24);
}

void TFullScreenForm::btn_ExitFullScreenClick() {
    // Calling an empty std::function throws, so an unset callback is skipped and the window just
    // hides.
    if (OnExitFullScreen)
        OnExitFullScreen();
    hide();
}

void TFullScreenForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        btn_ExitFullScreenClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFullScreenForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event stops Qt from closing the widget, so hide() has to take it off the
    // screen.
    event->ignore();
    hide();
}
