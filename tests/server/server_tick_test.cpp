// The server's one-second tick against the simulated exchange: the first tick starts the
// server, the slow pass comes every eleventh tick, and with no call it runs the idle
// maintenance (message counter, software update, automatic restart); with the watchdog
// daemon running, every tick is its heartbeat.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "platform/profile_file.h"
#include "platform/simulated_ports.h"
#include "platform/window_presence.h"
#include "tests/driver/korvex_for_tests.h"
#include "tests/server/engine_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/udp_listener.h"

namespace {

using testing_support::EngineFixture;

class ServerTick : public EngineFixture {
protected:
    // The windows asked to close before an update are looked for in a private directory,
    // and a restart of the computer only runs a harmless command.
    void SetUp() override {
        EngineFixture::SetUp();
        setenv("XDG_RUNTIME_DIR", home_.path().c_str(), 1);
        setenv("TELVANTA_RESTART_COMMAND", "true", 1);
    }
    void TearDown() override {
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("TELVANTA_NETBIOS_TARGET");
        EngineFixture::TearDown();
    }

    void setSetting(const char* key, const char* value) {
        ASSERT_TRUE(platform::ProfileFile(installation_.file("telvanta.ini"))
                        .writeString("Common", key, value));
    }

    void startByFirstTick() {
        ASSERT_TRUE(line_.start({}));
        engine().timerTick();
        ASSERT_TRUE(engine().ready());
        ASSERT_TRUE(line_.eventuallyListening(true));
    }

    // Ticks until the next slow pass has run.
    void runToSlowPass() {
        for (int tick = 0; tick < server::ServerEngine::kSlowPassEvery; ++tick) {
            clock_.advance(std::chrono::seconds(1));
            engine().timerTick();
        }
    }

    // The update arrives in "SWUPDATE" (any case) with its program: 31 bytes in all.
    void installUpdateProgram() {
        ASSERT_EQ(mkdir(installation_.file("SWUPDATE").c_str(), 0755), 0);
        installation_.write("SWUPDATE/swupdate", "#!/bin/sh\necho \"$1\" > \"$0.ran\"\n");
        ASSERT_EQ(chmod(installation_.file("SWUPDATE/swupdate").c_str(), 0755), 0);
    }
};

TEST_F(ServerTick, FirstTickStartsTheServerAndWritesTheStartLog) {
    setSetting("StartLog", installation_.file("start.log").c_str());
    startByFirstTick();
    EXPECT_EQ(program_.starts, 1);
    EXPECT_EQ(program_.ticks, 1);
    EXPECT_EQ(log("start.log"), "05.01.2026 12:00:00 TV_SERV gestartet\r\n");
    engine().timerTick();
    EXPECT_EQ(program_.starts, 1);
}

TEST_F(ServerTick, StartLogBeginningWithZeroIsNotWritten) {
    setSetting("StartLog", "0");
    startByFirstTick();
    EXPECT_FALSE(std::filesystem::exists(installation_.file("0")));
}

// "HearEnable" arms listen-in at the start as the window ticks its box: anything that does
// not begin with '0'.
struct HearEnableCase {
    const char* name;
    const char* value;  // nullptr: missing
    int listenMode;
};

const HearEnableCase kHearEnableCases[] = {
    {"missing", nullptr, server::kListenInOff}, {"zero", "0", server::kListenInOff},
    {"zero_first", "00", server::kListenInOff}, {"one", "1", server::kListenInNoChannel},
    {"two", "2", server::kListenInNoChannel},   {"other_text", "ja", server::kListenInNoChannel},
};

class HearEnable : public ServerTick, public testing::WithParamInterface<HearEnableCase> {};

TEST_P(HearEnable, ArmsListenInAtTheStart) {
    if (GetParam().value != nullptr) {
        setSetting("HearEnable", GetParam().value);
    }
    startByFirstTick();
    EXPECT_EQ(engine().listenIn().listenChannel(), GetParam().listenMode);
}

INSTANTIATE_TEST_SUITE_P(Values, HearEnable, testing::ValuesIn(kHearEnableCases),
                         testing_support::caseName<HearEnableCase>);

TEST_F(ServerTick, FailedStartEndsTheProgramWithMinusOne) {
    engine().timerTick();  // no exchange: CAPI is not installed
    EXPECT_EQ(program_.exitCode, -1);
    EXPECT_FALSE(engine().ready());
    EXPECT_EQ(program_.starts, 0);
    ASSERT_FALSE(notices_.boxes.empty());
}

TEST_F(ServerTick, SlowPassComesEveryEleventhTick) {
    startByFirstTick();  // tick 1
    for (int tick = 2; tick <= 10; ++tick) {
        engine().timerTick();
    }
    EXPECT_EQ(report_.jobRuns, 0);
    EXPECT_EQ(notices_.messageCounter, "");
    engine().timerTick();
    EXPECT_EQ(report_.jobRuns, 1);
    EXPECT_EQ(notices_.messageCounter, "AB:0");
    EXPECT_EQ(report_.callBackChecks, 11);
    runToSlowPass();
    EXPECT_EQ(report_.jobRuns, 2);
}

TEST_F(ServerTick, APinLockoutStaysInTheStatusTextWhileItLasts) {
    const std::int64_t now = platform::toEpochSeconds(clock_.localTime());
    installation_.write("pinsperre.ini",
                        "[Alle Anrufer]\r\nGesperrtBis=" + std::to_string(now + 600) + "\r\n");
    startByFirstTick();
    runToSlowPass();
    ASSERT_FALSE(notices_.statusTexts.empty());
    EXPECT_TRUE(notices_.statusTexts.back().starts_with("PIN-Sperre für alle Anrufer bis "))
        << notices_.statusTexts.back();
    clock_.advance(std::chrono::minutes(10));
    runToSlowPass();
    EXPECT_EQ(notices_.statusTexts.back(), "");
}

TEST_F(ServerTick, CallBackWorkPostponesTheSlowPass) {
    startByFirstTick();
    report_.callBackWork = true;
    runToSlowPass();
    EXPECT_EQ(report_.jobRuns, 0);
    report_.callBackWork = false;
    runToSlowPass();
    EXPECT_EQ(report_.jobRuns, 1);
}

TEST_F(ServerTick, CallInProgressSkipsCallBackJobsAndIdleMaintenance) {
    setSetting("AutoBoot", "1");
    startByFirstTick();
    clock_.advance(std::chrono::minutes(2));  // the restart is due
    placeIncomingCall();
    ASSERT_TRUE(eventually(
        [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }));
    const int checksBefore = report_.callBackChecks;
    runToSlowPass();
    EXPECT_EQ(report_.callBackChecks, checksBefore);
    EXPECT_GE(report_.jobRuns, 1);
    EXPECT_FALSE(program_.exitCode.has_value());
    EXPECT_EQ(notices_.messageCounter, "");
}

// The fake computer has been up for an hour when the server starts: the limit counts from
// the server's start all the same.
TEST_F(ServerTick, AutomaticRestartAfterTheConfiguredRunningTimeOfTheServer) {
    setSetting("AutoBoot", "2");
    startByFirstTick();
    runToSlowPass();
    EXPECT_FALSE(program_.exitCode.has_value());
    clock_.advance(std::chrono::minutes(2));
    runToSlowPass();
    EXPECT_EQ(program_.exitCode, 0);
    EXPECT_TRUE(program_.trayRemoved);
    EXPECT_TRUE(line_.eventuallyListening(false));
}

TEST_F(ServerTick, AutoBootOfZeroOrLessNeverRestarts) {
    setSetting("AutoDel", "1");  // the nightly clean-up would take the slow passes
    startByFirstTick();
    clock_.advance(std::chrono::days(60));
    for (const char* minutes : {"0", "-1"}) {
        setSetting("AutoBoot", minutes);
        runToSlowPass();
        EXPECT_FALSE(program_.exitCode.has_value()) << minutes;
    }
    EXPECT_TRUE(notices_.boxes.empty());
}

TEST_F(ServerTick, FailedRestartIsReportedAndTheServerCarriesOn) {
    setenv("TELVANTA_RESTART_COMMAND", "false", 1);
    setSetting("AutoBoot", "1");
    startByFirstTick();
    clock_.advance(std::chrono::minutes(1));
    runToSlowPass();
    EXPECT_FALSE(program_.exitCode.has_value());
    EXPECT_EQ(notices_.boxes, std::vector<std::string>{"false failed: Exit Error"});
    EXPECT_TRUE(line_.eventuallyListening(true));
    runToSlowPass();  // not tried again
    EXPECT_EQ(notices_.boxes.size(), 1u);
}

TEST_F(ServerTick, StableUpdateFolderStartsTheUpdateAndEndsTheServer) {
    setSetting("UpdateDelay", "5");
    installUpdateProgram();
    auto otherProgram = platform::WindowTitleSocket::listen("Telvanta - Protokolle");
    auto server = platform::WindowTitleSocket::listen("Telvanta - VoiceServer");
    ASSERT_TRUE(otherProgram && server);
    testing_support::UdpListener workstation;
    setenv("TELVANTA_NETBIOS_TARGET", workstation.address().c_str(), 1);
    installation_.write("win.ini", "[Telvanta]\r\nNetBios=pc1\r\n");
    startByFirstTick();
    runToSlowPass();
    EXPECT_EQ(notices_.statusTexts.back(), "Update: 31 Byte");
    EXPECT_FALSE(program_.exitCode.has_value());
    runToSlowPass();
    EXPECT_EQ(program_.exitCode, 0);
    EXPECT_TRUE(program_.trayRemoved);
    EXPECT_TRUE(line_.eventuallyListening(false));
    EXPECT_EQ(otherProgram->takeRequests(),
              std::vector<platform::WindowRequest>{platform::WindowRequest::Close});
    EXPECT_TRUE(server->takeRequests().empty());
    for (const char* text : {"sAPC1:Neustart des Telvanta-Servers ok",
                             "sAPC1:Telvanta: Update wird eingespielt...."}) {
        const auto datagram = workstation.receive();
        ASSERT_TRUE(datagram.has_value()) << text;
        EXPECT_EQ(testing_support::datagramUserData(*datagram), text);
    }
    // The shell creates the file before it writes the line: wait for the whole line.
    const std::string ran = installation_.file("SWUPDATE/swupdate.ran");
    for (int wait = 0; wait < 500 && !(std::filesystem::exists(ran) &&
                                       installation_.read("SWUPDATE/swupdate.ran").ends_with('\n'));
         ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(installation_.read("SWUPDATE/swupdate.ran"), installation_.path() + "tv_serv\n");
}

TEST_F(ServerTick, UpdateWithoutItsProgramIsReported) {
    setSetting("UpdateDelay", "5");
    installation_.write("SWUPDATE/tv_serv", "new");
    startByFirstTick();
    runToSlowPass();
    runToSlowPass();
    EXPECT_FALSE(program_.exitCode.has_value());
    EXPECT_EQ(notices_.statusTexts.back(), "SWUPDATE.EXE konnte nicht gestartet werden");
}

// A host that has run for 50 days when the server starts, longer than the default limit of
// 69000 minutes (about 48 days).
class ServerTickOnALongRunningHost : public ServerTick {
protected:
    void SetUp() override {
        clock_.advance(std::chrono::days(50));
        ServerTick::SetUp();
        setSetting("AutoDel", "1");  // the nightly clean-up would take the slow passes
    }
};

TEST_F(ServerTickOnALongRunningHost, IsRestartedOnlyAfterTheServerHasRunTheDefaultLimit) {
    startByFirstTick();
    runToSlowPass();
    EXPECT_FALSE(program_.exitCode.has_value()) << "not restarted seconds after the start";
    EXPECT_TRUE(notices_.boxes.empty());
    clock_.advance(std::chrono::minutes(69000 - 1));
    runToSlowPass();
    EXPECT_FALSE(program_.exitCode.has_value());
    clock_.advance(std::chrono::minutes(1));
    runToSlowPass();
    EXPECT_EQ(program_.exitCode, 0);
}

// The watchdog daemon serves on its own thread from before the engine is built; its state
// is looked at while it stands still.
class ServerTickWithWatchdog : public ServerTick {
protected:
    void SetUp() override {
        daemon_.startServing();
        ServerTick::SetUp();
    }

    std::uint8_t controlByte() {
        daemon_.stopServing();
        const std::uint8_t value = daemon_.core().controlByte();
        daemon_.startServing();
        return value;
    }

    testing_support::KorvexForTests daemon_;
};

TEST_F(ServerTickWithWatchdog, WatchdogActiveAndTwoDigitMessageCounter) {
    EXPECT_EQ(engine().driverPort(), 0x63E);
    startByFirstTick();
    EXPECT_NE(std::find(notices_.statusTexts.begin(), notices_.statusTexts.end(), "Watchdog aktiv"),
              notices_.statusTexts.end());
    runToSlowPass();
    EXPECT_EQ(notices_.messageCounter, "AB:00");
}

TEST_F(ServerTickWithWatchdog, EveryTickBeatsWithTheShortLimitDuringCalls) {
    EXPECT_EQ(controlByte(), 0x01);
    startByFirstTick();
    EXPECT_EQ(controlByte(), 0x03);
    placeIncomingCall();
    ASSERT_TRUE(eventually(
        [&] { return channel().connectionPhase == server::ConnectionPhase::VoiceActive; }));
    engine().timerTick();
    EXPECT_EQ(controlByte(), 0x83);
}

TEST_F(ServerTickWithWatchdog, EndOfTheServerStopsTheDriver) {
    startByFirstTick();
    engine_.reset();
    EXPECT_EQ(controlByte(), 0x00);
}

TEST_F(ServerTickWithWatchdog, UpdateGivesTheDriverUpForTheNewServer) {
    setSetting("UpdateDelay", "5");
    installUpdateProgram();
    startByFirstTick();
    runToSlowPass();
    runToSlowPass();
    ASSERT_EQ(program_.exitCode, 0);
    EXPECT_EQ(controlByte(), 0x00);
    // The new server finds the driver free; the old one does not stop it again when it ends.
    daemon_.stopServing();
    daemon_.whileServing([] { platform::writePortByte(0x63F, 0x01); });
    daemon_.startServing();
    engine_.reset();
    EXPECT_EQ(controlByte(), 0x01);
}

TEST_F(ServerTickWithWatchdog, UpdateProgramThatDoesNotStartLeavesTheDriverRunning) {
    setSetting("UpdateDelay", "5");
    installation_.write("SWUPDATE/swupdate", "not a program");  // not executable
    startByFirstTick();
    runToSlowPass();
    const std::string failed = "SWUPDATE.EXE konnte nicht gestartet werden";
    for (int tick = 0;
         tick < 2 * server::ServerEngine::kSlowPassEvery && notices_.statusTexts.back() != failed;
         ++tick) {
        clock_.advance(std::chrono::seconds(1));
        engine().timerTick();
    }
    ASSERT_EQ(notices_.statusTexts.back(), failed);
    EXPECT_FALSE(program_.exitCode.has_value());
    // Stopped for the update program and started again: the tick's last byte is the start,
    // after its heartbeat.
    EXPECT_EQ(controlByte(), 0x01);
    EXPECT_EQ(engine().driverPort(), 0x63E);
}

}  // namespace
