// The whole voice server engine on the simulated exchange: CAPI layer, connection control,
// caller dialogue, message store and logs, in a private installation with a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "common/settings/installation_paths.h"
#include "names/names_context.h"
#include "platform/clock.h"
#include "server/engine/server_engine.h"
#include "tests/server/manual_loop.h"
#include "tests/server/recording_notices.h"
#include "tests/server/simulated_line.h"
#include "tests/support/temporary_directory.h"

namespace testing_support {

class QuietReport : public server::CallReport, public server::ServerJobs {
public:
    bool reportsCallsHere() const override { return false; }
    void bringServerWindowToFront() override {}
    void showPopup(std::string_view, std::string_view, std::string_view) override {}
    void createNotifications(int) override { ++notificationRuns; }
    void settleCallBackJob(int, bool) override {}
    bool runCallBackJobs() override {
        ++callBackChecks;
        return callBackWork;
    }
    void runJobs() override { ++jobRuns; }
    int notificationRuns = 0;
    int callBackChecks = 0;
    bool callBackWork = false;
    int jobRuns = 0;
};

// The program around the engine, as far as the tests look at it.
class RecordingProgram : public server::ProgramControl {
public:
    void capiStarted() override { ++starts; }
    void ticked() override { ++ticks; }
    void removeTrayIcon() override { trayRemoved = true; }
    void endProgram(int code) override { exitCode = code; }
    int starts = 0;
    int ticks = 0;
    bool trayRemoved = false;
    std::optional<int> exitCode;
};

class EngineFixture : public testing::Test {
protected:
    void SetUp() override {
        setenv("TELVANTA_AUDIO_DEVICE", "null", 1);
        setenv("TELVANTA_WININI", installation_.file("win.ini").c_str(), 1);
        setenv("TELVANTA_PROGDIR", installation_.path().c_str(), 1);
        installation_.write("telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\n"
                            "[CAPI]\r\nEigeneMSN=4711\r\n"
                            "[Time-Profiles]\r\nStandard=standard\r\n"
                            "[Call-Profiles]\r\nStandard=1\r\n"
                            "[CallProfile Standard]\r\nON=1\r\nRECON=1\r\nWAITTIMEMAIL=2\r\n"
                            "WAITTIMENOMAIL=2\r\nMINRECTIME=2\r\nRECTIME=60\r\nProtokoll=An\r\n");
        installation_.write("standard.ini",
                            "[MODO]\r\n00:00-24:00=Standard\r\n"
                            "[SA]\r\n00:00-24:00=Standard\r\n"
                            "[SO]\r\n00:00-24:00=Standard\r\n");
        // A start announcement of one block.
        installation_.write("start.pcm", "PCMa?????" + std::string(2048, '\x55'));
        const settings::InstallationPaths paths = settings::locateInstallation();
        names::initializeNames(paths.programDirectory, paths.workingDirectory, paths.helpDirectory,
                               paths.settingsFile);
        names::setNamesClock(&clock_);
        engine_ = std::make_unique<server::ServerEngine>(paths, clock_, loop_, notices_, report_,
                                                         report_, program_);
    }

    void TearDown() override {
        if (engine_) {
            engine_->stop();
        }
        line_.expectNoProtocolViolations();
        names::setNamesClock(nullptr);
        unsetenv("TELVANTA_PROGDIR");
    }

    void start(const sim::ExchangeConfig& config = {}) {
        ASSERT_TRUE(line_.start(config));
        ASSERT_TRUE(engine_->start());
        ASSERT_TRUE(line_.eventuallyListening(true));
    }

    int placeIncomingCall(const std::string& from = "0301234567", const std::string& to = "4711") {
        return line_.placeIncomingCall(from, to);
    }

    // Runs the main loop, with the server tick once per simulated second, until the
    // condition holds.
    bool eventually(const std::function<bool()>& condition, int seconds = 30) {
        for (int tick = 0; tick < seconds * 10; ++tick) {
            if (loop_.runUntil(condition, std::chrono::milliseconds(10))) {
                return true;
            }
            clock_.advance(std::chrono::milliseconds(100));
            if (tick % 10 == 9) {
                engine_->control().onTick();
            }
        }
        return condition();
    }

    template <typename Work>
    auto onExchange(Work work) {
        return line_.exchange().run(work);
    }

    server::ServerEngine& engine() { return *engine_; }
    server::ChannelRecord& channel() { return engine_->channels()[0]; }
    std::string log(const std::string& name) const { return installation_.read(name); }

    TemporaryDirectory home_;
    TemporaryDirectory installation_;
    SimulatedLine line_{home_.path()};
    RecordingNotices notices_;
    ManualLoop loop_;
    platform::FakeClock clock_;
    QuietReport report_;
    RecordingProgram program_;
    std::unique_ptr<server::ServerEngine> engine_;
};

}  // namespace testing_support
