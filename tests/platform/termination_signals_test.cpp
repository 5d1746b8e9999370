// SIGTERM and SIGINT become a readable descriptor while installed and get their previous
// handling back afterwards; an interrupted thread leaves its blocking call.
#include "platform/termination_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/thread_interruption.h"

namespace {

// The zero timeout makes poll report the current state without waiting.
bool readable(int descriptor) {
    pollfd watch{descriptor, POLLIN, 0};
    return poll(&watch, 1, 0) == 1 && (watch.revents & POLLIN) != 0;
}

// Incremented by the handler installed in ThePreviousHandlingReturnsAfterwards. It is atomic
// because a signal handler changes it.
std::atomic<int> previousHandlerCalls{0};

// Reading the descriptor through wait consumes the pending signal, so the descriptor stops being
// readable until the next raise.
TEST(TerminationSignals, EachSignalWakesTheDescriptorWithItsNumber) {
    const std::unique_ptr<platform::TerminationSignals> signals =
        platform::TerminationSignals::install();
    ASSERT_NE(signals, nullptr);
    EXPECT_FALSE(readable(signals->descriptor()));

    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(readable(signals->descriptor()));
    EXPECT_EQ(signals->wait(), SIGTERM);
    EXPECT_FALSE(readable(signals->descriptor()));

    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_EQ(signals->wait(), SIGINT);
}

// While the TerminationSignals object lives, a raised SIGTERM must not reach the counting handler,
// so the count stays 0. After the object is destroyed at the closing brace, the next raise must
// reach it exactly once. The original disposition is restored at the end.
TEST(TerminationSignals, ThePreviousHandlingReturnsAfterwards) {
    struct sigaction counting {};
    counting.sa_handler = [](int) { ++previousHandlerCalls; };
    sigemptyset(&counting.sa_mask);
    struct sigaction original {};
    ASSERT_EQ(sigaction(SIGTERM, &counting, &original), 0);

    {
        const std::unique_ptr<platform::TerminationSignals> signals =
            platform::TerminationSignals::install();
        ASSERT_NE(signals, nullptr);
        ASSERT_EQ(raise(SIGTERM), 0);
        EXPECT_EQ(previousHandlerCalls.load(), 0);
    }
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(previousHandlerCalls.load(), 1);
    sigaction(SIGTERM, &original, nullptr);
}

// Without ignoreBrokenPipe, this write would raise SIGPIPE and end the test process. errno is
// cleared first so that a stale EPIPE cannot make the check pass.
TEST(BrokenPipe, AWriteToAClosedPipeFailsInsteadOfEndingTheProcess) {
    platform::ignoreBrokenPipe();
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    errno = 0;
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
}

// result and error are written by the reader and read here only after join, which orders the
// accesses. finished is atomic because the loop polls it while the reader runs.
TEST(ThreadInterruption, ABlockedReadReturnsWithEintr) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    std::atomic<bool> finished{false};
    ssize_t result = 0;
    int error = 0;
    std::thread reader([&] {
        char byte = 0;
        result = read(ends[0], &byte, 1);
        error = errno;
        finished = true;
    });
    // The signal may come before the read blocks; it is sent again until the read returns.
    while (!finished) {
        platform::interruptThread(reader);
        std::this_thread::yield();
    }
    reader.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, EINTR);
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
