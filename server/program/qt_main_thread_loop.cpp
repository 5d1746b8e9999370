// Hand-overs into the main thread as posted events.
#include "qt_main_thread_loop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <condition_variable>
#include <mutex>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace server {
namespace {

// Qt's queue that carries an event to the main thread is not seen by ThreadSanitizer; these
// tell it the order the queue gives (nothing in other builds).
void releaseToMainThread([[maybe_unused]] void* address) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(address);
#endif
}

void acquireOnMainThread([[maybe_unused]] void* address) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(address);
#endif
}

// What the handing thread waits on; it lives on that thread's stack until the task has run
// or the event was dropped without being delivered (the receiver went away).
struct PendingHandOver {
    explicit PendingHandOver(const std::function<void()>& work) : task(work) {}

    const std::function<void()>& task;
    std::mutex mutex;
    std::condition_variable settled;
    bool done = false;
    bool ran = false;
};

const QEvent::Type kHandOverEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class HandOverEvent final : public QEvent {
public:
    explicit HandOverEvent(PendingHandOver& pending) : QEvent(kHandOverEvent), pending_(pending) {
        // The event and the task were made on the handing thread.
        releaseToMainThread(this);
    }
    ~HandOverEvent() override {
        acquireOnMainThread(this);
        const std::lock_guard lock(pending_.mutex);
        pending_.done = true;
        pending_.settled.notify_one();
    }

    void run() {
        pending_.task();
        const std::lock_guard lock(pending_.mutex);
        pending_.ran = true;
    }

private:
    PendingHandOver& pending_;
};

}  // namespace

QtMainThreadLoop::QtMainThreadLoop(QObject* parent) : QObject(parent) {}

bool QtMainThreadLoop::handOver(const std::function<void()>& task) {
    if (!open_) {
        return false;
    }
    if (QThread::currentThread() == thread()) {
        task();
        return true;
    }
    PendingHandOver pending{task};
    QCoreApplication::postEvent(this, new HandOverEvent(pending));
    std::unique_lock lock(pending.mutex);
    pending.settled.wait(lock, [&] { return pending.done; });
    return pending.ran;
}

void QtMainThreadLoop::runWaitingHandOvers() {
    QCoreApplication::sendPostedEvents(this);
}

bool QtMainThreadLoop::event(QEvent* event) {
    acquireOnMainThread(event);
    if (event->type() != kHandOverEvent) {
        return QObject::event(event);
    }
    static_cast<HandOverEvent*>(event)->run();
    return true;
}

}  // namespace server
