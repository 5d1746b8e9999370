// The serial keep-alive: the port of "WatchCom" on a pseudo-terminal, the 55h bytes of each
// second, and the second skipped while the port's queue is full.
#include "server/engine/serial_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/case_name.h"
#include "tests/support/pseudo_terminal.h"
#include "tests/support/temporary_directory.h"

namespace {

class SerialWatch : public testing::Test {
protected:
    void setWatchCom(const std::string& name) {
        line_.directory().write("win.ini", "[Telvanta]\r\nWatchCom=" + name + "\r\n");
    }

    testing_support::PseudoTerminal line_{1};
    platform::ProfileFile winIni_{line_.directory().file("win.ini")};
};

TEST_F(SerialWatch, EverySecondBringsFifteenHundredBytes55h) {
    setWatchCom("com2");
    const auto line = server::openSerialWatch(winIni_);
    ASSERT_NE(line, nullptr);
    server::serialHeartbeat(line.get());
    EXPECT_EQ(line_.readFromLine(1500), std::string(1500, '\x55'));
    server::serialHeartbeat(line.get());
    EXPECT_EQ(line_.readFromLine(1500), std::string(1500, '\x55'));
}

struct NoWatchCase {
    const char* name;
    const char* watchCom;
};

const NoWatchCase kNoWatchCases[] = {
    {"Empty", ""},
    {"PrinterPort", "LPT2"},
    {"PortWithoutDevice", "COM3"},
    {"NotAPortName", "2"},
};

class SerialWatchNone : public SerialWatch, public testing::WithParamInterface<NoWatchCase> {};

TEST_P(SerialWatchNone, NoPortIsOpened) {
    setWatchCom(GetParam().watchCom);
    EXPECT_EQ(server::openSerialWatch(winIni_), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Names, SerialWatchNone, testing::ValuesIn(kNoWatchCases),
                         testing_support::caseName<NoWatchCase>);

// A pseudo-terminal always reports an empty queue, so the full one is a line of the test's.
class QueuedLine final : public platform::SerialLine {
public:
    std::size_t queuedOutput() const override { return queued; }
    void send(std::string_view bytes) override { sent += bytes; }
    std::size_t queued = 0;
    std::string sent;
};

TEST(SerialHeartbeat, FullQueueSkipsTheSecond) {
    QueuedLine line;
    line.queued = 1024;
    server::serialHeartbeat(&line);
    EXPECT_EQ(line.sent, "");
    line.queued = 1023;
    server::serialHeartbeat(&line);
    EXPECT_EQ(line.sent, std::string(1500, '\x55'));
    server::serialHeartbeat(nullptr);  // no port: nothing to do, nothing breaks
}

}  // namespace
