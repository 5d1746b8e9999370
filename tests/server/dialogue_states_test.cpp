// What the channel view shows for each dialogue state: every row of the state table.
#include "server/channel/dialogue_states.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

using server::DialogueState;
using server::DialogueStep;
using server::Emphasis;
using server::MessageSource;

struct StateCase {
    const char* name;
    DialogueState state;
    DialogueStep step;
    const char* text;
    Emphasis emphasis;
};

const StateCase kCases[] = {
    {"idle", DialogueState::Idle, {}, "frei", Emphasis::None},
    {"ringing", DialogueState::Ringing, {}, "Klingeln", Emphasis::None},
    {"announcement", DialogueState::Announcement, {}, "Ansage", Emphasis::None},
    {"announcement_display_only", DialogueState::AnnouncementShown, {}, "Ansage", Emphasis::None},
    {"recording", DialogueState::Recording, {}, "Aufnahme", Emphasis::None},
    {"pin_entry", DialogueState::PinEntry, {}, "PIN-Eingabe", Emphasis::None},
    {"voice_mail", DialogueState::VoiceMail, {}, "Voicemail", Emphasis::None},
    {"own_mailbox", DialogueState::VoiceMail, MessageSource::OwnMailbox, "Voicemail",
     Emphasis::None},
    {"remote_query", DialogueState::VoiceMail, MessageSource::AnsweringMachine, "Fernabfrage",
     Emphasis::None},
    {"board_reading", DialogueState::VoiceMail, MessageSource::Board, "Infobrett", Emphasis::None},
    {"sysop", DialogueState::VoiceMail, MessageSource::BoardInbox, "Sysop im Brett",
     Emphasis::None},
    {"announcement_change", DialogueState::AnnouncementChange, {}, "Ansagewechsel", Emphasis::None},
    {"announcement_review", DialogueState::AnnouncementReview, {}, "Ansagewechsel", Emphasis::None},
    {"date_output", DialogueState::DateOutput, {}, "Datumsausgabe", Emphasis::None},
    {"menu_node", DialogueState::Menu, {}, "Hauptmenü", Emphasis::None},
    {"number_entry", DialogueState::NumberEntry, {}, "Nummerneingabe", Emphasis::None},
    {"voice_mail_display_only", DialogueState::VoiceMailShown, {}, "Voicemail", Emphasis::None},
    {"message_for_user", DialogueState::MessageForUser, {}, "Voicemail", Emphasis::None},
    {"name_recording", DialogueState::NameRecording, {}, "Voicemail", Emphasis::None},
    {"name_review", DialogueState::NameReview, {}, "Voicemail", Emphasis::None},
    {"board", DialogueState::Board, {}, "Brett", Emphasis::None},
    {"board_message", DialogueState::BoardMessage, {}, "Brett", Emphasis::None},
    {"board_shown", DialogueState::BoardShown, {}, "Brett", Emphasis::None},
    {"board_inbox_shown", DialogueState::BoardInboxShown, {}, "Brett", Emphasis::None},
    {"notification", DialogueState::Notification, {}, "Benachrichtigung", Emphasis::None},
    {"user_list", DialogueState::UserList, {}, "User-Liste", Emphasis::None},
    {"greeting_recording", DialogueState::GreetingRecording, {}, "Rec: Hallo", Emphasis::None},
    {"greeting_prompt", DialogueState::GreetingPrompt, {}, "Rec: Hallo", Emphasis::None},
    {"greeting_review", DialogueState::GreetingReview, {}, "Rec: Hallo", Emphasis::None},
    {"fax_polling", DialogueState::FaxPolling, {}, "Fax-Abruf", Emphasis::None},
    {"fax_polling_shown", DialogueState::FaxPollingShown, {}, "Fax-Abruf", Emphasis::None},
    {"time_profile_change",
     DialogueState::TimeProfileChange,
     {},
     "Zeitprofilwechsel",
     Emphasis::None},
    {"takeover", DialogueState::TakeOver, {}, "Übernahmewunsch!", Emphasis::Emphasised},
    {"wake_up", DialogueState::WakeUp, {}, "Wecker stellen", Emphasis::None},
    {"external", DialogueState::External, {}, "Extern (API)", Emphasis::Emphasised},
    {"connecting_onward",
     DialogueState::ConnectingOnward,
     {},
     "Weiterverbinden",
     Emphasis::Emphasised},
    {"call_back", DialogueState::CallBack, {}, "Rückruf", Emphasis::Second},
    {"user_options", DialogueState::UserOptions, {}, "Benutzeroptionen", Emphasis::None},
    {"raffle", DialogueState::Raffle, {}, "Verlosung", Emphasis::None},
    {"microphone", DialogueState::Microphone, {}, "Mikrofon", Emphasis::Emphasised},
    {"charge_account", DialogueState::ChargeAccount, {}, "Gebührenkonto", Emphasis::None},
    // Any other value, the return targets among them.
    {"return_to_mailbox", DialogueState::ReturnToMailbox, {}, "???", Emphasis::None},
    {"return_to_board", DialogueState::ReturnToBoard, {}, "???", Emphasis::None},
    {"unused_3", static_cast<DialogueState>(3), {}, "???", Emphasis::None},
    {"unused_33", static_cast<DialogueState>(33), {}, "???", Emphasis::None},
    {"beyond_the_table", static_cast<DialogueState>(43), {}, "???", Emphasis::None},
    {"negative", static_cast<DialogueState>(-1), {}, "???", Emphasis::None},
};

class DialogueStateDisplay : public testing::TestWithParam<StateCase> {};

TEST_P(DialogueStateDisplay, TextAndEmphasis) {
    const server::StateDisplay display =
        server::dialogueStateDisplay(GetParam().state, GetParam().step, "Hauptmenü");
    EXPECT_EQ(display.text, GetParam().text);
    EXPECT_EQ(display.emphasis, GetParam().emphasis);
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogueStateDisplay, testing::ValuesIn(kCases),
                         testing_support::caseName<StateCase>);

// Traces name the states by their code names; a value that is no state stays readable.
TEST(DialogueStateName, NamesStatesAndValuesThatAreNone) {
    EXPECT_EQ(server::dialogueStateName(DialogueState::Announcement), "Announcement");
    EXPECT_EQ(server::dialogueStateName(DialogueState::ChargeAccount), "ChargeAccount");
    EXPECT_EQ(server::dialogueStateName(static_cast<DialogueState>(35)), "?35");
}

}  // namespace
