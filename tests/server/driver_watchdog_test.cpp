// The server's side of the watchdog driver against the daemon's real core and socket: the
// start when the signature answers, the heartbeat bytes and the stop.
#include "server/engine/driver_watchdog.h"

#include <gtest/gtest.h>

#include "tests/driver/korvex_for_tests.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::KorvexForTests;

class DriverWatchdog : public testing::Test {
protected:
    void SetUp() override {
        setenv("TELVANTA_SYSTEMINI", directory_.file("system.ini").c_str(), 1);
    }
    void TearDown() override { unsetenv("TELVANTA_SYSTEMINI"); }

    std::uint16_t open(KorvexForTests& daemon) {
        return daemon.whileServing([this] { return server::openDriverWatchdog(settings_); });
    }

    testing_support::TemporaryDirectory directory_;
    platform::ProfileFile settings_{directory_.file("telvanta.ini")};
};

TEST_F(DriverWatchdog, OpeningStartsTheDriverAtItsPort) {
    directory_.write("system.ini", "[KorVex]\r\nIO_SIM=300\r\n");
    KorvexForTests daemon({0x300, 180, 0});
    EXPECT_EQ(open(daemon), 0x300);
    EXPECT_EQ(daemon.core().controlByte(), 0x01);
    EXPECT_TRUE(daemon.core().timeoutPending());
}

TEST_F(DriverWatchdog, HeartbeatTellsWhetherCallsAreActiveAndStopEndsIt) {
    KorvexForTests daemon;
    const std::uint16_t port = open(daemon);
    ASSERT_EQ(port, 0x63E);
    daemon.elapseSeconds(5);
    daemon.whileServing([port] { server::driverHeartbeat(port, 1); });
    EXPECT_EQ(daemon.core().controlByte(), 0x83);
    EXPECT_EQ(daemon.core().heartbeatCount(), 0u);
    daemon.elapseSeconds(5);
    daemon.whileServing([port] { server::driverHeartbeat(port, 0); });
    EXPECT_EQ(daemon.core().controlByte(), 0x03);
    EXPECT_EQ(daemon.core().heartbeatCount(), 0u);
    daemon.whileServing([port] { server::stopDriverWatchdog(port); });
    EXPECT_EQ(daemon.core().controlByte(), 0x00);
    daemon.elapseSeconds(300);
    EXPECT_TRUE(daemon.keys().empty());
    EXPECT_EQ(daemon.restarts(), 0);
}

TEST_F(DriverWatchdog, PortZeroTouchesNothing) {
    KorvexForTests daemon;
    daemon.core().writePort(0x63F, 0x81);
    server::driverHeartbeat(0, 1);
    server::stopDriverWatchdog(0);
    EXPECT_EQ(daemon.core().controlByte(), 0x81);
}

struct NotUsedCase {
    const char* name;
    const char* settings;   // telvanta.ini
    const char* systemIni;  // system.ini
    bool daemonRuns;
    std::uint8_t otherProgram;  // control byte written by another program, 0 for none
};

const NotUsedCase kNotUsedCases[] = {
    {"SwitchedOff", "[Common]\r\nWatchdog=0\r\n", "", true, 0},
    {"SwitchedOffByLeadingZero", "[Common]\r\nWatchdog=0 (aus)\r\n", "", true, 0},
    {"NoDaemon", "", "", false, 0},
    {"SignatureNotAtTheConfiguredPort", "", "[KorVex]\r\nIO_SIM=300\r\n", true, 0},
    {"AnotherProgramRunsIt", "", "", true, 0x01},
    {"AnotherProgramRunsItDuringCalls", "", "", true, 0x83},
};

class DriverWatchdogNotUsed : public DriverWatchdog,
                              public testing::WithParamInterface<NotUsedCase> {};

TEST_P(DriverWatchdogNotUsed, OpeningGivesZeroAndLeavesTheDriverAlone) {
    directory_.write("telvanta.ini", GetParam().settings);
    directory_.write("system.ini", GetParam().systemIni);
    KorvexForTests daemon;
    if (GetParam().otherProgram != 0) {
        daemon.core().writePort(0x63F, GetParam().otherProgram);
    }
    if (!GetParam().daemonRuns) {
        setenv("TELVANTA_KORVEX_SOCKET", directory_.file("none.sock").c_str(), 1);
    }
    EXPECT_EQ(open(daemon), 0);
    EXPECT_EQ(daemon.core().controlByte(), GetParam().otherProgram);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverWatchdogNotUsed, testing::ValuesIn(kNotUsedCases),
                         testing_support::caseName<NotUsedCase>);

}  // namespace
