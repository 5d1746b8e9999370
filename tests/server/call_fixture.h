// A voice server engine on the simulated exchange: the CAPI layer, the channel table and
// the connection control, with a dialogue stand-in that records its events and lets a
// test react to them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/clock.h"
#include "server/capi/capi_binding.h"
#include "server/line/connection_control.h"
#include "tests/server/manual_loop.h"
#include "tests/server/recording_notices.h"
#include "tests/server/simulated_line.h"
#include "tests/support/temporary_directory.h"

namespace testing_support {

// The phase a Connection event reports.
inline server::ConnectionPhase phaseOf(const server::DialogueEvent& event) {
    return static_cast<server::ConnectionPhase>(event.argument);
}

class RecordingDialogue : public server::DialogueEventSink {
public:
    using Reaction = std::function<void(server::ChannelIndex, const server::DialogueEvent&)>;

    void dispatchDialogueEvent(server::ChannelIndex channel,
                               const server::DialogueEvent& event) override {
        events.push_back(event);
        if (reaction) {
            reaction(channel, event);
        }
    }

    // The phases of the Connection events so far.
    std::vector<server::ConnectionPhase> phases() const {
        std::vector<server::ConnectionPhase> result;
        for (const server::DialogueEvent& event : events) {
            if (event.kind == server::DialogueEventKind::Connection) {
                result.push_back(phaseOf(event));
            }
        }
        return result;
    }

    int count(server::DialogueEventKind kind) const {
        int n = 0;
        for (const server::DialogueEvent& event : events) {
            n += event.kind == kind ? 1 : 0;
        }
        return n;
    }

    std::string digits() const {
        std::string result;
        for (const server::DialogueEvent& event : events) {
            if (event.kind == server::DialogueEventKind::Digit) {
                result += static_cast<char>(event.argument);
            }
        }
        return result;
    }

    std::vector<server::DialogueEvent> events;
    Reaction reaction;
};

class RecordingDialLog : public server::DialLogWriter {
public:
    void logDialResult(server::ChannelIndex channel) override { logged.push_back(channel); }
    std::vector<server::ChannelIndex> logged;
};

class CallFixture : public testing::Test {
protected:
    void TearDown() override {
        binding_.stopCapi();
        line_.expectNoProtocolViolations();
    }

    // Starts the exchange and the CAPI layer and waits until it listens.
    void start(const sim::ExchangeConfig& config = {}) {
        ASSERT_TRUE(line_.start(config));
        exchange_ = &line_.exchange();
        ASSERT_TRUE(binding_.startCapi());
        ASSERT_TRUE(line_.eventuallyListening(true));
    }

    int placeIncomingCall(const std::string& from = "0301234567", const std::string& to = "4711") {
        return line_.placeIncomingCall(from, to);
    }

    // Runs the main loop until the condition holds.
    // Ten seconds: the exchange paces audio in real time, and a sanitized build under load
    // needs more than the default to play several blocks.
    bool eventually(const std::function<bool()>& condition) {
        return loop_.runUntil(condition, std::chrono::seconds(10));
    }

    bool phasesReach(server::ConnectionPhase phase) {
        return eventually([&] {
            const std::vector<server::ConnectionPhase> phases = dialogue_.phases();
            return !phases.empty() && phases.back() == phase;
        });
    }

    sim::NetworkCall networkCall(int number) {
        return exchange_->run([number](sim::Exchange& exchange) { return *exchange.call(number); });
    }

    server::ChannelRecord& channel() { return channels_[0]; }

    TemporaryDirectory home_;
    TemporaryDirectory installation_;
    platform::ProfileFile settingsFile_{installation_.file("telvanta.ini")};
    RecordingNotices notices_;
    ManualLoop loop_;
    RecordingDialogue dialogue_;
    RecordingDialLog dialLog_;
    platform::FakeClock clock_;
    server::ChannelTable channels_;
    server::ListenIn listenIn_{notices_};
    SimulatedLine line_{home_.path()};
    sim::ExchangeServer* exchange_ = nullptr;
    // The binding reports to the connection control, which sends through the binding.
    server::CapiBinding binding_{settingsFile_, notices_, loop_, control_};
    server::ConnectionControl control_{channels_, binding_,      dialogue_,
                                       listenIn_, notices_,      dialLog_,
                                       clock_,    settingsFile_, installation_.path()};
};

}  // namespace testing_support
