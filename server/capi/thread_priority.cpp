// Niceness and real-time scheduling of one thread.
#include "thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace server {
namespace {

void setNiceness(int niceness) {
    // On Linux the niceness of a thread is set through its thread id.
    [[maybe_unused]] const int ignored =
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceness);
}

void setTimeCritical() {
    sched_param parameter{};
    parameter.sched_priority = sched_get_priority_min(SCHED_RR);
    [[maybe_unused]] const int ignored =
        pthread_setschedparam(pthread_self(), SCHED_RR, &parameter);
}

}  // namespace

void applyThreadPriority(std::string_view name) {
    if (name == "Normal") {
        setNiceness(0);
    } else if (name == "AboveNormal") {
        setNiceness(-5);
    } else if (name == "Highest") {
        setNiceness(-10);
    } else if (name == "TimeCritical") {
        setTimeCritical();
    }
}

}  // namespace server
