// Hand-overs from another thread into the Qt main thread.
#include "server/program/qt_main_thread_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>

namespace {

class QtLoop : public testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
};

TEST_F(QtLoop, HandOverRunsOnTheMainThreadAndWaitsForIt) {
    server::QtMainThreadLoop loop;
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> returned{false};
    std::thread other([&] {
        const bool accepted = loop.handOver([&] {
            ranOnMain = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
        EXPECT_TRUE(accepted);
        returned = true;
    });
    // The main thread keeps waiting work going, as the stop of CAPI does.
    while (!returned) {
        loop.runWaitingHandOvers();
        QThread::msleep(1);
    }
    other.join();
    EXPECT_TRUE(ranOnMain);
}

TEST_F(QtLoop, HandOverWhoseEventIsDroppedReturnsWithoutRunning) {
    server::QtMainThreadLoop loop;
    std::atomic<bool> ran{false};
    std::atomic<bool> returned{false};
    bool accepted = true;
    std::thread other([&] {
        accepted = loop.handOver([&] { ran = true; });
        returned = true;
    });
    // The receiver going away drops its waiting events; the handing thread must not wait on.
    while (!returned) {
        QCoreApplication::removePostedEvents(&loop);
        QThread::msleep(1);
    }
    other.join();
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(ran);
}

TEST_F(QtLoop, ClosedLoopRefusesWork) {
    server::QtMainThreadLoop loop;
    loop.close();
    bool ran = false;
    std::thread([&] { EXPECT_FALSE(loop.handOver([&] { ran = true; })); }).join();
    EXPECT_FALSE(ran);
}

TEST_F(QtLoop, HandOverFromTheMainThreadRunsAtOnce) {
    server::QtMainThreadLoop loop;
    bool ran = false;
    EXPECT_TRUE(loop.handOver([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

}  // namespace
