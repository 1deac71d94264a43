#include "MainThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

void WaitServing(const std::function<bool()>& done) {
    while (!done()) {
        // Bounded slices so that a done() that turns true without an event (a flag set by a worker) is seen.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!done())
            QThread::msleep(1);
    }
}

void WaitForThread(std::thread& thread, const std::function<bool()>& finished) {
    if (!thread.joinable())
        return;
    WaitServing(finished);
    thread.join();
}

void SynchronizedCall(const std::function<void()>& call) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->thread() == QThread::currentThread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(
        app, [&call] { call(); }, Qt::BlockingQueuedConnection);
}
