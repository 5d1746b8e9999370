// The server's side of the watchdog driver against the daemon's real core and socket: the
// start when the signature answers, the box when it does not and the server asks for it,
// the heartbeat bytes and the stop.
#include "server/engine/driver_watchdog.h"

#include <gtest/gtest.h>

#include "tests/driver/korvex_for_tests.h"
#include "tests/server/recording_notices.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using server::MissingDriver;
using testing_support::KorvexForTests;

const std::string kMissingDriverBox =
    "Schwerer Fehler: Watchdog-Dienst korvex nicht erreichbar, Keine Fernbedienung möglich!\n"
    " Programm beendet sich";

class DriverWatchdog : public testing::Test {
protected:
    void SetUp() override {
        setenv("TELVANTA_SYSTEMINI", directory_.file("system.ini").c_str(), 1);
    }
    void TearDown() override { unsetenv("TELVANTA_SYSTEMINI"); }

    std::uint16_t open(KorvexForTests& daemon,
                       MissingDriver missingDriver = MissingDriver::Ignore) {
        return daemon.whileServing(
            [&] { return server::openDriverWatchdog(settings_, notices_, missingDriver); });
    }

    testing_support::TemporaryDirectory directory_;
    testing_support::RecordingNotices notices_;
    platform::ProfileFile settings_{directory_.file("telvanta.ini")};
};

TEST_F(DriverWatchdog, OpeningStartsTheDriverAtItsPort) {
    directory_.write("system.ini", "[KorVex]\r\nIO_SIM=300\r\n");
    KorvexForTests daemon({0x300, 180, 0});
    EXPECT_EQ(open(daemon, MissingDriver::Report), 0x300);
    EXPECT_EQ(daemon.core().controlByte(), 0x01);
    EXPECT_TRUE(daemon.core().timeoutPending());
    EXPECT_TRUE(notices_.boxes.empty());
}

TEST_F(DriverWatchdog, MissingDriverIsReportedOnlyWhenAskedFor) {
    KorvexForTests daemon;
    setenv("TELVANTA_KORVEX_SOCKET", directory_.file("none.sock").c_str(), 1);
    EXPECT_EQ(open(daemon, MissingDriver::Ignore), 0);
    EXPECT_TRUE(notices_.boxes.empty());
    EXPECT_EQ(open(daemon, MissingDriver::Report), 0);
    EXPECT_EQ(notices_.boxes, std::vector<std::string>{kMissingDriverBox});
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
    bool reportedMissing;       // the driver's signature did not answer
};

const NotUsedCase kNotUsedCases[] = {
    {"SwitchedOff", "[Common]\r\nWatchdog=0\r\n", "", true, 0, false},
    {"SwitchedOffByLeadingZero", "[Common]\r\nWatchdog=0 (aus)\r\n", "", true, 0, false},
    {"NoDaemon", "", "", false, 0, true},
    {"SignatureNotAtTheConfiguredPort", "", "[KorVex]\r\nIO_SIM=300\r\n", true, 0, true},
    {"AnotherProgramRunsIt", "", "", true, 0x01, false},
    {"AnotherProgramRunsItDuringCalls", "", "", true, 0x83, false},
};

class DriverWatchdogNotUsed : public DriverWatchdog,
                              public testing::WithParamInterface<NotUsedCase> {};

// Asked to report a missing driver: only a signature that does not answer is one.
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
    EXPECT_EQ(open(daemon, MissingDriver::Report), 0);
    EXPECT_EQ(daemon.core().controlByte(), GetParam().otherProgram);
    EXPECT_EQ(notices_.boxes, GetParam().reportedMissing
                                  ? std::vector<std::string>{kMissingDriverBox}
                                  : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverWatchdogNotUsed, testing::ValuesIn(kNotUsedCases),
                         testing_support::caseName<NotUsedCase>);

}  // namespace
