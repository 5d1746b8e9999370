// The main-thread loop of the programs: hand-overs become events in the Qt event loop of the
// thread that created the loop object, and the handing thread waits until the task has run.
//
// The waiting uses the standard library's mutex and condition variable rather than Qt's
// blocking queued call: Qt's own synchronisation is invisible to ThreadSanitizer, which
// would then report the task's data as shared without order (`make tsan`).
#pragma once

#include <QObject>
#include <atomic>

#include "server/front/main_thread_loop.h"

namespace server {

class QtMainThreadLoop final : public QObject, public MainThreadLoop {
    Q_OBJECT

public:
    explicit QtMainThreadLoop(QObject* parent = nullptr);

    bool handOver(const std::function<void()>& task) override;
    void runWaitingHandOvers() override;

    // After this no hand-over is accepted any more (the window is going away).
    void close() { open_ = false; }

protected:
    bool event(QEvent* event) override;

private:
    std::atomic<bool> open_{true};
};

}  // namespace server
