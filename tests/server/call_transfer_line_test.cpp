// Callers connected onward on the simulated line: each technique joins the caller with the
// target through the exchange, and a target that is busy or silent gives the caller back
// to the server and its fall-back.
#include <gtest/gtest.h>

#include "names/telbook_record.h"
#include "platform/case_insensitive_path.h"
#include "server/channel/transfer_codes.h"
#include "server/dialogue/caller_dialogue.h"
#include "sim/answer_policy.h"
#include "tests/server/caller_voice.h"
#include "tests/server/engine_fixture.h"
#include "tests/support/case_name.h"

namespace {

using testing_support::EngineFixture;
namespace transfer = server::transfer;

// Runs the server's onward connection end to end against a simulated exchange: telvanta.ini names
// the target and technique, an incoming call is placed, and the tests poll the channel and the
// exchange until the expected transfer outcome appears. Every query of exchange calls goes through
// onExchange, which runs a closure on the exchange and hands back its result. The Technique suite
// checks, for each technique, that audio flows both ways or that the call is parked, and which
// lines reach telvanta.log. The FallBack suite checks the way back to the caller when the target
// is busy or silent, or the network refuses. kCallerNumber is the calling number in every test and
// in the expected log lines.
constexpr const char* kCallerNumber = "0301234567";

class CallTransferLine : public EngineFixture {
protected:
    void SetUp() override {
        // The base fixture must run first, because it prepares installation_, which the next line
        // writes into.
        EngineFixture::SetUp();
        // Entering the transfer plays TVwait.pcm, so every test needs this prompt under intern/.
        // Its content is a header string followed by 2048 filler bytes.
        installation_.write("intern/TVwait.pcm", "PCMa?????" + std::string(2048, '\x55'));
    }

    // A profile that connects onward to `target` after the start announcement.
    void configure(const std::string& technique, const std::string& target,
                   const std::string& afterLink = "PCM") {
        // Builds the whole ini in one string with \r\n line ends. CallTransferTechnik carries the
        // technique, VerbindungsNummer the target (an empty target or "*" are used below), and
        // AfterLink the fall-back after a failed target. VoiceCallWait=5 sets how long the target
        // may ring; the table tests show 25 becoming a 25000 ms timer, so here it is 5000 ms.
        installation_.write("telvanta.ini",
                            "[Common]\r\nMSNAllProf=Standard\r\nAfterLink=" + afterLink +
                                "\r\nVoiceCallWait=5\r\n"
                                "[CAPI]\r\nEigeneMSN=4711\r\nCallTransferTechnik=" +
                                technique +
                                "\r\n[Time-Profiles]\r\nStandard=standard\r\n"
                                "[CallProfile Standard]\r\nON=1\r\nRECON=2\r\n"
                                "VerbindungsNummer=" +
                                target +
                                "\r\nWAITTIMEMAIL=0\r\nWAITTIMENOMAIL=0\r\nMINRECTIME=1\r\n"
                                "Protokoll=An\r\n");
    }

    // Gives the simulated target `number` an answer policy such as "busy", "ring" or "refuse".
    // FallBack calls it after start() and before placing the call, so the policy is in force when
    // the server dials.
    void setPolicy(const std::string& number, const char* policy) {
        onExchange([&](sim::Exchange& exchange) {
            // The parse result is dereferenced without a check, so `policy` must be text the
            // parser accepts.
            exchange.setAnswerPolicy(number, *sim::parseAnswerPolicy(policy));
            return 0;
        });
    }

    // The exchange's call to `number` placed by the server; 0 while there is none.
    int callTo(const std::string& number) {
        // Scans all calls and returns the first outgoing one whose called number matches. 0 is the
        // value for no such call, which callers test with ASSERT_NE.
        return onExchange([&](sim::Exchange& exchange) {
            for (const int n : exchange.callNumbers()) {
                if (exchange.call(n)->direction == sim::CallDirection::Outgoing &&
                    exchange.call(n)->calledNumber == number) {
                    return n;
                }
            }
            return 0;
        });
    }

    sim::NetworkCall networkCall(int number) {
        // Copies the call out of the exchange, so the snapshot can be read after the closure
        // returns. The call is dereferenced without a check, so `number` must name an existing
        // call.
        return onExchange([&](sim::Exchange& exchange) { return *exchange.call(number); });
    }

    bool play(int call, const std::string& audio) {
        // Plays `audio` into `call`, and reports only the exchange's ok flag.
        return onExchange(
            [&](sim::Exchange& exchange) { return exchange.playAudio(call, audio).ok; });
    }

    bool anyOutgoingCall() {
        // True if the exchange holds an outgoing call to any number. The refusal test uses it to
        // show that nothing was dialled at all.
        return onExchange([&](sim::Exchange& exchange) {
            for (const int n : exchange.callNumbers()) {
                if (exchange.call(n)->direction == sim::CallDirection::Outgoing) {
                    return true;
                }
            }
            return false;
        });
    }

    void keys(int call, const std::string& digits) {
        // Sends the digits in band, so the server must detect them from the audio. A failing
        // ASSERT_TRUE inside this void helper returns only from the helper; the calling test
        // carries on.
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.sendDtmf(call, digits, sim::DtmfPath::InBand).ok;
        }));
    }

    void hangUp(int call) {
        // Clears `call` with the same fixed cause value that all these tests use.
        ASSERT_TRUE(
            onExchange([&](sim::Exchange& exchange) { return exchange.hangUp(call, 0x3490).ok; }));
    }
};

// One row per transfer technique, used by the Technique suite.
struct TechniqueCase {
    const char* name;
    const char* technique;
    const char* target;
    // The string expected in the caller's transferredBy field once the exchange has joined the
    // calls.
    const char* completedBy;  // what the exchange records
    // When true, the channel must stay in use with kConferenceStays, and the test clears the
    // caller itself to end the call.
    bool serverStays;         // the server is still in the call afterwards
};

// Only 3PTYONLINE keeps the server in the call. SUSPEND uses the two-digit target "12" because the
// table tests show that SUSPEND parks only for a short target; a longer one falls back to a
// three-party call.
const TechniqueCase kTechniques[] = {
    {"three_party_online", "3PTYONLINE", "0301999", "3PTY", true},
    {"three_party_disconnect", "3PTYDISCONNECT", "0301999", "3PTY", false},
    {"explicit_transfer", "ECT", "0301999", "ECT", false},
    {"explicit_transfer_of_the_held_call", "ECTI", "0301999", "ECTI", false},
    {"implicit_transfer", "ICT", "0301999", "ICT", false},
    {"park", "SUSPEND", "12", "SUSPEND", false},
};

// Combines the line fixture with gtest parameters, so each TechniqueCase runs as its own test.
class Technique : public CallTransferLine, public testing::WithParamInterface<TechniqueCase> {};

TEST_P(Technique, ConnectsTheCallerOnward) {
    const TechniqueCase& c = GetParam();
    configure(c.technique, c.target);
    // Turns on the exchange's implicit transfer, which the ICT row needs in order to complete. All
    // rows share the same config.
    sim::ExchangeConfig config;
    config.implicitTransfer = true;
    start(config);
    const int caller = placeIncomingCall(kCallerNumber);
    // Done when the exchange reports the expected technique and the channel is either free or in
    // kPhaseDone. On failure, the exchange's status text is printed to show where the call stood.
    ASSERT_TRUE(eventually([&] {
        return networkCall(caller).transferredBy == c.completedBy &&
               (!channel().inUse || channel().transferState == transfer::kPhaseDone);
    })) << onExchange([](sim::Exchange& exchange) { return exchange.statusText(); });

    // A parked call has no second party, so there is no target call whose audio could be checked.
    const bool parked = std::string(c.technique) == "SUSPEND";
    if (!parked) {
        const int target = callTo(c.target);
        ASSERT_NE(target, 0);
        // Each direction is filled with a different byte, so equality of heardFromPartner shows
        // which party's audio arrived where.
        const std::string hello(800, '\x21');
        const std::string reply(800, '\x43');
        ASSERT_TRUE(play(target, hello));
        ASSERT_TRUE(play(caller, reply));
        EXPECT_EQ(networkCall(caller).heardFromPartner, hello) << "the caller hears the target";
        EXPECT_EQ(networkCall(target).heardFromPartner, reply) << "and the target the caller";
    } else {
        // For SUSPEND the target string is the name under which the exchange parks the caller.
        EXPECT_EQ(networkCall(caller).parkedAs, c.target);
    }
    if (c.serverStays) {
        EXPECT_TRUE(channel().inUse);
        EXPECT_EQ(channel().transferByte, transfer::kConferenceStays);
        // In this case the server is still in the conference, so the call only ends once the
        // caller hangs up.
        hangUp(caller);
    }
    // The log is read only after the channel is free, so that every line of the call has been
    // written.
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    const std::string callLog = log("telvanta.log");
    // The first call line carries the own MSN 4711 from configure, the caller, the "?_start"
    // activity and the onward target with "ok".
    EXPECT_NE(callLog.find(std::string(",4711,") + kCallerNumber + ",?_start,>_" + c.target +
                           ": ok,\r\n"),
              std::string::npos)
        << callLog;
    // Line 2 when the server stayed in the call (or parked it under the target).
    const std::string onward = std::string(",V") + kCallerNumber + "," + c.target + ",\r\n";
    // The second line appears exactly when the server stayed in the call or parked it. With the
    // other techniques the server leaves, and no such line is written.
    EXPECT_EQ(callLog.find(onward) != std::string::npos, c.serverStays || parked) << callLog;
}

// caseName builds each test's name from the row's name field.
INSTANTIATE_TEST_SUITE_P(Techniques, Technique, testing::ValuesIn(kTechniques),
                         testing_support::caseName<TechniqueCase>);

// A call-back connected onward ends with "OK" in the dial log and the onward line.
TEST_F(CallTransferLine, CallBackConnectedOnwardLogsOk) {
    // The profile has an empty target, so the onward connection comes only from the explicit
    // connectOnward call below.
    configure("3PTYONLINE", "");
    // The start announcement is twenty blocks long, presumably so that it is still running when
    // connectOnward is called.
    installation_.write("start.pcm", "PCMa?????" + std::string(20 * 2048, '\x55'));
    start();
    const int caller = placeIncomingCall(kCallerNumber);
    // connectTick is set once the incoming call is connected, which connectOnward on channel 0
    // requires.
    ASSERT_TRUE(eventually([&] { return channel().connectTick != 0; }));
    // CallBack is passed as the origin, so it becomes the return state. The dial log then gets the
    // call-back entry ending in OK.
    engine().dialogue().connectOnward(0, "0301999", server::DialogueState::CallBack);
    ASSERT_TRUE(eventually([&] { return channel().transferState == transfer::kPhaseDone; }));
    hangUp(caller);
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    // In the dial log entry the field between the number and OK is empty.
    EXPECT_NE(log("dial.log").find(",0301999,,OK\r\n"), std::string::npos) << log("dial.log");
    EXPECT_NE(log("telvanta.log").find(std::string(",V") + kCallerNumber + ",0301999,\r\n"),
              std::string::npos)
        << log("telvanta.log");
}

// The caller completes the number himself, and there is no link.ini: an international
// premium number he types is not dialled; he hears "pwerr.pcm", and the call log keeps the
// refused number.
TEST_F(CallTransferLine, TypedCostlyNumberWithoutLinkIniIsNotDialled) {
    // With the target "*" the caller types the whole number, and no link.ini is written.
    configure("3PTYONLINE", "*");
    const std::string refusal(2048, '\x36');
    // The prompt asking for the number is four blocks long, so it is still playing when the digits
    // arrive.
    installation_.write("intern/TVtelnr.pcm", "PCMa?????" + std::string(4 * 2048, '\x35'));
    // The refusal prompt gets its own filler byte, so finding it in the caller's received audio
    // shows that pwerr.pcm was played.
    installation_.write("intern/TVpwerr.pcm", "PCMa?????" + refusal);
    start();
    const int caller = placeIncomingCall(kCallerNumber);
    // The wait limit is raised to 15, because the announcement must end before the caller is asked
    // for the number.
    ASSERT_TRUE(eventually(
        [&] { return server::isStep(channel().step, server::TransferStep::CompleteNumber); }, 15));
    // The number is international and premium. Because link.ini is absent, the log gives the
    // missing file as the reason, not the cost of the number, as the table tests also show.
    keys(caller, "00900123456#");
    ASSERT_TRUE(eventually([&] {
        return onExchange([&](sim::Exchange& exchange) {
            return exchange.call(caller)->receivedAudio.find(refusal) != std::string::npos;
        });
    })) << "the caller hears pwerr.pcm; "
        << channel().activityList;
    // Checked once right after the refusal, and again after the hang-up, so that no dialling
    // happens late either.
    EXPECT_FALSE(anyOutgoingCall()) << "nothing is dialled";
    hangUp(caller);
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    EXPECT_FALSE(anyOutgoingCall());
    EXPECT_NE(log("telvanta.log").find(">!00900123456: gesperrt (keine link.ini),"),
              std::string::npos)
        << log("telvanta.log");
}

// The target fails: the caller is taken back, hears "error.pcm" and meets the fall-back.
struct FallBackCase {
    const char* name;
    // The policy text given to setPolicy for target 21.
    const char* policy;  // the target's answer policy
    const char* afterLink;
    const char* technique;
};

// "refuse" is paired with ECT, where the network itself declines to join the calls, and the test
// takes a different path.
const FallBackCase kFallBacks[] = {
    {"busy_then_message_for_the_target", "busy", "Mail", "3PTYONLINE"},
    {"silent_then_hang_up", "ring", "Hangup", "3PTYONLINE"},
    {"refused_transfer_ends_the_call", "refuse", "Mail", "ECT"},
};

class FallBack : public CallTransferLine, public testing::WithParamInterface<FallBackCase> {};

TEST_P(FallBack, TakesTheCallerBack) {
    const FallBackCase& c = GetParam();
    // Target 21 matches the telephone of the telbook record below, so the Mail fall-back finds
    // user 12345.
    configure(c.technique, "21", c.afterLink);
    // The error prompt gets its own filler byte, so it can be found in the caller's received
    // audio.
    const std::string error(2048, '\x33');
    installation_.write("intern/TVerror.pcm", "PCMa?????" + error);
    installation_.write("intern/TVmsg.pcm", "PCMa?????" + std::string(2048, '\x44'));
    names::TelbookRecord anna;
    anna.name = "Anna";
    anna.telephone = "21";
    anna.userNumber = "12345";
    anna.pin = "4711";
    // The record links telephone 21 to user number 12345, whose mailbox must receive the message
    // in the Mail rows.
    installation_.write("telbook.dat", names::encodeTelbookRecord(anna));
    start();
    setPolicy("21", c.policy);
    const int caller = placeIncomingCall(kCallerNumber);
    // When the network refuses, the caller is not taken back; the call ends, and only the error
    // log line is checked.
    const bool refused = std::string(c.policy) == "refuse";
    if (refused) {
        // The network refuses to join the calls: the caller is cleared with the cause.
        ASSERT_TRUE(
            eventually([&] { return networkCall(caller).state == sim::CallState::Cleared; }));
        ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
        EXPECT_NE(log("telvanta.log").find(">!21: Fehler 34B2(Facility not subscribed),"),
                  std::string::npos)
            << log("telvanta.log");
        return;
    }
    // The limit of 30 covers the ringing, or the busy answer, and the taking back of the caller
    // before the error prompt is reached.
    ASSERT_TRUE(eventually(
        [&] { return server::isStep(channel().step, server::TransferStep::ErrorPlayed); }, 30));
    // An active caller here means the held call was retrieved, not cleared.
    EXPECT_EQ(networkCall(caller).state, sim::CallState::Active) << "taken back";
    // Waits on the exchange directly, for at most 3 seconds, until the error prompt's bytes reach
    // the caller.
    EXPECT_TRUE(line_.exchange().waitUntil(
        [&](const sim::Exchange& exchange) {
            return exchange.call(caller)->receivedAudio.find(error) != std::string::npos;
        },
        std::chrono::seconds(3)))
        << "the caller heard error.pcm";
    if (std::string(c.afterLink) == "Mail") {
        ASSERT_TRUE(
            eventually([&] { return channel().state == server::DialogueState::Recording; }));
        // Three seconds of voice and then a hang-up once it has played, so that a message long
        // enough to keep is recorded.
        ASSERT_TRUE(onExchange([&](sim::Exchange& exchange) {
            return exchange.playAudio(caller, testing_support::callerVoice(3.0)).ok &&
                   exchange.hangUpAfterAudio(caller, 0x3490).ok;
        }));
    }
    ASSERT_TRUE(eventually([&] { return !channel().inUse; }));
    const std::string callLog = log("telvanta.log");
    // A busy target logs the network's busy cause. A target left ringing was hung up by the server
    // on its own timer, so the timeout text is logged instead. Unlike the refused case, these
    // lines have no space after the colon.
    const std::string cause = std::string(c.policy) == "busy"
                                  ? "34BB(Gegenstellen-Endgerät ist besetzt)"
                                  : "0000(Abbruch/Timeout)";
    EXPECT_NE(callLog.find(">!21:Fehler " + cause + ","), std::string::npos) << callLog;
    if (std::string(c.afterLink) == "Mail") {
        // Exactly one recording whose name starts with the user number lies in the mail directory,
        // matched without regard to case.
        EXPECT_EQ(platform::listMatching(engine().store().mailDirectory() + "12345*.pcm").size(),
                  1u)
            << callLog;
    }
}

// caseName builds each test's name from the row's name field.
INSTANTIATE_TEST_SUITE_P(Targets, FallBack, testing::ValuesIn(kFallBacks),
                         testing_support::caseName<FallBackCase>);

}  // namespace
