// The real tv_serv in a fresh installation of its own (win.ini, HOME, loopback port) against
// the simulated exchange, with the steps of a call that the end-to-end tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/exchange_server.h"
#include "tests/e2e/server_installation.h"
#include "tests/e2e/tv_serv_process.h"
#include "tests/server/caller_voice.h"
#include "tests/support/temporary_directory.h"

namespace e2e {

using namespace std::chrono_literals;

class TvServFixture : public testing::Test {
protected:
    // A block of the server's audio.
    static constexpr std::size_t kBlock = 2048;

    void SetUp() override {
        writeSettings("ON=1\r\n");
        e2e::writeServerInstallation(installation_);
        std::string error;
        exchange_ = sim::ExchangeServer::start(lineConfig_, 0, error);
        ASSERT_NE(exchange_, nullptr) << error;
        ASSERT_TRUE(exchange_->writeCapiConfiguration(installation_.file("home")));
    }

    void TearDown() override {
        EXPECT_TRUE(exchange_->run([](sim::Exchange& exchange) {
            return exchange.violations().empty();
        })) << "the exchange recorded protocol violations";
    }

    void writeSettings(const std::string& profileKeys) {
        installation_.write(
            "program/telvanta.ini",
            "[Common]\r\nMSNAllProf=Standard\r\n[CAPI]\r\nEigeneMSN=4711\r\n"
            "[Time-Profiles]\r\nStandard=standard\r\n"
            "[CallProfile Standard]\r\nRECON=1\r\nWAITTIMEMAIL=1\r\nWAITTIMENOMAIL=1\r\n"
            "MINRECTIME=2\r\nProtokoll=An\r\n" +
                profileKeys);
    }

    // Starts tv_serv; `extraEnvironment` adds variables (such as a fake clock) or replaces
    // the ones given here (the first of two equal names counts).
    std::unique_ptr<e2e::TvServProcess> startServer(
        const std::vector<std::string>& extraEnvironment = {}) {
        std::vector<std::string> environment = extraEnvironment;
        const std::vector<std::string> standard = e2e::serverEnvironment(installation_);
        environment.insert(environment.end(), standard.begin(), standard.end());
        auto server =
            std::make_unique<e2e::TvServProcess>(environment, installation_.file("tv_serv.log"));
        EXPECT_TRUE(server->running());
        EXPECT_TRUE(until([](const sim::Exchange& exchange) { return exchange.isListening(1); }))
            << "tv_serv did not start listening";
        return server;
    }

    bool until(const std::function<bool(const sim::Exchange&)>& condition,
               std::chrono::milliseconds limit = 10s) {
        return exchange_->waitUntil(condition, limit);
    }

    int call(const std::string& from = "0301234567", std::uint16_t cip = 1) {
        return callTo("4711", from, cip);
    }

    int callTo(const std::string& to, const std::string& from, std::uint16_t cip = 1) {
        sim::IncomingCall offered;
        offered.from = from;
        offered.to = to;
        offered.cip = cip;
        std::string error;
        const int number = exchange_->run(
            [&](sim::Exchange& exchange) { return exchange.placeCall(offered, error); });
        EXPECT_GT(number, 0) << error;
        return number;
    }

    sim::CallState state(int number) {
        return exchange_->run(
            [&](sim::Exchange& exchange) { return exchange.call(number)->state; });
    }

    bool received(int number, const std::string& message) {
        return exchange_->run([&](sim::Exchange& exchange) {
            const auto& messages = exchange.call(number)->messages;
            return std::find(messages.begin(), messages.end(), message) != messages.end();
        });
    }

    // Waits until the start announcement (one block unless told) and the start tone (one
    // block) have reached the caller: the recording runs from then on.
    bool untilRecording(int number, std::size_t announcementBlocks = 1) {
        return until([number, announcementBlocks](const sim::Exchange& exchange) {
            return exchange.call(number)->receivedAudio.size() >=
                       (announcementBlocks + 1) * kBlock &&
                   exchange.call(number)->unconfirmedRequests == 0;
        });
    }

    bool untilRinging(int number) {
        return until([number](const sim::Exchange& exchange) {
            return exchange.call(number)->state == sim::CallState::Alerting;
        });
    }

    // The announcement has begun to reach the caller.
    bool untilHearing(int number) {
        return until([number](const sim::Exchange& exchange) {
            return !exchange.call(number)->receivedAudio.empty();
        });
    }

    // The caller speaks; the line plays it in real time. (A line that plays in real time
    // never falls silent, so the caller hangs up once the voice is through, not when the
    // line has nothing more to play.)
    void speak(int number, double seconds) {
        ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
            return exchange.playAudio(number, testing_support::callerVoice(seconds)).ok;
        }));
        ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
            return exchange.call(number)->pendingAudio.empty();
        }));
    }

    void speakAndHangUp(int number, double seconds) {
        ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
            return exchange.playAudio(number, testing_support::callerVoice(seconds)).ok &&
                   exchange.hangUpAfterAudio(number, 0x3490).ok;
        }));
        ASSERT_TRUE(until([&](const sim::Exchange& exchange) {
            return exchange.call(number)->state == sim::CallState::Cleared;
        }));
    }

    std::string log(const std::string& name) const { return installation_.read("work/" + name); }

    bool outputHolds(const std::string& text, std::chrono::milliseconds limit) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (installation_.read("tv_serv.log").find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Waits for a log file to hold some text (the server writes it after the call is cleared).
    bool logHolds(const std::string& name, const std::string& text) const {
        for (int i = 0; i < 300; ++i) {
            if (log(name).find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    testing_support::TemporaryDirectory installation_;
    sim::ExchangeConfig lineConfig_;
    std::unique_ptr<sim::ExchangeServer> exchange_;
};

}  // namespace e2e
