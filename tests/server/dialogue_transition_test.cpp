// State changes of the caller dialogue, driven by events straight into the dispatcher: no
// line, no exchange, so each case runs in microseconds.
#include <gtest/gtest.h>

#include "platform/logger.h"
#include "server/dialogue/caller_dialogue.h"
#include "tests/server/engine_fixture.h"
#include "tests/support/case_name.h"

namespace {

using server::AnnouncementStep;
using server::DialogueEvent;
using server::DialogueEventKind;
using server::DialogueState;

// The engine is built but not started: the channel has no connection (phase "cleared"), so
// hanging up sends nothing, and prompts that are missing are only noted.
class DialogueTransitionTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        channel().inUse = true;
    }

    void TearDown() override {
        platform::setMinimumLogLevel(platform::LogLevel::Info);
        EngineFixture::TearDown();
    }

    void dispatch(DialogueEventKind kind, int argument = 0) {
        engine().dialogue().dispatchDialogueEvent(0, DialogueEvent{kind, argument, 0});
    }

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
    {"voice_mail", DialogueState::VoiceMail, DialogueEventKind::EnterState},
    {"announcement_change", DialogueState::AnnouncementChange, DialogueEventKind::EnterState},
    {"date_output", DialogueState::DateOutput, DialogueEventKind::EnterState},
    {"menu", DialogueState::Menu, DialogueEventKind::Timer},
    {"announcement_review", DialogueState::AnnouncementReview, DialogueEventKind::PlaybackEnded},
    {"board_message", DialogueState::BoardMessage, DialogueEventKind::PlaybackEnded},
    {"name_recording", DialogueState::NameRecording, DialogueEventKind::PlaybackEnded},
    {"name_review", DialogueState::NameReview, DialogueEventKind::PlaybackEnded},
    {"user_list", DialogueState::UserList, DialogueEventKind::EnterState},
    {"greeting_recording", DialogueState::GreetingRecording, DialogueEventKind::EnterState},
    {"greeting_prompt", DialogueState::GreetingPrompt, DialogueEventKind::EnterState},
    {"greeting_review", DialogueState::GreetingReview, DialogueEventKind::PlaybackEnded},
    {"fax_polling", DialogueState::FaxPolling, DialogueEventKind::EnterState},
    {"time_profile_change", DialogueState::TimeProfileChange, DialogueEventKind::EnterState},
    {"wake_up", DialogueState::WakeUp, DialogueEventKind::EnterState},
    {"connecting_onward", DialogueState::ConnectingOnward, DialogueEventKind::PlaybackEnded},
    {"user_options", DialogueState::UserOptions, DialogueEventKind::EnterState},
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

}  // namespace
