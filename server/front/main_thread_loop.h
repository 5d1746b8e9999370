// The main thread's loop as the engine sees it: the one place where work from the CAPI
// receive thread enters the main thread.
//
// In the programs this is the Qt event loop; tests drive a plain loop by hand.
#pragma once

#include <functional>

namespace server {

class MainThreadLoop {
public:
    virtual ~MainThreadLoop() = default;

    // Called from another thread: runs the task on the main thread and returns once it
    // has run. Returns false without running it when the loop accepts no more work.
    virtual bool handOver(const std::function<void()>& task) = 0;

    // Called on the main thread while it waits for another thread: runs the hand-overs
    // that wait, so that the other thread can finish.
    virtual void runWaitingHandOvers() = 0;
};

}  // namespace server
