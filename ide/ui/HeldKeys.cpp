#include "HeldKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

THeldKeys::THeldKeys(QWidget* window) : window(window) {
    // The keys are taken where the display delivers them, at the window, before any of its controls sees them.
    QCoreApplication::instance()->installEventFilter(this);
}

THeldKeys::~THeldKeys() = default;

void THeldKeys::Release() {
    if (!holding)
        return;
    holding = false;
    QCoreApplication::instance()->removeEventFilter(this);
    std::vector<std::unique_ptr<QKeyEvent>> held = std::move(keys);
    QWindow* target = window->windowHandle();
    if (!target)
        return;
    for (const auto& key : held)
        QCoreApplication::sendEvent(target, key.get());
}

bool THeldKeys::eventFilter(QObject* watched, QEvent* event) {
    if (holding && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        watched == window->windowHandle()) {
        keys.emplace_back(static_cast<QKeyEvent*>(event)->clone());
        return true;
    }
    return false;
}
