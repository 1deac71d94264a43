#include "MainThreadWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

void WaitServing(const std::function<bool()>& done, const std::function<void(int ms)>& idle) {
    while (!done()) {
        // Bounded slices so that a done() that turns true without an event (a flag set by a worker) is seen.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done())
            break;
        if (idle)
            idle(1);
        else
            QThread::msleep(1);
    }
}
