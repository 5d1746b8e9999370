// The whole voice server engine on the simulated exchange: CAPI layer, connection control,
// caller dialogue, message store and logs, in a private installation with a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "names/names_context.h"
#include "names/phone_book.h"
#include "platform/clock.h"
#include "server/call_profile_lookup.h"
#include "server/caller_dialogue.h"
#include "server/capi_binding.h"
#include "server/connection_control.h"
#include "server/message_store.h"
#include "server/server_logs.h"
#include "tests/server/manual_loop.h"
#include "tests/server/recording_notices.h"
#include "tests/server/simulated_line.h"
#include "tests/support/temporary_directory.h"

namespace testing_support {

class QuietReport : public server::CallReport, public server::CallEndJobs {
public:
    bool reportsCallsHere() const override { return false; }
    void bringServerWindowToFront() override {}
    void showPopup(std::string_view, std::string_view, std::string_view) override {}
    void announceOnLan(std::string_view) override {}
    void createNotifications(int) override { ++notificationRuns; }
    void settleCallBackJob(int, bool) override {}
    int notificationRuns = 0;
};

class EngineFixture : public testing::Test {
protected:
    void SetUp() override {
        setenv("TELVANTA_AUDIO_DEVICE", "null", 1);
        setenv("TELVANTA_WININI", installation_.file("win.ini").c_str(), 1);
        names::initializeNames(installation_.path(), installation_.path(), installation_.path(),
                               installation_.file("telvanta.ini"));
        names::setNamesClock(&clock_);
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
        store_.createDirectories();
    }

    void TearDown() override {
        binding_.stopCapi();
        line_.expectNoProtocolViolations();
        names::setNamesClock(nullptr);
    }

    void start(const sim::ExchangeConfig& config = {}) {
        ASSERT_TRUE(line_.start(config));
        ASSERT_TRUE(binding_.startCapi());
        ASSERT_TRUE(line_.eventuallyListening(true));
    }

    int placeIncomingCall(const std::string& from = "0301234567", const std::string& to = "4711") {
        sim::IncomingCall call;
        call.from = from;
        call.to = to;
        std::string error;
        const int number = line_.exchange().run(
            [&](sim::Exchange& exchange) { return exchange.placeCall(call, error); });
        EXPECT_GT(number, 0) << error;
        return number;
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
                control_.onTick();
            }
        }
        return condition();
    }

    template <typename Work>
    auto onExchange(Work work) {
        return line_.exchange().run(work);
    }

    server::ChannelRecord& channel() { return channels_[0]; }
    std::string log(const std::string& name) const { return installation_.read(name); }

    TemporaryDirectory home_;
    TemporaryDirectory installation_;
    SimulatedLine line_{home_.path()};
    platform::ProfileFile settingsFile_{installation_.file("telvanta.ini")};
    RecordingNotices notices_;
    ManualLoop loop_;
    platform::FakeClock clock_;
    server::ChannelTable channels_;
    server::ListenIn listenIn_{notices_};
    QuietReport report_;
    names::PhoneBook phoneBook_{installation_.file("telbook.dat")};
    server::ServerLogs logs_{{installation_.path(), "4711", 1, 5},
                             channels_,
                             clock_,
                             settingsFile_,
                             platform::ProfileFile(installation_.file("win.ini")),
                             phoneBook_,
                             report_,
                             report_,
                             listenIn_};
    server::MessageStore store_{installation_.path(), settingsFile_, notices_};
    server::CallProfileLookup profiles_{installation_.path(), installation_.path(), settingsFile_};
    server::CallerDialogue dialogue_{server::DialogueServices{
        channels_, control_, logs_, store_, profiles_, listenIn_, notices_, report_, clock_,
        settingsFile_, installation_.path(), installation_.path()}};
    server::CapiBinding binding_{settingsFile_, notices_, loop_, control_};
    server::ConnectionControl control_{channels_, binding_,      dialogue_,
                                       listenIn_, notices_,      logs_,
                                       clock_,    settingsFile_, installation_.path()};
};

}  // namespace testing_support
