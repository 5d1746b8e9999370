// SIGUSR2 with a handler that does nothing, sent to one thread.
#include "thread_interruption.h"

#include <pthread.h>
#include <signal.h>

#include <mutex>

namespace platform {
namespace {

constexpr int kInterruptSignal = SIGUSR2;

void installHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(kInterruptSignal, &action, nullptr);
    });
}

}  // namespace

void interruptThread(std::thread& thread) {
    installHandler();
    if (thread.joinable()) {
        pthread_kill(thread.native_handle(), kInterruptSignal);
    }
}

}  // namespace platform
