// The main-thread loop of the programs: hand-overs become blocking queued calls into the
// Qt event loop of the thread that created the loop object.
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

private:
    std::atomic<bool> open_{true};
};

}  // namespace server
