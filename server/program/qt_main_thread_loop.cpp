// Blocking queued calls into the main thread.
#include "qt_main_thread_loop.h"

#include <QCoreApplication>
#include <QThread>

namespace server {

QtMainThreadLoop::QtMainThreadLoop(QObject* parent) : QObject(parent) {}

bool QtMainThreadLoop::handOver(const std::function<void()>& task) {
    if (!open_) {
        return false;
    }
    if (QThread::currentThread() == thread()) {
        task();
        return true;
    }
    return QMetaObject::invokeMethod(
        this, [&task] { task(); }, Qt::BlockingQueuedConnection);
}

void QtMainThreadLoop::runWaitingHandOvers() {
    QCoreApplication::sendPostedEvents(this);
}

}  // namespace server
