// The transfer (state 32) against fakes: each row sets a channel into a step and phase of
// the transfer, sends events and looks at the state, the step, what the dialogue asked of
// the line and the logs, and the transfer fields. And the number rules of link.ini.
#include <gtest/gtest.h>

#include <functional>

#include "server/channel/transfer_codes.h"
#include "server/dialogue/costly_numbers.h"
#include "server/dialogue/dial_rules.h"
#include "tests/server/dialogue_fixture.h"
#include "tests/support/case_name.h"

namespace {

using server::ConnectionPhase;
using server::DialogueEvent;
using server::DialogueEventKind;
using server::DialogueState;
using server::DialogueStep;
using server::TransferStep;
using testing_support::DialogueFixture;
using testing_support::Journal;
namespace transfer = server::transfer;

// Drives the onward-connection dialogue step by step against a fake line. Each TransferCase places
// channel 0 into a given step, phase and technique, dispatches its events in order, and compares
// the resulting state, step, journal of line actions and transfer fields. Small builders turn
// digits, timers, connections and facility results into DialogueEvents, and the Start constants
// name the points in the transfer where a row begins. Further tests cover the ring timer, causes
// after the server's own hang-up, the origins passed to connectOnward, and the number rules that
// checkDialRules, checkNotificationNumber and costlyPrefixEnd apply from link.ini.
DialogueEvent key(char digit) {
    return {DialogueEventKind::Digit, digit, 0};
}
std::vector<DialogueEvent> keys(std::string_view digits) {
    // One Digit event per character, in the order typed, so "56#" becomes three events.
    std::vector<DialogueEvent> events;
    for (const char digit : digits) {
        events.push_back(key(digit));
    }
    return events;
}
DialogueEvent playbackEnded() {
    return {DialogueEventKind::PlaybackEnded, 0, 0};
}
DialogueEvent timer() {
    return {DialogueEventKind::Timer, 0, 0};
}
DialogueEvent enter() {
    return {DialogueEventKind::EnterState, 0, 0};
}
// The connection phase is carried in the event's int field as VoiceActive.
DialogueEvent connected() {
    return {DialogueEventKind::Connection, static_cast<int>(ConnectionPhase::VoiceActive), 0};
}
DialogueEvent facility(int result, unsigned info = 0) {
    // The result code goes in the first field and the network cause in the second, which defaults
    // to 0.
    return {DialogueEventKind::FacilityResult, result, info};
}

// Where a row starts: the target, the phase, the technique and the return state.
struct Start {
    // The default row begins with target 21 in DialTarget, idle and without a technique. That is
    // the point just after the wait prompt has started.
    std::string target = "21";
    DialogueStep step = TransferStep::DialTarget;
    std::uint32_t phase = transfer::kPhaseIdle;
    std::uint32_t technique = transfer::kTechniqueNone;
    DialogueState returnState = DialogueState::Announcement;
};

// The transfer fields after the events. They are compared only for rows that set After.
struct After {
    std::uint32_t phase;
    std::uint32_t technique;
    // Compared with the channel's activityList as it stands.
    std::string activity;  // "" when nothing is entered
};

struct TransferCase {
    const char* name;
    Start start;
    // Runs after the prompts and the user table are set up, and before the channel is filled from
    // the profile.
    std::function<void(DialogueFixture&)> arrange;
    std::vector<DialogueEvent> events;
    DialogueState expectedState;
    DialogueStep expectedStep;
    Journal expectedJournal;
    std::optional<After> after;
};

void none(DialogueFixture&) {}

// Returns a setup step that sets the CAPI transfer technique in the fixture's settings.
std::function<void(DialogueFixture&)> technique(const char* value) {
    return [value](DialogueFixture& f) {
        f.setSetting(settings::capi::kCallTransferTechnique, value);
    };
}
// Returns a setup step that chooses the fall-back used after a failed target.
std::function<void(DialogueFixture&)> afterLink(const char* value) {
    return [value](DialogueFixture& f) { f.setSetting(settings::common::kAfterLink, value); };
}

const Start kWaitPlaying{};
// The caller has been asked to hold for a three-party call, and the result of that request is
// awaited.
const Start kHoldRequested{"21", TransferStep::DialTarget, transfer::kPhaseHoldRequested,
                           transfer::kTechniqueThreeParty};
// The target is being dialled, with the caller on hold.
const Start kDialling{"21", TransferStep::DialTarget, transfer::kPhaseDialling,
                      transfer::kTechniqueThreeParty};
// The target has answered, and the given technique is about to join the calls.
Start connectedBy(std::uint32_t how) {
    return {"21", TransferStep::DialTarget, transfer::kPhaseConnected, how};
}
// The target failed and the held caller is being retrieved.
const Start kRetrieving{"21", TransferStep::DialTarget, transfer::kPhaseRetrieving,
                        transfer::kTechniqueTargetFailed};
const Start kErrorPlayed{"21", TransferStep::ErrorPlayed};
// The star marks where the caller's digits go: "0301*" with "56#" becomes 030156, and with "9#"
// becomes 03019.
const Start kCompleting{"0301*", TransferStep::CompleteNumber};
// A bare "*" lets the caller type the whole number.
const Start kCallerChooses{"*", TransferStep::CompleteNumber};

std::function<void(DialogueFixture&)> linkIni(const char* text) {
    // Writes the file into the program directory, where the dialogue looks for link.ini.
    return [text](DialogueFixture& f) { f.program_.write("link.ini", text); };
}

// Every row starts from a fresh fixture, so the rows do not depend on each other. The journal
// shows system prompts with the TV prefix they get on disk.
const TransferCase kCases[] = {
    // Entry.
    {"entry_plays_wait",
     {},
     none,
     {enter()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"play TVwait.pcm"},
     After{0, 0, ""}},
    {"target_with_star_asks_for_the_rest",
     kCompleting,
     none,
     {enter()},
     DialogueState::ConnectingOnward,
     TransferStep::CompleteNumber,
     {"play TVtelnr.pcm"},
     std::nullopt},
    {"entry_without_target_goes_back",
     {""},
     none,
     {enter()},
     DialogueState::Announcement,
     server::AnnouncementStep::Greeting,
     {"play TVerror.pcm"},
     std::nullopt},

    // The caller completes the number.
    {"hash_without_digits_does_nothing",
     kCompleting,
     none,
     {key('#')},
     DialogueState::ConnectingOnward,
     TransferStep::CompleteNumber,
     {},
     std::nullopt},
    {"star_cancels",
     kCompleting,
     none,
     {key('5'), key('*')},
     DialogueState::Announcement,
     server::AnnouncementStep::StartAnnouncement,
     {"play start.pcm"},
     std::nullopt},
    {"digits_and_hash_complete_the_target",
     kCompleting,
     linkIni("[verboten]\r\n0190=1\r\n"),
     {key('5'), key('6'), key('#')},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"play TVwait.pcm"},
     After{0, 0, ""}},
    {"forbidden_target_is_refused",
     kCompleting,
     linkIni("[verboten]\r\n03019=1\r\n"),
     {key('9'), key('#')},
     DialogueState::Announcement,
     server::AnnouncementStep::Greeting,
     {"play TVpwerr.pcm"},
     After{0, 0, ">!03019: gesperrt (link.ini),"}},
    {"typed_number_without_link_ini_is_refused",
     kCompleting,
     none,
     {key('5'), key('6'), key('#')},
     DialogueState::Announcement,
     server::AnnouncementStep::Greeting,
     {"play TVpwerr.pcm"},
     After{0, 0, ">!030156: gesperrt (keine link.ini),"}},
    {"typed_premium_number_abroad_is_refused",
     kCallerChooses,
     linkIni("[verboten]\r\n0190=1\r\n"),
     keys("00900123456#"),
     DialogueState::Announcement,
     server::AnnouncementStep::Greeting,
     {"play TVpwerr.pcm"},
     After{0, 0, ">!00900123456: gesperrt (Auslands- oder Sondernummer),"}},
    {"outside_line_prefix_comes_before_the_costly_prefixes",
     kCallerChooses,
     [](DialogueFixture& f) {
         // Only 0190 is forbidden, so the file does not stand in the way of the number below.
         f.program_.write("link.ini", "[verboten]\r\n0190=1\r\n");
         // With outside-line prefix "0", the number 0030123456 is judged behind it as 030123456,
         // which is a national number, so it is dialled, even though "00" would otherwise mark a
         // call abroad.
         f.setSetting(settings::namesLibrary::kOutsideLinePrefix, "0");
     },
     keys("0030123456#"),
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"play TVwait.pcm"},
     After{0, 0, ""}},
    {"owners_fixed_number_abroad_is_dialled",
     {"0041441234567"},
     none,
     {enter()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"play TVwait.pcm"},
     After{0, 0, ""}},

    // The techniques.
    {"wait_ended_holds_the_caller",
     kWaitPlaying,
     none,
     {playbackEnded()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"log incoming", "hold"},
     After{transfer::kPhaseHoldRequested, transfer::kTechniqueThreeParty, ""}},
    {"suspend_to_a_short_target_parks",
     {"12"},
     technique("SUSPEND"),
     {playbackEnded()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"log incoming", "park 12"},
     After{transfer::kPhaseParkRequested, transfer::kTechniquePark, ""}},
    {"suspend_to_a_long_target_is_three_party",
     {"123"},
     technique("SUSPEND"),
     {playbackEnded()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"log incoming", "hold"},
     After{transfer::kPhaseHoldRequested, transfer::kTechniqueThreeParty, ""}},
    {"call_back_is_not_reported_as_onward_call",
     {"21", TransferStep::DialTarget, 0, 0, DialogueState::CallBack},
     technique("ECT"),
     {playbackEnded()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"hold"},
     After{transfer::kPhaseHoldRequested, transfer::kTechniqueExplicit, ""}},
    {"held_caller_lets_the_target_be_dialled",
     kHoldRequested,
     none,
     {facility(transfer::kResultCallerVoiceCleared)},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"dial 21"},
     After{transfer::kPhaseDialling, transfer::kTechniqueThreeParty, ""}},
    {"hold_refused_goes_back_to_the_announcement",
     kHoldRequested,
     none,
     {facility(transfer::kResultService, 0x3303)},
     DialogueState::Announcement,
     server::AnnouncementStep::Greeting,
     {"play TVerror.pcm"},
     After{transfer::kPhaseIdle, transfer::kTechniqueNone,
           ">!21: Hold-Fehler 3303(Protokollfehler Schicht 3),"}},
    {"target_not_answering_is_hung_up",
     kDialling,
     none,
     {timer()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"hang up"},
     std::nullopt},
    {"three_party_after_the_target_answered",
     kDialling,
     none,
     {connected()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"join 3PTY"},
     After{transfer::kPhaseConnected, transfer::kTechniqueThreeParty, ""}},
    {"target_hears_the_info_prompt_first",
     kDialling,
     [](DialogueFixture& f) { f.addSystemPrompt("INFO.PCM"); },
     {connected()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"play TVINFO.PCM"},
     std::nullopt},
    {"implicit_transfer_hangs_up",
     connectedBy(transfer::kTechniqueImplicit),
     none,
     {playbackEnded()},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"hang up"},
     After{transfer::kPhaseDone, transfer::kTechniqueImplicit, ">_21: ok,"}},
    {"explicit_transfer_after_the_voice_is_cleared",
     connectedBy(transfer::kTechniqueExplicit),
     none,
     {playbackEnded(), facility(transfer::kResultConsultationVoiceCleared)},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"hang up", "join ECT"},
     std::nullopt},
    {"explicit_transfer_of_the_held_call",
     connectedBy(transfer::kTechniqueExplicitOfHeld),
     none,
     {playbackEnded(), facility(transfer::kResultConsultationVoiceCleared)},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"hang up", "join ECT from held"},
     std::nullopt},
    {"three_party_online_stays",
     connectedBy(transfer::kTechniqueThreeParty),
     none,
     {facility(transfer::kResultService, 0)},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {},
     After{transfer::kPhaseDone, 7, ">_21: ok,"}},
    {"three_party_disconnect_leaves",
     connectedBy(transfer::kTechniqueThreeParty),
     technique("3PTYDISCONNECT"),
     {facility(transfer::kResultService, 0)},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"hang up"},
     After{transfer::kPhaseDone, 7, ">_21: ok,"}},
    {"refused_after_the_consultation_hangs_up",
     connectedBy(transfer::kTechniqueExplicit),
     none,
     {facility(transfer::kResultService, 0x34B2)},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"hang up"},
     After{transfer::kPhaseConnected, transfer::kTechniqueNone,
           ">!21: Fehler 34B2(Facility not subscribed),"}},
    {"keys_of_the_target_do_nothing",
     connectedBy(transfer::kTechniqueThreeParty),
     none,
     {key('*')},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {},
     std::nullopt},
    {"star_while_waiting_cancels",
     kWaitPlaying,
     none,
     {key('*')},
     DialogueState::Announcement,
     server::AnnouncementStep::StartAnnouncement,
     {"play start.pcm"},
     std::nullopt},

    // The target fails: the caller is taken back.
    {"busy_target_takes_the_caller_back",
     kDialling,
     [](DialogueFixture& f) { f.channel().timerMs = 40000; },
     {facility(transfer::kResultConsultationFailed, 0x34BB)},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"retrieve"},
     After{transfer::kPhaseRetrieving, transfer::kTechniqueTargetFailed,
           ">!21:Fehler 34BB(Gegenstellen-Endgerät ist besetzt),"}},
    {"dialling_refused_takes_the_caller_back",
     kHoldRequested,
     [](DialogueFixture& f) { f.line_.consultationResult = 0x1108; },
     {facility(transfer::kResultCallerVoiceCleared)},
     DialogueState::ConnectingOnward,
     TransferStep::DialTarget,
     {"dial 21", "retrieve"},
     After{transfer::kPhaseRetrieving, transfer::kTechniqueTargetFailed,
           ">!21:Fehler 1108(Resource-Problem, evtl. zu wenig Speicher),"}},
    {"caller_back_hears_error",
     kRetrieving,
     none,
     {connected()},
     DialogueState::ConnectingOnward,
     TransferStep::ErrorPlayed,
     {"play TVerror.pcm"},
     After{transfer::kPhaseIdle, transfer::kTechniqueNone, ""}},

    // The fall-backs.
    {"mail_to_the_targets_mailbox",
     kErrorPlayed,
     afterLink("Mail"),
     {playbackEnded()},
     DialogueState::MessageForUser,
     server::MessageForUserStep::Prompt,
     {"play TVmsg.pcm"},
     std::nullopt},
    {"mail_without_a_user_returns_where_it_began",
     {"22", TransferStep::ErrorPlayed},
     afterLink("Mail"),
     {playbackEnded()},
     DialogueState::Announcement,
     server::AnnouncementStep::StartAnnouncement,
     {"play start.pcm"},
     std::nullopt},
    {"pcm_returns_where_it_began",
     kErrorPlayed,
     afterLink("PCM"),
     {playbackEnded()},
     DialogueState::Announcement,
     server::AnnouncementStep::StartAnnouncement,
     {"play start.pcm"},
     std::nullopt},
    {"rec_records_for_the_answering_machine",
     kErrorPlayed,
     afterLink("Rec"),
     {playbackEnded(), playbackEnded()},
     DialogueState::Recording,
     server::RecordingStep::AnsweringMachine,
     {"play TVmsg.pcm", "tone", "record rec00001.pcm"},
     std::nullopt},
    {"hangup_hangs_up",
     kErrorPlayed,
     afterLink("Hangup"),
     {playbackEnded()},
     DialogueState::ConnectingOnward,
     TransferStep::ErrorPlayed,
     {"hang up"},
     std::nullopt},
    {"call_back_asks_for_a_retry",
     {"21", TransferStep::ErrorPlayed, 0, 0, DialogueState::CallBack},
     afterLink("Hangup"),
     {playbackEnded()},
     DialogueState::CallBack,
     server::CallBackStep::TargetUnreachable,
     {"play TVretry.pcm"},
     std::nullopt},
};

// Runs each TransferCase as its own test on a DialogueFixture.
class CallTransferTable : public DialogueFixture,
                          public testing::WithParamInterface<TransferCase> {};

TEST_P(CallTransferTable, LeadsToItsStateStepAndActions) {
    const TransferCase& c = GetParam();
    // Registers every system prompt the rows can play, so no row fails for want of a file.
    for (const char* prompt :
         {"wait.pcm", "telnr.pcm", "pwerr.pcm", "msg.pcm", "tnx.pcm", "error.pcm", "retry.pcm"}) {
        addSystemPrompt(prompt);
    }
    // The start announcement is a program file, and it is played when a row returns to
    // StartAnnouncement.
    addProgramFile("start.pcm");
    // Telephone 21 belongs to user 00123, so the Mail fall-back finds a mailbox for target 21 but
    // none for 22.
    users_.telephones["21"] = "00123";
    c.arrange(*this);
    // Copied after arrange, so settings changed by the row are in the channel's profile.
    channel().callProfile = profiles_.settings;
    channel().state = DialogueState::ConnectingOnward;
    channel().step = c.start.step;
    channel().targetNumber = c.start.target;
    channel().transferState = c.start.phase;
    channel().transferTechnique = c.start.technique;
    channel().returnState = c.start.returnState;
    // Every event goes to channel 0, in the row's order. Later events see the state that earlier
    // ones left behind.
    for (const DialogueEvent& event : c.events) {
        dialogue().dispatchDialogueEvent(0, event);
    }
    // On a mismatch the state's name is printed, not only its number.
    EXPECT_EQ(channel().state, c.expectedState) << server::dialogueStateName(channel().state);
    EXPECT_EQ(channel().step, c.expectedStep);
    EXPECT_EQ(journal_, c.expectedJournal);
    if (c.after) {
        EXPECT_EQ(channel().transferState, c.after->phase);
        EXPECT_EQ(channel().transferTechnique, c.after->technique);
        EXPECT_EQ(channel().activityList, c.after->activity);
    }
}

INSTANTIATE_TEST_SUITE_P(Transfer, CallTransferTable, testing::ValuesIn(kCases),
                         testing_support::caseName<TransferCase>);

class CallTransferTest : public DialogueFixture {};

TEST_F(CallTransferTest, ConsultationCallRingsForVoiceCallWait) {
    setSetting(settings::common::kVoiceCallWait, "25");
    channel().state = DialogueState::ConnectingOnward;
    channel().targetNumber = "21";
    channel().transferState = transfer::kPhaseHoldRequested;
    channel().transferTechnique = transfer::kTechniqueThreeParty;
    dialogue().dispatchDialogueEvent(0, facility(transfer::kResultCallerVoiceCleared));
    // VoiceCallWait is in seconds: 25 becomes a 25000 ms ring timer, which is started once the
    // caller's hold is confirmed and the target is dialled.
    EXPECT_EQ(channel().timerMs, 25000u);
    // The conference byte shows that a conference is being set up once dialling starts.
    EXPECT_EQ(channel().transferByte, transfer::kConferenceSettingUp);
}

TEST_F(CallTransferTest, TargetThatStopsRingingLeavesNoCause) {
    // The ring timer ran out, the server hung up: the cause is the server's own.
    channel().state = DialogueState::ConnectingOnward;
    channel().targetNumber = "21";
    channel().transferState = transfer::kPhaseDialling;
    channel().transferTechnique = transfer::kTechniqueThreeParty;
    // The timer makes the server hang up the ringing target. The failure that follows carries a
    // cause, but it must not be kept as the transfer error.
    dialogue().dispatchDialogueEvent(0, timer());
    dialogue().dispatchDialogueEvent(0, facility(transfer::kResultConsultationFailed, 0x3490));
    EXPECT_EQ(channel().transferError, 0u);
    // With no cause recorded, the timeout text is the status shown.
    EXPECT_EQ(notices_.statusTexts.back(), "0000(Abbruch/Timeout)");
}

TEST_F(CallTransferTest, ConnectedOnwardWithConferenceIgnoresKeys) {
    channel().state = DialogueState::ConnectingOnward;
    channel().transferState = transfer::kPhaseDone;
    channel().transferByte = transfer::kConferenceStays;
    // After a completed transfer in which the server stays in the conference, a key must neither
    // change the state nor cause a line action.
    dialogue().dispatchDialogueEvent(0, key('#'));
    EXPECT_EQ(channel().state, DialogueState::ConnectingOnward);
    EXPECT_TRUE(journal_.empty());
}

// The entries of the menus and call-backs: where the caller came from is where it returns.
class ConnectOnwardOrigin : public DialogueFixture,
                            public testing::WithParamInterface<DialogueState> {};

TEST_P(ConnectOnwardOrigin, SetsTheReturnAndPlaysWait) {
    addSystemPrompt("wait.pcm");
    channel().state = GetParam();
    // The origin is both the channel's current state and the return state passed in, and it must
    // come back unchanged as returnState.
    dialogue().connectOnward(0, "0301234", GetParam());
    EXPECT_EQ(channel().state, DialogueState::ConnectingOnward);
    EXPECT_EQ(channel().returnState, GetParam());
    EXPECT_EQ(channel().targetNumber, "0301234");
    // Only the wait prompt is played at first, and nothing is dialled before it ends.
    EXPECT_EQ(journal_, Journal{"play TVwait.pcm"});
}

// Runs the test once for each place a caller can be connected onward from: the announcement, the
// menu and a call-back.
INSTANTIATE_TEST_SUITE_P(Origins, ConnectOnwardOrigin,
                         testing::Values(DialogueState::Announcement, DialogueState::Menu,
                                         DialogueState::CallBack));

// ---- link.ini ------------------------------------------------------------------------------

constexpr auto kNoRules = server::DialRefusal::NoRules;
// The refusal reasons, short enough to fit the table rows. NoRules means there is no link.ini at
// all.
constexpr auto kByRules = server::DialRefusal::ByRules;
constexpr auto kCostly = server::DialRefusal::CostlyNumber;

// One call of checkDialRules: the owner's fixed part, the digits typed after it, and the
// outside-line prefix.
struct DialRuleCase {
    const char* name;
    // nullptr and "" differ: without a file, typed numbers are refused, while an empty file allows
    // ordinary numbers.
    const char* linkIni;  // nullptr: there is no link.ini
    // The typed digits are appended to this part, so "030" and "1234" make 0301234.
    const char* fixedPart;
    const char* typed;
    const char* outsideLinePrefix;
    // The number is reported even when it is refused, after any shortcut has been applied.
    std::string expectedNumber;
    std::optional<server::DialRefusal> expectedRefusal;
};

// Worked examples: the shortcut 8=0301,6 turns "812" into 030112, and since its length 6 matches,
// the number is allowed without the other rules; with 9 as the length it goes on to [verboten]. A
// shortcut without a comma does not replace anything. In [erlaubt] the longest matching key
// decides its length: with 0=6 and 030=7, the number 030123 is refused. A length of 0 refuses, and
// an empty entry forbids or clears nothing. [verboten] wins over [freigeschaltet].
const DialRuleCase kDialRules[] = {
    // Without link.ini callers choose no number.
    {"no_link_ini_refuses_a_typed_number", nullptr, "", "0301234", "", "0301234", kNoRules},
    {"no_link_ini_refuses_a_completed_number", nullptr, "030", "1234", "", "0301234", kNoRules},
    {"link_ini_without_rules_allows_ordinary_numbers", "", "030", "123", "", "030123", {}},

    // The rules of link.ini.
    {"short_number", "[shortcut]\n7=0301234567\n", "", "7", "", "0301234567", {}},
    {"replacement_of_the_right_length",
     "[shortcut]\n8=0301,6\n[erlaubt]\n099=4\n",
     "",
     "812",
     "",
     "030112",
     {}},
    {"replacement_of_another_length_goes_on_to_the_rules",
     "[shortcut]\n8=0301,9\n[verboten]\n0301=1\n", "", "812", "", "030112", kByRules},
    {"shortcut_without_comma_does_not_match",
     "[shortcut]\n81=0301\n[erlaubt]\n812=4\n",
     "",
     "8123",
     "",
     "8123",
     {}},
    {"forbidden_leading_part", "[verboten]\n0891=1\n", "0891", "234", "", "0891234", kByRules},
    {"empty_forbidden_entry_does_not_forbid",
     "[verboten]\n0891=\n",
     "0891",
     "234",
     "",
     "0891234",
     {}},
    {"longest_allowed_part_with_the_length",
     "[erlaubt]\n0=5\n030=6\n",
     "030",
     "123",
     "",
     "030123",
     {}},
    {"longest_allowed_part_with_another_length", "[erlaubt]\n0=6\n030=7\n", "030", "123", "",
     "030123", kByRules},
    {"allowed_with_zero_refuses", "[erlaubt]\n030=0\n", "03", "0", "", "030", kByRules},
    {"no_allowed_part_matches", "[erlaubt]\n089=6\n", "030", "123", "", "030123", kByRules},

    // Costly numbers need their prefix named in link.ini.
    {"international_premium", "", "", "00900123456", "", "00900123456", kCostly},
    {"premium", "", "", "0900123456", "", "0900123456", kCostly},
    {"carrier_selection", "", "", "01010030123", "", "01010030123", kCostly},
    {"directory_enquiry", "", "", "11833", "", "11833", kCostly},
    {"owners_fixed_part_names_nothing", "", "0900", "123456", "", "0900123456", kCostly},
    {"fixed_part_and_typed_digits_make_international", "", "0", "0900123", "", "00900123", kCostly},
    {"cleared_prefix", "[freigeschaltet]\n0041=1\n", "", "0041441234567", "", "0041441234567", {}},
    {"cleared_prefix_of_another_country", "[freigeschaltet]\n0041=1\n", "", "0043123456", "",
     "0043123456", kCostly},
    {"cleared_part_shorter_than_the_costly_prefix", "[freigeschaltet]\n0=1\n", "", "00411234", "",
     "00411234", kCostly},
    {"empty_cleared_entry_clears_nothing", "[freigeschaltet]\n0041=\n", "", "00411234", "",
     "00411234", kCostly},
    {"forbidden_beats_cleared", "[freigeschaltet]\n0041=1\n[verboten]\n00414=1\n", "",
     "0041441234567", "", "0041441234567", kByRules},
    {"allowed_key_naming_the_prefix",
     "[erlaubt]\n0041=13\n",
     "",
     "0041441234567",
     "",
     "0041441234567",
     {}},
    {"allowed_key_shorter_than_the_prefix", "[erlaubt]\n0=11\n", "", "00900123456", "",
     "00900123456", kCostly},
    {"short_number_abroad", "[shortcut]\n5=0041441234567\n", "", "5", "", "0041441234567", {}},
    {"replacement_naming_the_prefix",
     "[shortcut]\n9=0041,13\n",
     "",
     "9441234567",
     "",
     "0041441234567",
     {}},
    {"replacement_completed_into_a_costly_number", "[shortcut]\n9=0,11\n", "", "90900123456", "",
     "00900123456", kCostly},

    // Behind an outside-line prefix the number after it counts.
    {"behind_the_prefix_national", "", "", "0030123456", "0", "0030123456", {}},
    {"behind_the_prefix_premium", "", "", "00900123456", "0", "00900123456", kCostly},
    {"without_the_prefix_as_it_stands", "", "", "0041123456", "9", "0041123456", kCostly},
    {"behind_the_prefix_cleared",
     "[freigeschaltet]\n00041=1\n",
     "",
     "000411234",
     "0",
     "000411234",
     {}},
};

// A program directory with the case's link.ini (none for nullptr).
template <typename Case>
class WithLinkIni : public testing::TestWithParam<Case> {
protected:
    // Writes link.ini only when the row has text for it, then opens it. openLinkFile returns
    // nothing when no usable file exists.
    std::optional<platform::ProfileFile> linkFile() {
        if (const char* text = this->GetParam().linkIni) {
            directory_.write("link.ini", text);
        }
        return server::openLinkFile(directory_.path());
    }

private:
    // A fresh temporary directory for each test, so no link.ini is left behind from another row.
    testing_support::TemporaryDirectory directory_;
};

class DialRules : public WithLinkIni<DialRuleCase> {};

TEST_P(DialRules, DecideTheNumber) {
    const DialRuleCase& c = GetParam();
    // The fixed part, the typed digits and the outside-line prefix come straight from the row.
    const server::DialDecision decision =
        server::checkDialRules(linkFile(), c.fixedPart, c.typed, c.outsideLinePrefix);
    EXPECT_EQ(decision.number, c.expectedNumber);
    EXPECT_EQ(decision.refusal, c.expectedRefusal);
}

INSTANTIATE_TEST_SUITE_P(Rules, DialRules, testing::ValuesIn(kDialRules),
                         testing_support::caseName<DialRuleCase>);

// A user's own notification number: his telephone is trusted without link.ini unless it is
// costly; with link.ini its rules decide as for any number a caller types.
struct NotificationNumberCase {
    // One notification number, checked against the row's link.ini.
    const char* name;
    const char* linkIni;  // nullptr: no link.ini
    const char* typed;
    std::optional<server::DialRefusal> expectedRefusal;
};

// Unlike a typed target, a mobile number is allowed without link.ini. Numbers abroad and premium
// numbers are still refused unless link.ini clears them.
const NotificationNumberCase kNotificationNumbers[] = {
    {"mobile_without_link_ini", nullptr, "01711234567", {}},
    {"abroad_without_link_ini", nullptr, "0041791234567", server::DialRefusal::CostlyNumber},
    {"premium_without_link_ini", nullptr, "09001234567", server::DialRefusal::CostlyNumber},
    {"forbidden_by_link_ini", "[verboten]\n0171=1\n", "01711234567", server::DialRefusal::ByRules},
    {"abroad_cleared_by_link_ini", "[freigeschaltet]\n0041=1\n", "0041791234567", {}},
};

class NotificationNumbers : public WithLinkIni<NotificationNumberCase> {};

TEST_P(NotificationNumbers, AreCheckedLikeTypedTargets) {
    const NotificationNumberCase& c = GetParam();
    // The third argument is empty, and the number must come back exactly as typed.
    const server::DialDecision decision = server::checkNotificationNumber(linkFile(), c.typed, "");
    EXPECT_EQ(decision.number, c.typed);
    EXPECT_EQ(decision.refusal, c.expectedRefusal);
}

INSTANTIATE_TEST_SUITE_P(Rules, NotificationNumbers, testing::ValuesIn(kNotificationNumbers),
                         testing_support::caseName<NotificationNumberCase>);

// One number and the prefix it is dialled behind.
struct CostlyCase {
    const char* number;
    const char* outsideLinePrefix;
    // The index just past the costly prefix, or nothing for a number that is not costly.
    std::optional<std::size_t> costlyEnd;
};

TEST(CostlyNumbers, PrefixesAndHowFarTheyReach) {
    // Behind "0", the number 00900123 is judged as 0900123, whose costly part is 4 digits long, so
    // the end is 1 + 4 = 5. Behind "9", the number 00411234 does not start with the prefix and is
    // judged as it stands, giving 2. An empty number, and a bare prefix with nothing behind it,
    // are not costly.
    const CostlyCase cases[] = {
        {"+41441234567", "", 1},
        {"0041441234567", "", 2},
        {"010130301234", "", 3},
        {"0123456", "", 3},
        {"01371234567", "", 4},
        {"01381234567", "", 4},
        {"01805123456", "", 3},
        {"01901234", "", 3},
        {"01931234", "", 3},
        {"07001234567", "", 4},
        {"09001234567", "", 4},
        {"11833", "", 3},
        {"0301234567", "", {}},
        {"01711234567", "", {}},
        {"0800123456", "", {}},
        {"110", "", {}},
        {"", "", {}},
        {"00900123", "0", 5},
        {"0030123", "0", {}},
        {"0", "0", {}},
        {"00411234", "9", 2},
    };
    for (const CostlyCase& c : cases) {
        // The message names the number and the prefix, because all cases share this one loop.
        EXPECT_EQ(server::costlyPrefixEnd(c.number, c.outsideLinePrefix), c.costlyEnd)
            << c.number << " behind \"" << c.outsideLinePrefix << "\"";
    }
}

TEST(DialRuleFile, UnreadableLinkIniCountsAsMissing) {
    testing_support::TemporaryDirectory directory;
    // Writing a file beneath the name makes link.ini a directory, which must count as no file.
    directory.write("link.ini/rules", "");  // a directory under the file's name
    EXPECT_FALSE(server::openLinkFile(directory.path()).has_value());
    testing_support::TemporaryDirectory other;
    // Written in upper case, the file is still found, since the name is matched without regard to
    // case.
    other.write("LINK.INI", "[verboten]\n0190=1\n");  // found without regard to case
    EXPECT_TRUE(server::openLinkFile(other.path()).has_value());
}

}  // namespace
