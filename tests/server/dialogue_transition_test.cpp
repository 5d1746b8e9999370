// State changes of the caller dialogue, driven by events straight into the dispatcher
// against fakes: no line, no exchange, so each case runs in microseconds.
#include <gtest/gtest.h>

#include <functional>

#include "platform/logger.h"
#include "tests/server/dialogue_fixture.h"
#include "tests/support/case_name.h"

namespace {

using server::AnnouncementStep;
using server::CallBackStep;
using server::ConnectionPhase;
using server::DialogueEvent;
using server::DialogueEventKind;
using server::DialogueState;
using server::DialogueStep;
using server::MessageForUserStep;
using server::RecordingStep;
using testing_support::Journal;

class DialogueTransitionTest : public testing_support::DialogueFixture {
protected:
    void TearDown() override { platform::setMinimumLogLevel(platform::LogLevel::Info); }

    platform::MemoryLogSink log_;
    platform::ScopedLogSink scopedLog_{log_};
};

TEST_F(DialogueTransitionTest, TraceShowsEveryChangeWithItsEvent) {
    platform::setMinimumLogLevel(platform::LogLevel::Trace);
    channel().state = DialogueState::Announcement;
    dispatch(DialogueEventKind::Digit, '5');  // the time is spoken: a service not offered
    EXPECT_TRUE(log_.contains("dialogue", "channel 0: Announcement -> DateOutput (Digit 5)"));
    EXPECT_TRUE(log_.contains("dialogue", "channel 0: DateOutput -> Announcement (EnterState)"));
    EXPECT_EQ(channel().state, DialogueState::Announcement);
}

TEST_F(DialogueTransitionTest, NothingIsTracedBelowTheTraceLevel) {
    channel().state = DialogueState::Announcement;
    dispatch(DialogueEventKind::Digit, '5');
    EXPECT_EQ(channel().state, DialogueState::Announcement);
    EXPECT_TRUE(log_.entries().empty());
}

// Every state whose service is not offered sends the caller back to the announcement with
// "error.pcm" at its first event, whichever event that is.
struct NotOfferedCase {
    const char* name;
    DialogueState state;
    DialogueEventKind event;
};

const NotOfferedCase kNotOfferedCases[] = {
    {"board_message", DialogueState::BoardMessage, DialogueEventKind::PlaybackEnded},
    {"microphone", DialogueState::Microphone, DialogueEventKind::Digit},
};

class ServiceNotOffered : public DialogueTransitionTest,
                          public testing::WithParamInterface<NotOfferedCase> {};

TEST_P(ServiceNotOffered, ReturnsToTheAnnouncementWithError) {
    channel().state = GetParam().state;
    dispatch(GetParam().event, '1');
    EXPECT_EQ(channel().state, DialogueState::Announcement);
    EXPECT_TRUE(server::isStep(channel().step, AnnouncementStep::Greeting));
    // The prompt is missing in this installation: the attempt is in the activity list.
    EXPECT_NE(channel().activityList.find("!_error,"), std::string::npos) << channel().activityList;
}

INSTANTIATE_TEST_SUITE_P(States, ServiceNotOffered, testing::ValuesIn(kNotOfferedCases),
                         testing_support::caseName<NotOfferedCase>);

// ---- The transition table -----------------------------------------------------------------
//
// {state, step, settings, events} → {state, step, what the dialogue did}. The installation
// has the prompts "start.pcm" (the start announcement), TVmail, TVusrnr1, TVpin, TVpwerr,
// TVnouser, TVmsg, TVtnx, TVerror and TVnomail; user 00123 has PIN 4711 and sits at extension 21.

struct Transition {
    const char* name;
    DialogueState state;
    DialogueStep step;
    std::function<void(testing_support::DialogueFixture&)> arrange;
    std::vector<DialogueEvent> events;
    DialogueState expectedState;
    DialogueStep expectedStep;
    Journal expectedJournal;
};

DialogueEvent incoming() {
    return {DialogueEventKind::Connection, static_cast<int>(ConnectionPhase::CallIndicated), 0};
}
DialogueEvent connected() {
    return {DialogueEventKind::Connection, static_cast<int>(ConnectionPhase::VoiceActive), 0};
}
DialogueEvent cleared() {
    return {DialogueEventKind::Connection, static_cast<int>(ConnectionPhase::Cleared), 0};
}
DialogueEvent key(char digit) {
    return {DialogueEventKind::Digit, digit, 0};
}
DialogueEvent timer() {
    return {DialogueEventKind::Timer, 0, 0};
}
DialogueEvent playbackEnded() {
    return {DialogueEventKind::PlaybackEnded, 0, 0};
}
DialogueEvent recordingFailed() {
    return {DialogueEventKind::RecordingFailed, 0, 28};
}

// Test access to the fixture's parts for the arrange functions.
class TransitionTable : public DialogueTransitionTest,
                        public testing::WithParamInterface<Transition> {
public:
    // The caller at extension 21 is user 00123.
    void identifyByExtension() {
        setSetting(settings::common::kIdentification, "Automatisch");
        callLog_.callerNumber = "21";
        record(0).remoteNumber = "21";
    }
    server::ChannelRecord& record(int channel) { return channels_[channel]; }
    testing_support::FakeProfileSource& profiles() { return profiles_; }
    testing_support::FakeMailboxes& mailboxes() { return mailboxes_; }
    testing_support::FakeCallReport& report() { return report_; }
    void setSystemPin(const std::string& pin) { setSetting(settings::common::kPin, pin); }
    void setCallLimit() { setSetting(settings::capi::kCallLimit, "1"); }
    void addGreeting(const std::string& name) { addWorkingFile("Hallo/" + name); }
    // A call the jobs placed: a call-back to be connected on to 0302222.
    void placedCallBack() {
        record(0).activeSide = true;
        record(0).dialledNumber = "0301111";
        record(0).targetNumber = "0302222";
    }
};

TransitionTable& fixture(testing_support::DialogueFixture& base) {
    return static_cast<TransitionTable&>(base);
}

void none(testing_support::DialogueFixture&) {}

const AnnouncementStep kStart = AnnouncementStep::StartAnnouncement;
const AnnouncementStep kGreeting = AnnouncementStep::Greeting;
const AnnouncementStep kWaiting = AnnouncementStep::MessagesWaiting;

const Transition kTransitions[] = {
    // The answering decision.
    {"answered_at_once",
     DialogueState::Idle,
     {},
     none,
     {incoming()},
     DialogueState::Announcement,
     {},
     {"log incoming", "accept"}},
    {"rings_for_the_delay_without_messages",
     DialogueState::Idle,
     {},
     [](auto& f) { fixture(f).profiles().settings.ringDelayNoMessages = 5; },
     {incoming()},
     DialogueState::Ringing,
     {},
     {"log incoming", "alert"}},
    {"unheard_answering_machine_message_takes_the_other_delay",
     DialogueState::Idle,
     {},
     [](auto& f) {
         fixture(f).profiles().settings.ringDelayWithMessages = 3;
         fixture(f).mailboxes().unheardAnsweringMachine = true;
     },
     {incoming()},
     DialogueState::Ringing,
     {},
     {"log incoming", "alert"}},
    {"identified_user_without_unheard_messages_is_answered_at_once",
     DialogueState::Idle,
     {},
     [](auto& f) {
         fixture(f).identifyByExtension();
         fixture(f).profiles().settings.ringDelayWithMessages = 3;
     },
     {incoming()},
     DialogueState::Announcement,
     {},
     {"log incoming", "accept"}},
    {"identified_user_with_unheard_messages_rings",
     DialogueState::Idle,
     {},
     [](auto& f) {
         fixture(f).identifyByExtension();
         fixture(f).profiles().settings.ringDelayWithMessages = 3;
         fixture(f).mailboxes().usersWithUnheard.insert("00123");
     },
     {incoming()},
     DialogueState::Ringing,
     {},
     {"log incoming", "alert"}},
    {"profile_that_does_not_answer",
     DialogueState::Idle,
     {},
     [](auto& f) { fixture(f).profiles().settings.answer = false; },
     {incoming()},
     DialogueState::Idle,
     {},
     {"log incoming", "ignore"}},
    {"data_call_is_not_answered",
     DialogueState::Idle,
     {},
     [](auto& f) { fixture(f).record(0).cipValue = 2; },
     {incoming()},
     DialogueState::Idle,
     {},
     {"log incoming", "ignore"}},
    {"call_limit_leaves_the_only_call_on_its_controller",
     DialogueState::Idle,
     {},
     [](auto& f) { fixture(f).setCallLimit(); },
     {incoming()},
     DialogueState::Announcement,
     {},
     {"log incoming", "accept"}},
    {"ring_delay_over",
     DialogueState::Ringing,
     {},
     none,
     {timer()},
     DialogueState::Announcement,
     {},
     {"accept"}},

    // The start of the dialogue.
    {"start_announcement",
     DialogueState::Announcement,
     {},
     none,
     {connected()},
     DialogueState::Announcement,
     kStart,
     {"listen-in", "dtmf", "play start.pcm"}},
    {"greeting_of_the_callers_number_first",
     DialogueState::Announcement,
     {},
     [](auto& f) {
         fixture(f).record(0).remoteNumber = "0301234567";
         fixture(f).addGreeting("01234567.pcm");
     },
     {connected()},
     DialogueState::Announcement,
     kGreeting,
     {"listen-in", "dtmf", "play 01234567.pcm"}},
    {"identified_caller_with_messages_hears_so",
     DialogueState::Announcement,
     {},
     [](auto& f) {
         fixture(f).identifyByExtension();
         fixture(f).mailboxes().usersWithMessages.insert("00123");
     },
     {connected()},
     DialogueState::Announcement,
     kWaiting,
     {"listen-in", "dtmf", "play TVmail.pcm"}},
    {"reported_call_brings_the_window_forward",
     DialogueState::Announcement,
     {},
     [](auto& f) { fixture(f).report().reportsHere = true; },
     {connected()},
     DialogueState::Announcement,
     kStart,
     {"listen-in", "window forward", "dtmf", "play start.pcm"}},

    // The announcement.
    {"greeting_then_the_messages_prompt",
     DialogueState::Announcement,
     kGreeting,
     [](auto& f) {
         fixture(f).record(0).identified = true;
         fixture(f).record(0).userNumber = "00123";
         fixture(f).mailboxes().usersWithMessages.insert("00123");
     },
     {playbackEnded()},
     DialogueState::Announcement,
     kWaiting,
     {"play TVmail.pcm"}},
    {"greeting_then_the_start_announcement",
     DialogueState::Announcement,
     kGreeting,
     none,
     {playbackEnded()},
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"}},
    {"start_announcement_then_the_answering_machine",
     DialogueState::Announcement,
     kStart,
     none,
     {playbackEnded()},
     DialogueState::Recording,
     RecordingStep::AnsweringMachine,
     {"tone", "record rec00001.pcm"}},
    {"start_announcement_then_connecting_onward_without_a_number",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).profiles().settings.afterAnnouncement = 2; },
     {playbackEnded()},
     DialogueState::Announcement,
     kGreeting,
     {"play TVerror.pcm"}},
    // Without "wait.pcm" in the installation the caller is held at once.
    {"start_announcement_then_connecting_onward",
     DialogueState::Announcement,
     kStart,
     [](auto& f) {
         fixture(f).profiles().settings.afterAnnouncement = 2;
         fixture(f).profiles().settings.connectNumber = "21";
     },
     {playbackEnded(), playbackEnded()},
     DialogueState::ConnectingOnward,
     server::TransferStep::DialTarget,
     {"play TVwait.pcm", "log incoming", "hold"}},
    {"repetition_after_the_pause",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).profiles().settings.afterAnnouncement = 0; },
     {playbackEnded(), timer()},
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"}},
    {"hang_up_after_the_pause",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).profiles().settings.afterAnnouncement = 3; },
     {playbackEnded(), timer()},
     DialogueState::Announcement,
     kStart,
     {"hang up"}},
    {"hash_skips_the_announcement",
     DialogueState::Announcement,
     kGreeting,
     none,
     {key('#')},
     DialogueState::Recording,
     RecordingStep::AnsweringMachine,
     {"tone", "record rec00001.pcm"}},
    {"key_1_types_the_user_of_a_message",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).profiles().settings.voiceMail = true; },
     {key('1')},
     DialogueState::NumberEntry,
     kStart,
     {"play TVusrnr1.pcm"}},
    {"key_1_without_mailboxes_does_nothing",
     DialogueState::Announcement,
     kStart,
     none,
     {key('1')},
     DialogueState::Announcement,
     kStart,
     {}},
    {"key_9_asks_for_the_system_pin",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).setSystemPin("1234"); },
     {key('9')},
     DialogueState::PinEntry,
     server::MessageSource::AnsweringMachine,
     {"play TVpin.pcm"}},
    {"key_9_without_system_pin_does_nothing",
     DialogueState::Announcement,
     kStart,
     none,
     {key('9')},
     DialogueState::Announcement,
     kStart,
     {}},

    // The current time, at 12:00 of the fixture's clock.
    {"key_5_speaks_the_time_then_the_announcement",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).addSpeechCodePrompts(); },
     {key('5'), playbackEnded(), playbackEnded(), playbackEnded(), playbackEnded(),
      playbackEnded()},
     DialogueState::Announcement,
     kStart,
     {"play TVziff_n.pcm", "play TVziff_c.pcm", "play TVziff_u.pcm", "play TVziff_0.pcm",
      "play TVziff_0.pcm", "play start.pcm"}},
    {"hash_ends_the_spoken_time",
     DialogueState::Announcement,
     kGreeting,
     [](auto& f) { fixture(f).addSpeechCodePrompts(); },
     {key('5'), key('#')},
     DialogueState::Announcement,
     kStart,
     {"play TVziff_n.pcm", "play start.pcm"}},
    {"missing_code_prompts_are_passed_over",
     DialogueState::Announcement,
     kStart,
     none,
     {key('5')},
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"}},

    // Number entry: a message for a user.
    {"message_for_a_known_user",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).profiles().settings.voiceMail = true; },
     {key('1'), key('1'), key('2'), key('3')},
     DialogueState::MessageForUser,
     MessageForUserStep::Prompt,
     {"play TVusrnr1.pcm", "play TVmsg.pcm"}},
    {"message_for_an_unknown_user",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).profiles().settings.voiceMail = true; },
     {key('1'), key('9'), key('9'), key('9')},
     DialogueState::Announcement,
     kGreeting,
     {"play TVusrnr1.pcm", "play TVnouser.pcm"}},
    {"star_leaves_the_number_entry",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).profiles().settings.voiceMail = true; },
     {key('1'), key('*')},
     DialogueState::Announcement,
     kStart,
     {"play TVusrnr1.pcm", "play start.pcm"}},
    {"message_recorded_after_the_prompt",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).profiles().settings.voiceMail = true; },
     {key('1'), key('1'), key('2'), key('3'), playbackEnded()},
     DialogueState::Recording,
     RecordingStep::MessageForUser,
     {"play TVusrnr1.pcm", "play TVmsg.pcm", "tone", "record 00123001.pcm"}},
    {"hash_ends_the_message_for_a_user",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).profiles().settings.voiceMail = true; },
     {key('1'), key('1'), key('2'), key('3'), playbackEnded(), key('#')},
     DialogueState::Announcement,
     kGreeting,
     {"play TVusrnr1.pcm", "play TVmsg.pcm", "tone", "record 00123001.pcm", "play TVtnx.pcm"}},

    // PIN entry.
    {"wrong_system_pin",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).setSystemPin("1234"); },
     {key('9'), key('1'), key('1'), key('1'), key('1')},
     DialogueState::PinEntry,
     server::MessageSource::AnsweringMachine,
     {"play TVpin.pcm", "play TVpwerr.pcm"}},
    {"third_wrong_pin_hangs_up",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).setSystemPin("1"); },
     {key('9'), key('2'), key('2'), key('2')},
     DialogueState::PinEntry,
     server::MessageSource::AnsweringMachine,
     {"play TVpin.pcm", "play TVpwerr.pcm", "play TVpwerr.pcm", "play TVpwerr.pcm", "hang up"}},
    {"right_system_pin_opens_the_remote_query",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).setSystemPin("1234"); },
     {key('9'), key('1'), key('2'), key('3'), key('4')},
     DialogueState::Announcement,
     kGreeting,
     {"play TVpin.pcm", "list mail/rec", "play TVnomail.pcm"}},
    {"hash_cancels_the_pin_entry",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).setSystemPin("1234"); },
     {key('9'), key('#')},
     DialogueState::Announcement,
     kStart,
     {"play TVpin.pcm", "play start.pcm"}},

    // Recordings.
    {"answering_machine_limit_hangs_up",
     DialogueState::Announcement,
     kStart,
     none,
     {playbackEnded(), timer()},
     DialogueState::Recording,
     RecordingStep::AnsweringMachine,
     {"tone", "record rec00001.pcm", "hang up"}},
    {"hash_does_not_end_an_answering_machine_message",
     DialogueState::Announcement,
     kStart,
     none,
     {playbackEnded(), key('#')},
     DialogueState::Recording,
     RecordingStep::AnsweringMachine,
     {"tone", "record rec00001.pcm"}},
    {"full_disk_says_error_then_hangs_up",
     DialogueState::Announcement,
     kStart,
     none,
     {playbackEnded(), recordingFailed(), playbackEnded()},
     DialogueState::Recording,
     RecordingStep::NotStored,
     {"tone", "record rec00001.pcm", "write failed", "play TVerror.pcm", "hang up"}},
    {"recording_that_cannot_be_created",
     DialogueState::Announcement,
     kStart,
     [](auto& f) { fixture(f).mailboxes().recordingFails = true; },
     {playbackEnded()},
     DialogueState::Recording,
     RecordingStep::NotStored,
     {"tone", "play TVerror.pcm"}},

    // Calls the jobs placed: notification (19) and call-back (38).
    {"unanswered_notification_is_hung_up_when_its_ring_time_is_over",
     DialogueState::Notification,
     {},
     none,
     {timer()},
     DialogueState::Notification,
     {},
     {"hang up"}},
    {"answered_notification_tells_of_the_users_messages",
     DialogueState::Notification,
     {},
     [](auto& f) {
         fixture(f).record(0).activeSide = true;
         fixture(f).record(0).notifiedUser = "00123";
         fixture(f).mailboxes().usersWithMessages = {"00123"};
     },
     {connected()},
     DialogueState::Announcement,
     kWaiting,
     {"listen-in", "dtmf", "play TVmail.pcm"}},
    {"answered_call_back_without_announcement_hears_wait",
     DialogueState::CallBack,
     CallBackStep::NotAnswered,
     [](auto& f) { fixture(f).placedCallBack(); },
     {connected()},
     DialogueState::CallBack,
     CallBackStep::Waiting,
     {"listen-in", "dtmf", "play TVwait.pcm"}},
    {"answered_call_back_hears_its_announcement_then_wait",
     DialogueState::CallBack,
     CallBackStep::NotAnswered,
     [](auto& f) {
         fixture(f).placedCallBack();
         fixture(f).addProgramFile("ansage.pcm");
         fixture(f).record(0).notificationText = fixture(f).program_.file("ansage.pcm");
     },
     {connected(), playbackEnded()},
     DialogueState::CallBack,
     CallBackStep::Waiting,
     {"listen-in", "dtmf", "play ansage.pcm", "play TVwait.pcm"}},
    {"call_back_announcement_repeats_without_a_target",
     DialogueState::CallBack,
     CallBackStep::Announcement,
     [](auto& f) {
         fixture(f).addProgramFile("ansage.pcm");
         fixture(f).record(0).notificationText = fixture(f).program_.file("ansage.pcm");
     },
     {playbackEnded()},
     DialogueState::CallBack,
     CallBackStep::Announcement,
     {"play ansage.pcm"}},
    {"unreachable_target_and_key_1_thanks_the_operator",
     DialogueState::CallBack,
     CallBackStep::TargetUnreachable,
     none,
     {playbackEnded(), key('1')},
     DialogueState::CallBack,
     CallBackStep::RetryAccepted,
     {"play TVtnx.pcm"}},
    {"call_back_hangs_up_when_its_timer_runs_out",
     DialogueState::CallBack,
     CallBackStep::RetryAccepted,
     none,
     {playbackEnded(), timer()},
     DialogueState::CallBack,
     CallBackStep::RetryAccepted,
     {"hang up"}},

    // The end of a call.
    {"call_cleared_logs_the_call",
     DialogueState::Announcement,
     kStart,
     none,
     {cleared()},
     DialogueState::Announcement,
     kStart,
     {"listen-in ends", "log end"}},
};

TEST_P(TransitionTable, LeadsToItsStateStepAndActions) {
    const Transition& t = GetParam();
    for (const char* prompt : {"mail.pcm", "usrnr1.pcm", "pin.pcm", "pwerr.pcm", "nouser.pcm",
                               "msg.pcm", "tnx.pcm", "error.pcm", "nomail.pcm", "wait.pcm"}) {
        addSystemPrompt(prompt);
    }
    addProgramFile("start.pcm");
    users_.pins["00123"] = "4711";
    users_.telephones["21"] = "00123";
    t.arrange(*this);
    channel().callProfile = profiles_.settings;  // as if the call had been taken with it
    channel().state = t.state;
    channel().step = t.step;
    for (const DialogueEvent& event : t.events) {
        dialogue().dispatchDialogueEvent(0, event);
    }
    EXPECT_EQ(channel().state, t.expectedState) << server::dialogueStateName(channel().state);
    EXPECT_EQ(channel().step, t.expectedStep);
    EXPECT_EQ(journal_, t.expectedJournal);
}

INSTANTIATE_TEST_SUITE_P(Dialogue, TransitionTable, testing::ValuesIn(kTransitions),
                         testing_support::caseName<Transition>);

TEST_F(DialogueTransitionTest, CallBackConnectsOnwardAfterWaitWithItselfAsReturn) {
    platform::setMinimumLogLevel(platform::LogLevel::Trace);
    channel().activeSide = true;
    channel().targetNumber = "0302222";
    channel().state = DialogueState::CallBack;
    channel().step = CallBackStep::Waiting;
    dispatch(DialogueEventKind::PlaybackEnded);
    EXPECT_TRUE(
        log_.contains("dialogue", "channel 0: CallBack -> ConnectingOnward (PlaybackEnded)"));
    EXPECT_EQ(channel().returnState, DialogueState::CallBack);
    EXPECT_EQ(channel().targetNumber, "0302222");
}

TEST_F(DialogueTransitionTest, CallBackTimersAfterAnUnreachableTarget) {
    channel().state = DialogueState::CallBack;
    channel().step = CallBackStep::TargetUnreachable;
    dispatch(DialogueEventKind::PlaybackEnded);
    EXPECT_EQ(channel().timerMs, 5000u);
    channel().step = CallBackStep::RetryAccepted;
    dispatch(DialogueEventKind::PlaybackEnded);
    EXPECT_EQ(channel().timerMs, 1000u);
}

TEST_F(DialogueTransitionTest, PlacedCallsReportToTheirJobs) {
    channel().activeSide = true;
    channel().jobReference = 3;
    channel().state = DialogueState::Notification;
    connection(server::ConnectionPhase::VoiceActive);
    EXPECT_EQ(callJobs_.answered, 1);
    connection(server::ConnectionPhase::Cleared);
    EXPECT_EQ(callJobs_.ended, 1);
}

}  // namespace
