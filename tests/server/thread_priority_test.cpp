// Priority names of the receive thread.
#include "server/capi/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

namespace {

int ownNiceness() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

TEST(ThreadPriority, UnknownNameLeavesThePriority) {
    std::thread([] {
        ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 3), 0);
        server::applyThreadPriority("Lowest");
        EXPECT_EQ(ownNiceness(), 3);
        server::applyThreadPriority("normal");  // names compare exactly
        EXPECT_EQ(ownNiceness(), 3);
    }).join();
}

TEST(ThreadPriority, NamesMapToNiceness) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "raising a priority needs the privilege";
    }
    std::thread([] {
        server::applyThreadPriority("AboveNormal");
        EXPECT_EQ(ownNiceness(), -5);
        server::applyThreadPriority("Highest");
        EXPECT_EQ(ownNiceness(), -10);
        server::applyThreadPriority("Normal");
        EXPECT_EQ(ownNiceness(), 0);
        server::applyThreadPriority("TimeCritical");
        int policy = 0;
        sched_param parameter{};
        ASSERT_EQ(pthread_getschedparam(pthread_self(), &policy, &parameter), 0);
        EXPECT_EQ(policy, SCHED_RR);
    }).join();
}

}  // namespace
