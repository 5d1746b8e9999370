// The receive thread's loop and its interruption by a signal.
#include "my_capi_thread.h"

#include "platform/thread_interruption.h"
#include "server/capi/thread_priority.h"

namespace server {

MyCapiThread::MyCapiThread(const CapiEntryPoints& capi, unsigned applicationId,
                           const std::atomic<bool>& stopFlag, std::atomic<bool>& running,
                           MainThreadLoop& loop, std::function<bool()> onMessageArrived,
                           std::string priority)
    : capi_(capi),
      applicationId_(applicationId),
      stopFlag_(stopFlag),
      running_(running),
      loop_(loop),
      onMessageArrived_(std::move(onMessageArrived)),
      priority_(std::move(priority)) {}

// Blocks until run() has returned, so the thread never outlives the references it holds; without
// the stop flag set, this waits for the CAPI wait to end.
MyCapiThread::~MyCapiThread() {
    join();
}

void MyCapiThread::start() {
    // Set before the thread exists, so interrupt() works even before run() has started.
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void MyCapiThread::interrupt() {
    if (thread_.joinable() && running_) {
        platform::interruptThread(thread_);
    }
}

void MyCapiThread::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void MyCapiThread::run() {
    running_ = true;
    applyThreadPriority(priority_);
    int emptyWakeUps = 0;
    for (;;) {
        if (stopFlag_) {
            break;
        }
        // The flag is checked again after the wait, because an interrupt ends the wait only so
        // that the loop notices the stop.
        if (capi_.waitForSignal(applicationId_) != 0 || stopFlag_) {
            break;
        }
        bool fetched = false;
        loop_.handOver([&] { fetched = onMessageArrived_(); });
        // Any fetched message resets the count; only kMaximumEmptyWakeUps empty wake-ups in a row
        // end the loop.
        emptyWakeUps = fetched ? 0 : emptyWakeUps + 1;
        if (emptyWakeUps >= kMaximumEmptyWakeUps) {
            break;
        }
    }
    running_ = false;
}

}  // namespace server
