// The life of calls on the simulated exchange: incoming, outgoing, cleared by either side.
#include "server/line/connection_control.h"

#include <gtest/gtest.h>

#include "tests/server/call_fixture.h"

namespace {

using server::DialogueEvent;
using server::DialogueEventKind;
using Phase = server::ConnectionPhase;
using testing_support::CallFixture;
using testing_support::phaseOf;

// Adds to CallFixture only a helper that sets how the dialogue reacts to connection events; the
// tests call start() before they place or take calls.
class ConnectionControlTest : public CallFixture {
protected:
    // The dialogue stand-in takes every incoming call at once.
    void acceptEveryCall() {
        // The activeSide test keeps this from answering a call the server placed itself: an
        // outgoing call also reports CallIndicated first, and there activeSide is already true.
        dialogue_.reaction = [this](server::ChannelIndex channel, const DialogueEvent& event) {
            if (event.kind == DialogueEventKind::Connection &&
                phaseOf(event) == server::ConnectionPhase::CallIndicated &&
                !channels_[channel].activeSide) {
                control_.acceptCall(channel);
            }
        };
    }
};

// The network places the call and the dialogue accepts it at CallIndicated. The test then checks
// the channel fields filled during setup, lets the network clear the call, and checks that the
// channel is freed.
TEST_F(ConnectionControlTest, IncomingCallRunsThroughEveryPhaseAndIsFreed) {
    start();
    acceptEveryCall();
    const int call = placeIncomingCall();
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::VoiceActive));
    EXPECT_EQ(channel().cipValue, 1u);
    EXPECT_EQ(channel().controller, 1u);
    EXPECT_NE(channel().ncci, server::kNoIdentifier);
    // The converter passed here returns the digits unchanged, so the comparison sees the raw
    // calling number held in the channel record.
    EXPECT_EQ(server::callerNumberText(channel().callingNumber,
                                       [](std::string_view n) { return std::string(n); }),
              "0301234567");

    // exchange_->run executes the lambda on the exchange's side and hands back its result; the
    // call is cleared from the network with cause 0x3490.
    ASSERT_TRUE(exchange_->run(
        [call](sim::Exchange& exchange) { return exchange.hangUp(call, 0x3490).ok; }));
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::Cleared));
    // Because the network cleared the call, no ...ClearedOnRequest phase appears: the voice
    // connection drops back to CallActive and then straight to Cleared.
    EXPECT_EQ(dialogue_.phases(),
              (std::vector<Phase>{Phase::CallIndicated, Phase::CallActive, Phase::VoiceSetUp,
                                  Phase::VoiceActive, Phase::CallActive, Phase::Cleared}));
    EXPECT_FALSE(channel().inUse);
    // The channel keeps the cause the network sent when clearing.
    EXPECT_EQ(channel().reason, 0x3490u);
    EXPECT_GE(notices_.rowRefreshes, 2);
}

// The dialogue only alerts and never accepts, so the caller's hang-up arrives while the network
// call is still Alerting.
TEST_F(ConnectionControlTest, CallerHangingUpDuringTheRingDelayFreesTheChannel) {
    start();
    dialogue_.reaction = [this](server::ChannelIndex channel, const DialogueEvent& event) {
        if (event.kind == DialogueEventKind::Connection &&
            phaseOf(event) == server::ConnectionPhase::CallIndicated) {
            control_.alertCall(channel);
        }
    };
    const int call = placeIncomingCall();
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::CallIndicated));
    // eventually() polls until the condition holds or gives up, because the exchange moves the
    // call to Alerting on its own schedule.
    ASSERT_TRUE(eventually([&] { return networkCall(call).state == sim::CallState::Alerting; }));
    ASSERT_TRUE(exchange_->run(
        [call](sim::Exchange& exchange) { return exchange.hangUp(call, 0x3490).ok; }));
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::Cleared));
    // Without an accept, the call goes straight from CallIndicated to Cleared.
    EXPECT_EQ(dialogue_.phases(), (std::vector<Phase>{Phase::CallIndicated, Phase::Cleared}));
    EXPECT_FALSE(channel().inUse);
}

// Unlike the network-cleared case above, a server hang-up goes through VoiceClearedOnRequest and
// CallClearedOnRequest before Cleared, and the network call ends as Cleared too.
TEST_F(ConnectionControlTest, ServerClearsAnActiveCall) {
    start();
    acceptEveryCall();
    const int call = placeIncomingCall();
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::VoiceActive));
    // Channel 0 is the one the incoming call was given.
    control_.hangUp(0);
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::Cleared));
    EXPECT_EQ(dialogue_.phases(),
              (std::vector<Phase>{Phase::CallIndicated, Phase::CallActive, Phase::VoiceSetUp,
                                  Phase::VoiceActive, Phase::VoiceClearedOnRequest,
                                  Phase::CallActive, Phase::CallClearedOnRequest, Phase::Cleared}));
    EXPECT_TRUE(eventually([&] { return networkCall(call).state == sim::CallState::Cleared; }));
}

// ignoreCall at CallIndicated ends the call without an answer; the channel is freed and the
// network call is cleared.
TEST_F(ConnectionControlTest, IgnoredCallEndsAndIsFreed) {
    start();
    dialogue_.reaction = [this](server::ChannelIndex channel, const DialogueEvent& event) {
        if (event.kind == DialogueEventKind::Connection &&
            phaseOf(event) == server::ConnectionPhase::CallIndicated) {
            control_.ignoreCall(channel);
        }
    };
    const int call = placeIncomingCall();
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::Cleared));
    EXPECT_EQ(dialogue_.phases(), (std::vector<Phase>{Phase::CallIndicated, Phase::Cleared}));
    EXPECT_FALSE(channel().inUse);
    EXPECT_TRUE(eventually([&] { return networkCall(call).state == sim::CallState::Cleared; }));
}

// One row of the server hang-up table: the phase at which the dialogue hangs up and the phases the
// dialogue must see first, in order.
struct HangUpCase {
    const char* name;
    Phase phase;  // the dialogue hangs up when this phase is reached
    // Only a prefix of the recorded phases. The recording may be longer, as the call_active row
    // shows: there only the first two phases are fixed.
    std::vector<Phase> phases;
};

// From phase 4 the voice connection the network already offered may still come up before
// the clearing arrives, so only the start and the end of that sequence are fixed.
const HangUpCase kHangUpCases[] = {
    {"while_ringing",
     server::ConnectionPhase::CallIndicated,
     {Phase::CallIndicated, Phase::CallClearedOnRequest, Phase::Cleared}},
    {"call_active", server::ConnectionPhase::CallActive, {Phase::CallIndicated, Phase::CallActive}},
    {"voice_active",
     server::ConnectionPhase::VoiceActive,
     {Phase::CallIndicated, Phase::CallActive, Phase::VoiceSetUp, Phase::VoiceActive,
      Phase::VoiceClearedOnRequest, Phase::CallActive, Phase::CallClearedOnRequest,
      Phase::Cleared}},
};

// Parameterised over kHangUpCases; it uses CallFixture directly, so it writes its own dialogue
// reaction.
class ServerHangUp : public CallFixture, public testing::WithParamInterface<HangUpCase> {};

TEST_P(ServerHangUp, ClearsTheCallFromEachPhase) {
    const HangUpCase& c = GetParam();
    start();
    // The reaction holds c by reference; this is sound because GetParam() returns a row of the
    // static table.
    dialogue_.reaction = [this, &c](server::ChannelIndex channel, const DialogueEvent& event) {
        if (event.kind != DialogueEventKind::Connection) {
            return;
        }
        // hangUp runs only while activeSide is false. CallActive can come a second time after the
        // voice connection clears, and without this test it would trigger a second hang-up.
        if (phaseOf(event) == c.phase && !channels_[channel].activeSide) {
            control_.hangUp(channel);
        } else if (phaseOf(event) == server::ConnectionPhase::CallIndicated) {
            control_.acceptCall(channel);
        }
    };
    const int call = placeIncomingCall();
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::Cleared));
    const std::vector<Phase> phases = dialogue_.phases();
    // The size check comes first so that std::equal cannot read past the end of the recorded
    // phases.
    ASSERT_GE(phases.size(), c.phases.size());
    EXPECT_TRUE(std::equal(c.phases.begin(), c.phases.end(), phases.begin()));
    // Whatever the dialogue saw after the fixed prefix, a server-side clearing must have reported
    // CallClearedOnRequest.
    EXPECT_NE(
        std::find(phases.begin(), phases.end(), server::ConnectionPhase::CallClearedOnRequest),
        phases.end());
    EXPECT_FALSE(channel().inUse);
    EXPECT_TRUE(eventually([&] { return networkCall(call).state == sim::CallState::Cleared; }));
}

// The row name becomes the test name, for example
// ServerHangUp.ClearsTheCallFromEachPhase/while_ringing.
INSTANTIATE_TEST_SUITE_P(Phases, ServerHangUp, testing::ValuesIn(kHangUpCases),
                         [](const testing::TestParamInfo<HangUpCase>& row) {
                             return std::string(row.param.name);
                         });

// The phase is forced directly in the channel record. hangUp must not mark the own side active
// when nothing is left to clear, whereas in the CallLimit test activeSide becomes true once the
// server clears a live call.
TEST_F(ConnectionControlTest, HangUpInPhasesWithoutAConnectionSendsNothing) {
    start();
    for (const Phase phase : {Phase::Cleared, Phase::CallClearedOnRequest}) {
        channel().connectionPhase = phase;
        channel().activeSide = false;
        control_.hangUp(0);
        EXPECT_FALSE(channel().activeSide) << "phase " << static_cast<int>(phase);
    }
}

// While the first call is at VoiceActive, a second caller is cleared by the network side, and the
// dialogue's phase list still holds only the first call's four phases.
TEST_F(ConnectionControlTest, SecondCallWhileBusyIsRejectedAndNeverReachesTheDialogue) {
    start();
    acceptEveryCall();
    placeIncomingCall();
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::VoiceActive));
    const int second = placeIncomingCall("0401111111");
    EXPECT_TRUE(eventually([&] { return networkCall(second).state == sim::CallState::Cleared; }));
    EXPECT_EQ(dialogue_.phases(), (std::vector<Phase>{Phase::CallIndicated, Phase::CallActive,
                                                      Phase::VoiceSetUp, Phase::VoiceActive}));
}

TEST_F(ConnectionControlTest, OutgoingCallIsPlacedWithOwnNumberAndReachesVoice) {
    // The own number and CLIR are written to the settings file before start(); the calling number
    // of the placed call is then checked against CLIR.
    ASSERT_TRUE(settingsFile_.writeString("CAPI", "EigeneMSN", "4711"));
    ASSERT_TRUE(settingsFile_.writeString("Common", "CLIR", "1"));
    start();
    server::ChannelIndex placed = -1;
    // placeCall returns 0 on success and puts the new channel index into placed. The number "030 /
    // 123-456" is kept as digits only, "030123456", in the channel and at the exchange.
    ASSERT_EQ(control_.placeCall(placed, "030 / 123-456", server::CallPlacement::NewChannel), 0u);
    ASSERT_EQ(placed, 0);
    EXPECT_EQ(channel().dialledNumber, "030123456");
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::VoiceActive));
    EXPECT_EQ(dialogue_.phases(), (std::vector<Phase>{Phase::CallIndicated, Phase::CallActive,
                                                      Phase::VoiceSetUp, Phase::VoiceActive}));
    // A call the server placed has activeSide set, which is what keeps acceptEveryCall's reaction
    // from answering it.
    EXPECT_TRUE(channel().activeSide);
    const auto calling = channel().callingNumber.content();
    ASSERT_GE(calling.size(), 2u);
    EXPECT_EQ(calling[1], 0xA0) << "CLIR restricts the presentation";
    // The exchange saw exactly one dialled number, already stripped of spaces, slash and dash.
    EXPECT_EQ(exchange_->run([](sim::Exchange& exchange) { return exchange.dialledNumbers(); }),
              std::vector<std::string>{"030123456"});
}

// With the only channel busy, placeCall returns 0x1108 and writes -1 into placed over the 5 passed
// in. It leaves the busy channel's plci and dialledNumber alone.
TEST_F(ConnectionControlTest, PlacingACallWithoutAFreeChannelChangesNothing) {
    start();
    acceptEveryCall();
    placeIncomingCall();
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::VoiceActive));
    const std::uint32_t plci = channel().plci;
    server::ChannelIndex placed = 5;
    EXPECT_EQ(control_.placeCall(placed, "030123456", server::CallPlacement::NewChannel), 0x1108u);
    EXPECT_EQ(placed, -1);
    EXPECT_EQ(channel().plci, plci);
    EXPECT_TRUE(channel().dialledNumber.empty());
}

TEST_F(ConnectionControlTest, UnansweredOutgoingCallEndsAsFailed) {
    start();
    // The run lambda must return a value, so it returns a dummy 0 after setting the busy answer
    // with cause 0x34BB.
    exchange_->run([](sim::Exchange& exchange) {
        sim::AnswerPolicy busy;
        busy.kind = sim::AnswerPolicy::Kind::Busy;
        busy.cause = 0x34BB;
        exchange.setDefaultAnswerPolicy(busy);
        return 0;
    });
    server::ChannelIndex placed = -1;
    ASSERT_EQ(control_.placeCall(placed, "030123456", server::CallPlacement::NewChannel), 0u);
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::Cleared));
    EXPECT_EQ(dialogue_.phases().front(), server::ConnectionPhase::CallIndicated);
    // The channel keeps the cause of the busy answer as its reason.
    EXPECT_EQ(channel().reason, 0x34BBu);
    EXPECT_FALSE(channel().inUse);
}

// ---- Without the line: network time and the per-tick work --------------------------------

struct NetworkTimeCase {
    // The name of the row and of the generated test.
    const char* name;
    // The computer's clock before the network time arrives, given as hour, minute, second and
    // millisecond after the date fields.
    platform::LocalTime computer;
    int networkHour;
    int networkMinute;
    // The clock after onNetworkTime. It is unchanged in the rows where nothing may be set.
    platform::LocalTime expected;
    const char* status;  // nullptr: none
};

// Traced through the rows: computer 12:33:10.500 ahead of network 12:30 becomes 12:30:59.000 with
// "(-)", and 12:28:40 behind it becomes 12:30:00.000 with "(+)". Rows with the same minute, or
// with either time near the hour (12:57, or network 12:05), stay untouched. For network 13:30 only
// the minute changes, giving 12:30:59.
const NetworkTimeCase kNetworkTimeCases[] = {
    {"computer_ahead",
     {2026, 12, 13, 0, 12, 33, 10, 500},
     12,
     30,
     {2026, 12, 13, 0, 12, 30, 59, 0},
     "(-) 12:30"},
    {"computer_behind",
     {2026, 12, 13, 0, 12, 28, 40, 0},
     12,
     30,
     {2026, 12, 13, 0, 12, 30, 0, 0},
     "(+) 12:30"},
    {"equal_minute",
     {2026, 12, 13, 0, 12, 30, 40, 0},
     12,
     30,
     {2026, 12, 13, 0, 12, 30, 40, 0},
     nullptr},
    {"computer_near_the_hour",
     {2026, 12, 13, 0, 12, 57, 0, 0},
     12,
     30,
     {2026, 12, 13, 0, 12, 57, 0, 0},
     nullptr},
    {"network_near_the_hour",
     {2026, 12, 13, 0, 12, 33, 0, 0},
     12,
     5,
     {2026, 12, 13, 0, 12, 33, 0, 0},
     nullptr},
    {"hour_never_changes",
     {2026, 12, 13, 0, 12, 33, 0, 0},
     13,
     30,
     {2026, 12, 13, 0, 12, 30, 59, 0},
     "(-) 13:30"},
};

class NetworkTime : public CallFixture, public testing::WithParamInterface<NetworkTimeCase> {};

TEST_P(NetworkTime, SetsOnlyTheMinuteAwayFromTheHour) {
    const NetworkTimeCase& c = GetParam();
    ASSERT_TRUE(clock_.setLocalTime(c.computer));
    // The last two bytes of the element are the network hour and minute; the leading three bytes
    // stay the same in every row.
    const std::uint8_t element[] = {26, 12, 13, static_cast<std::uint8_t>(c.networkHour),
                                    static_cast<std::uint8_t>(c.networkMinute)};
    control_.onNetworkTime(element);
    EXPECT_EQ(clock_.localTime(), c.expected);
    if (c.status == nullptr) {
        // A clock that is left alone produces no status text.
        EXPECT_TRUE(notices_.statusTexts.empty());
    } else {
        EXPECT_EQ(notices_.statusTexts, std::vector<std::string>{c.status});
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NetworkTime, testing::ValuesIn(kNetworkTimeCases),
                         [](const testing::TestParamInfo<NetworkTimeCase>& row) {
                             return std::string(row.param.name);
                         });

// With setMaySetTime(false) the clock refuses the change, so the minute stays at 33 and no status
// text is posted, even though the network minute differs.
TEST_F(CallFixture, RefusedClockChangesNothing) {
    ASSERT_TRUE(clock_.setLocalTime({2026, 12, 13, 0, 12, 33, 10, 0}));
    clock_.setMaySetTime(false);
    const std::uint8_t element[] = {26, 12, 13, 12, 30};
    control_.onNetworkTime(element);
    EXPECT_EQ(clock_.localTime().minute, 33);
    EXPECT_TRUE(notices_.statusTexts.empty());
}

// One allocated channel, so onTick reports one busy channel. Each tick lowers deleteArm by one, 2
// → 1 → 0. The 1500 ms timer fires only after the clock has moved 1600 ms; the following tick
// fires it again with no further advance.
TEST_F(CallFixture, TickRunsTimersDeleteArmAndCountsBusyChannels) {
    channels_.setChannelCount(1);
    ASSERT_TRUE(channels_.allocateChannel().has_value());
    channel().deleteArm = 2;
    channel().timerStart = clock_.tickCount();
    channel().timerMs = 1500;

    EXPECT_EQ(control_.onTick(), 1);
    EXPECT_EQ(channel().deleteArm, 1);
    EXPECT_EQ(dialogue_.count(server::DialogueEventKind::Timer), 0);
    clock_.advance(std::chrono::milliseconds(1600));
    control_.onTick();
    EXPECT_EQ(channel().deleteArm, 0);
    EXPECT_EQ(dialogue_.count(server::DialogueEventKind::Timer), 1);
    control_.onTick();
    EXPECT_EQ(dialogue_.count(server::DialogueEventKind::Timer), 2) << "the timer stays armed";
}

// Reuses acceptEveryCall for the long-call tests.
class CallLimit : public ConnectionControlTest {};

TEST_F(CallLimit, LongCallIsClearedUnlessTheOwnerIsOnTheLine) {
    start();
    acceptEveryCall();
    placeIncomingCall();
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::VoiceActive));
    // The limit is put on the channel directly and measured from connectTick, which is reset to
    // now.
    channel().callProfile.callLimit = 60;
    channel().connectTick = clock_.tickCount();

    // After exactly 60 s the call survives.
    clock_.advance(std::chrono::seconds(60));
    control_.onTick();
    EXPECT_FALSE(channel().activeSide) << "exactly the limit is still allowed";

    clock_.advance(std::chrono::seconds(1));
    // One second over the limit, but an authenticated owner keeps the call alive.
    channel().ownerAuthenticated = true;
    control_.onTick();
    EXPECT_FALSE(channel().activeSide);

    channel().ownerAuthenticated = false;
    // Once the owner flag is cleared, the same elapsed time makes the tick clear the call from the
    // own side, so activeSide turns true.
    control_.onTick();
    EXPECT_TRUE(channel().activeSide);
    EXPECT_TRUE(phasesReach(server::ConnectionPhase::Cleared));
}

}  // namespace
