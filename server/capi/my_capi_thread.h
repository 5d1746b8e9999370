// MyCapiThread: waits for CAPI messages and hands each wake-up to the main thread.
//
//   receive thread                        main thread
//   wait for signal ──wake-up──▶ handOver ─▶ onMessageArrived: fetch one message, route it
//   (blocked until the main thread has handled it, so one wake-up is outstanding at most)
//
// The thread ends when the stop flag is set, when the wait fails, or when it is
// interrupted. A line that has gone away (the CAPI server closed its end) wakes the wait
// without ever delivering a message; after kMaximumEmptyWakeUps such wake-ups in a row the
// thread ends as if the wait had failed, instead of spinning. A thread that ends without
// the stop flag tells the binding that the line is lost (the server's tick then stops CAPI
// and brings it up again when the line returns).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "server/capi/capi_entry_points.h"
#include "server/front/main_thread_loop.h"

namespace server {

class MyCapiThread {
public:
    // onMessageArrived runs on the main thread and tells whether it fetched a message.
    MyCapiThread(const CapiEntryPoints& capi, unsigned applicationId,
                 const std::atomic<bool>& stopFlag, std::atomic<bool>& running,
                 MainThreadLoop& loop, std::function<bool()> onMessageArrived,
                 std::string priority);
    MyCapiThread(const MyCapiThread&) = delete;
    MyCapiThread& operator=(const MyCapiThread&) = delete;
    ~MyCapiThread();

    void start();
    // Wakes a wait that blocks, so that the thread sees the stop flag.
    void interrupt();
    void join();

    static constexpr int kMaximumEmptyWakeUps = 50;

private:
    void run();

    const CapiEntryPoints& capi_;
    unsigned applicationId_;
    const std::atomic<bool>& stopFlag_;
    std::atomic<bool>& running_;
    MainThreadLoop& loop_;
    std::function<bool()> onMessageArrived_;
    std::string priority_;
    std::thread thread_;
};

}  // namespace server
