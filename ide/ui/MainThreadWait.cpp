#include "MainThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

void WaitServing(const std::function<bool()>& done) {
    while (!done()) {
        // Bounded slices so that a done() that turns true without an event (a flag set by a worker) is seen.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!done())
            QThread::msleep(1);
    }
}
