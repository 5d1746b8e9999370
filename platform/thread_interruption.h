// Interrupting a thread that is blocked in a system call (a wait for the next CAPI
// message), so that the call returns with EINTR and the thread can see that it is to stop.
#pragma once

#include <thread>

namespace platform {

// Sends the thread the interruption signal; its handler (installed with the first call)
// does nothing and has no SA_RESTART, so a blocked call returns instead of resuming. A call that
// has not blocked yet is not interrupted: callers repeat or check a stop flag before blocking.
void interruptThread(std::thread& thread);

}  // namespace platform
