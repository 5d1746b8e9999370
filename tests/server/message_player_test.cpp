// The message player (state 7) against fakes: order, spoken date and time, the sender's
// name, the offers after a message, the pause, replies, deletions and the way out.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "platform/file_attributes.h"
#include "tests/server/dialogue_fixture.h"
#include "tests/support/case_name.h"

namespace {

using server::DialogueEventKind;
using server::DialogueState;
using server::DialogueStep;
using server::MessageFolder;
using server::MessageSource;
using testing_support::Journal;

// The fixture's clock stands at Monday, 5 January 2026, 12:00.
platform::LocalTime at(int day, int hour, int minute, int second = 0) {
    return {2026, 1, day, platform::dayOfWeek(2026, 1, day), hour, minute, second, 0};
}

// The installation has the prompts the player plays, the start announcement and the menu
// node "haupt"; the caller is user 00123 (not yet identified) reading board "12".
class PlayerTable;
using Action = std::function<void(PlayerTable&)>;

struct PlayerCase {
    const char* name;
    DialogueStep step;
    std::function<void(PlayerTable&)> arrange;
    std::vector<Action> actions;
    DialogueState expectedState;
    DialogueStep expectedStep;
    Journal expectedJournal;
    std::uint32_t expectedTimerMs = 0;
    const char* expectedActivity = "";  // a part of the activity list
};

class PlayerTable : public testing_support::DialogueFixture,
                    public testing::WithParamInterface<PlayerCase> {
public:
    void prepare() {
        for (const char* prompt : {"nomail.pcm", "antw.pcm", "del99.pcm", "forum.pcm", "msg.pcm",
                                   "tnx.pcm", "error.pcm", "mail.pcm"}) {
            addSystemPrompt(prompt);
        }
        addProgramFile("start.pcm");
        addProgramFile("haupt.pcm");
        users_.pins["00123"] = "4711";
        channel().userNumber = "00123";
        channel().boardName = "12";
        channel().menuNode = "haupt";
    }
    void removeSystemPrompt(const std::string& name) {
        std::remove(program_.file("intern/TV" + name).c_str());
    }
    void setBoardFlags(const std::string& flags) {
        setSetting(settings::boardFlagsKey("12"), flags);
    }
    void identifyCaller() { channel().identified = true; }
};

Action enter() {
    return [](PlayerTable& f) { f.dispatch(DialogueEventKind::EnterState); };
}
Action ended() {
    return [](PlayerTable& f) { f.dispatch(DialogueEventKind::PlaybackEnded); };
}
Action timer() {
    return [](PlayerTable& f) { f.dispatch(DialogueEventKind::Timer); };
}
Action key(char digit) {
    return [digit](PlayerTable& f) { f.dispatch(DialogueEventKind::Digit, digit); };
}
// The server ticks three times: the delete confirmation runs out.
Action threeSeconds() {
    return [](PlayerTable& f) {
        for (int tick = 0; tick < 3; ++tick) {
            if (f.channel().deleteArm != 0) {
                --f.channel().deleteArm;
            }
        }
    };
}
std::vector<Action> endedTimes(Action first, int count) {
    std::vector<Action> actions{std::move(first)};
    actions.insert(actions.end(), static_cast<std::size_t>(count), ended());
    return actions;
}

void none(PlayerTable&) {}

// Three answering-machine messages in this listing order: one at 10:00, two at 9:00 (the
// first of them with the later seconds, so that ordering by seconds would swap them).
void threeRecordings(PlayerTable& f) {
    f.addMessage(MessageFolder::Mail, "rec1.pcm", at(5, 10, 0));
    f.addMessage(MessageFolder::Mail, "rec2.pcm", at(5, 9, 0, 40));
    f.addMessage(MessageFolder::Mail, "rec3.pcm", at(5, 9, 0, 10));
}
void oneRecording(PlayerTable& f) {
    f.addMessage(MessageFolder::Mail, "rec1.pcm", at(5, 10, 0));
}
void twoRecordings(PlayerTable& f) {
    f.addMessage(MessageFolder::Mail, "rec1.pcm", at(5, 9, 0));
    f.addMessage(MessageFolder::Mail, "rec2.pcm", at(5, 10, 0));
}
// Mailbox 00123 has a message from user 00456; the other mailbox is not read.
void mailboxMessageFrom(PlayerTable& f, const std::string& sender) {
    f.addMessage(MessageFolder::Mail, "00123001.pcm", at(5, 11, 0), sender);
    f.addMessage(MessageFolder::Mail, "00456001.pcm", at(5, 11, 0));
}
// Board 12 at 9:05 and 11:30, the first by `sender`; board 13 is not read.
void boardMessages(PlayerTable& f, MessageFolder folder, const std::string& sender) {
    f.addMessage(folder, "12a.pcm", at(5, 9, 5), sender);
    f.addMessage(folder, "12b.pcm", at(5, 11, 30));
    f.addMessage(folder, "13a.pcm", at(5, 8, 0));
}

const MessageSource kMachine = MessageSource::AnsweringMachine;
const MessageSource kMailbox = MessageSource::OwnMailbox;
const MessageSource kBoard = MessageSource::Board;
const MessageSource kInbox = MessageSource::BoardInbox;
const server::AnnouncementStep kStart = server::AnnouncementStep::StartAnnouncement;
const server::AnnouncementStep kGreeting = server::AnnouncementStep::Greeting;

const PlayerCase kCases[] = {
    // Order.
    {"newest_first_by_default_same_minute_in_listing_order",
     kMachine,
     [](PlayerTable& f) {
         f.addMessage(MessageFolder::Mail, "rec1.pcm", at(5, 10, 0));
         f.addMessage(MessageFolder::Mail, "rec2.pcm", at(5, 9, 0, 10));
         f.addMessage(MessageFolder::Mail, "rec3.pcm", at(5, 9, 0, 40));
     },
     {enter(), timer(), timer()},
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play rec1.pcm", "tone", "play rec2.pcm", "tone", "play rec3.pcm"}},
    {"plus_oldest_first_same_minute_in_listing_order",
     kMachine,
     [](PlayerTable& f) {
         f.setSetting(settings::common::kVoiceMailOrder, "plus");
         threeRecordings(f);
     },
     {enter(), timer(), timer(), timer()},
     DialogueState::Announcement,
     kStart,
     {"list mail/rec", "play rec2.pcm", "tone", "play rec3.pcm", "tone", "play rec1.pcm", "tone",
      "play start.pcm"}},
    {"own_mailbox_only_with_plus",
     kMailbox,
     [](PlayerTable& f) {
         f.setSetting(settings::common::kVoiceMailOrder, "plus");
         f.addMessage(MessageFolder::Mail, "00123001.pcm", at(5, 11, 0));
         f.addMessage(MessageFolder::Mail, "00123002.pcm", at(4, 8, 0));
         f.addMessage(MessageFolder::Mail, "00456001.pcm", at(3, 8, 0));
     },
     {enter(), timer()},
     DialogueState::VoiceMail,
     kMailbox,
     {"list mail/00123", "play 00123002.pcm", "tone", "play 00123001.pcm"},
     0,
     "%_00123,"},
    {"step_without_source_reads_the_own_mailbox",
     {},
     [](PlayerTable& f) { f.addMessage(MessageFolder::Mail, "00123001.pcm", at(5, 11, 0)); },
     {enter()},
     DialogueState::VoiceMail,
     kMailbox,
     {"list mail/00123", "play 00123001.pcm"},
     0,
     "%_00123,"},

    // Date and time.
    {"mailbox_speaks_yesterday_evening",
     kMachine,
     [](PlayerTable& f) {
         f.addSpeechCodePrompts();
         f.addMessage(MessageFolder::Mail, "rec1.pcm", at(4, 18, 30));
     },
     endedTimes(enter(), 6),
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play TVziff_g.pcm", "play TVziff_e.pcm", "play TVziff_6.pcm",
      "play TVziff_u.pcm", "play TVziff_3.pcm", "play TVziff_0.pcm", "play rec1.pcm"}},
    {"mailbox_speaks_the_second_format",
     kMachine,
     [](PlayerTable& f) {
         f.profiles_.settings.promptSetSuffix = "D";
         f.addSpeechCodePrompts();
         f.addMessage(MessageFolder::Mail, "rec1.pcm", at(4, 18, 30));
     },
     endedTimes(enter(), 5),
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play TVziff_g.pcm", "play TVziff_6.pcm", "play TVziff_3.pcm",
      "play TVziff_0.pcm", "play TVziff_e.pcm", "play rec1.pcm"}},
    {"board_default_flags_newest_first_with_date_and_time",
     kBoard,
     [](PlayerTable& f) {
         f.addSpeechCodePrompts();
         boardMessages(f, MessageFolder::Boards, "");
     },
     endedTimes(enter(), 6),
     DialogueState::VoiceMail,
     kBoard,
     {"list bretter/12", "play TVziff_h.pcm", "play TVziff_f.pcm", "play TVziff_b.pcm",
      "play TVziff_u.pcm", "play TVziff_3.pcm", "play TVziff_0.pcm", "play 12b.pcm"}},
    {"board_flags_oldest_first_date_only",
     kBoard,
     [](PlayerTable& f) {
         f.setBoardFlags("xpd-");
         f.addSpeechCodePrompts();
         boardMessages(f, MessageFolder::Boards, "");
     },
     endedTimes(enter(), 1),
     DialogueState::VoiceMail,
     kBoard,
     {"list bretter/12", "play TVziff_h.pcm", "play 12a.pcm"}},
    {"board_flags_newest_first_nothing_spoken",
     kBoard,
     [](PlayerTable& f) {
         f.setBoardFlags("om");
         f.addSpeechCodePrompts();
         boardMessages(f, MessageFolder::Boards, "");
     },
     {enter()},
     DialogueState::VoiceMail,
     kBoard,
     {"list bretter/12", "play 12b.pcm"}},
    {"board_inbox_takes_the_board_flags",
     kInbox,
     [](PlayerTable& f) {
         f.setBoardFlags("oo");
         f.addSpeechCodePrompts();
         boardMessages(f, MessageFolder::BoardInbox, "");
     },
     {enter()},
     DialogueState::VoiceMail,
     kInbox,
     {"list brett_in/12", "play 12a.pcm"}},

    // The sender's name, then the offers and the pause.
    {"sender_name_first_then_message_reply_and_delete_offers",
     kMailbox,
     [](PlayerTable& f) {
         mailboxMessageFrom(f, "00456");
         f.mailboxes_.usersWithNames.insert("00456");
         f.addWorkingFile("mail/ID00456.PCM");
     },
     endedTimes(enter(), 4),
     DialogueState::VoiceMail,
     kMailbox,
     {"list mail/00123", "play ID00456.PCM", "play 00123001.pcm", "play TVantw.pcm",
      "play TVdel99.pcm"},
     server::MessagePlayer::kMailboxPauseMs},
    {"sender_without_name_file",
     kMailbox,
     [](PlayerTable& f) { mailboxMessageFrom(f, "00456"); },
     endedTimes(enter(), 1),
     DialogueState::VoiceMail,
     kMailbox,
     {"list mail/00123", "play 00123001.pcm", "play TVantw.pcm"}},
    {"no_sender_no_reply_offer",
     kMailbox,
     [](PlayerTable& f) { mailboxMessageFrom(f, ""); },
     endedTimes(enter(), 1),
     DialogueState::VoiceMail,
     kMailbox,
     {"list mail/00123", "play 00123001.pcm", "play TVdel99.pcm"}},
    {"answering_machine_offers_no_reply",
     kMachine,
     [](PlayerTable& f) { f.addMessage(MessageFolder::Mail, "rec1.pcm", at(5, 9, 0), "00456"); },
     endedTimes(enter(), 1),
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play rec1.pcm", "play TVdel99.pcm"}},
    {"missing_delete_offer_goes_on_to_the_pause",
     kMachine,
     [](PlayerTable& f) {
         f.removeSystemPrompt("del99.pcm");
         oneRecording(f);
     },
     endedTimes(enter(), 1),
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play rec1.pcm"},
     server::MessagePlayer::kMailboxPauseMs},
    {"board_message_of_another_reply_then_forum_then_short_pause",
     kBoard,
     [](PlayerTable& f) { boardMessages(f, MessageFolder::Boards, "00456"); },
     {enter(), timer(), ended(), ended(), ended()},
     DialogueState::VoiceMail,
     kBoard,
     {"list bretter/12", "play 12b.pcm", "tone", "play 12a.pcm", "play TVantw.pcm",
      "play TVforum.pcm"},
     server::MessagePlayer::kBoardPauseMs},
    {"own_board_message_is_offered_for_deletion",
     kBoard,
     [](PlayerTable& f) {
         f.identifyCaller();
         f.setBoardFlags("oo");
         boardMessages(f, MessageFolder::Boards, "00123");
     },
     endedTimes(enter(), 3),
     DialogueState::VoiceMail,
     kBoard,
     {"list bretter/12", "play 12a.pcm", "play TVantw.pcm", "play TVdel99.pcm",
      "play TVforum.pcm"}},
    {"missing_forum_offer_goes_on_to_the_pause",
     kBoard,
     [](PlayerTable& f) {
         f.removeSystemPrompt("forum.pcm");
         f.setBoardFlags("oo");
         boardMessages(f, MessageFolder::Boards, "");
     },
     endedTimes(enter(), 1),
     DialogueState::VoiceMail,
     kBoard,
     {"list bretter/12", "play 12a.pcm"},
     server::MessagePlayer::kBoardPauseMs},
    {"board_inbox_no_offers_long_pause",
     kInbox,
     [](PlayerTable& f) {
         f.setBoardFlags("oo");
         boardMessages(f, MessageFolder::BoardInbox, "00456");
     },
     endedTimes(enter(), 1),
     DialogueState::VoiceMail,
     kInbox,
     {"list brett_in/12", "play 12a.pcm"},
     server::MessagePlayer::kMailboxPauseMs},

    // Keys.
    {"key_during_the_pause_plays_the_next_message_at_once",
     kMachine,
     twoRecordings,
     {enter(), ended(), ended(), key('5')},
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play rec2.pcm", "play TVdel99.pcm", "play rec1.pcm"}},
    {"key_while_a_message_plays_is_ignored",
     kMachine,
     twoRecordings,
     {enter(), key('5')},
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play rec2.pcm"}},
    {"hash_skips_the_rest_of_the_message",
     kMachine,
     twoRecordings,
     {enter(), key('#')},
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play rec2.pcm", "play TVdel99.pcm"}},
    {"one_without_sender_does_nothing",
     kMailbox,
     [](PlayerTable& f) { mailboxMessageFrom(f, ""); },
     {enter(), key('1')},
     DialogueState::VoiceMail,
     kMailbox,
     {"list mail/00123", "play 00123001.pcm"}},

    // Deletion.
    {"nine_nine_deletes_and_goes_on",
     kMachine,
     oneRecording,
     {enter(), key('9'), key('9')},
     DialogueState::Announcement,
     kStart,
     {"list mail/rec", "play rec1.pcm", "delete mail/rec1.pcm", "play start.pcm"},
     0,
     "-@rec1,"},
    {"nine_nine_during_the_delete_offer",
     kMachine,
     twoRecordings,
     {enter(), ended(), key('9'), key('9')},
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play rec2.pcm", "play TVdel99.pcm", "delete mail/rec2.pcm",
      "play rec1.pcm"},
     0,
     "-@rec2,"},
    {"nine_then_three_seconds_then_nine_keeps_it",
     kMachine,
     oneRecording,
     {enter(), key('9'), threeSeconds(), key('9')},
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play rec1.pcm"}},
    {"after_the_wait_two_nines_delete",
     kMachine,
     oneRecording,
     {enter(), key('9'), threeSeconds(), key('9'), key('9')},
     DialogueState::Announcement,
     kStart,
     {"list mail/rec", "play rec1.pcm", "delete mail/rec1.pcm", "play start.pcm"}},
    {"next_prompt_disarms_the_first_nine",
     kMachine,
     oneRecording,
     {enter(), key('9'), ended(), key('9')},
     DialogueState::VoiceMail,
     kMachine,
     {"list mail/rec", "play rec1.pcm", "play TVdel99.pcm"}},
    {"others_board_message_is_not_deleted",
     kBoard,
     [](PlayerTable& f) {
         f.setBoardFlags("oo");
         boardMessages(f, MessageFolder::Boards, "00456");
     },
     {enter(), key('9'), key('9')},
     DialogueState::VoiceMail,
     kBoard,
     {"list bretter/12", "play 12a.pcm"}},
    {"own_board_message_is_deleted_then_the_next",
     kBoard,
     [](PlayerTable& f) {
         f.identifyCaller();
         f.setBoardFlags("oo");
         boardMessages(f, MessageFolder::Boards, "00123");
     },
     {enter(), key('9'), key('9')},
     DialogueState::VoiceMail,
     kBoard,
     {"list bretter/12", "play 12a.pcm", "delete bretter/12a.pcm", "play 12b.pcm"},
     0,
     "-@12a,"},

    // Replies.
    {"reply_records_for_the_sender_then_the_message_again",
     kMailbox,
     [](PlayerTable& f) { mailboxMessageFrom(f, "00456"); },
     {enter(), key('1'), ended(), key('#'), ended()},
     DialogueState::VoiceMail,
     kMailbox,
     {"list mail/00123", "play 00123001.pcm", "play TVmsg.pcm", "tone", "record 00456001.pcm",
      "play TVtnx.pcm", "play 00123001.pcm"},
     0,
     "+@00456001,"},
    {"reply_on_a_board_goes_on_with_the_next_message",
     kBoard,
     [](PlayerTable& f) {
         f.setBoardFlags("oo");
         boardMessages(f, MessageFolder::Boards, "00456");
     },
     {enter(), key('1'), ended(), key('#'), ended()},
     DialogueState::VoiceMail,
     kBoard,
     {"list bretter/12", "play 12a.pcm", "play TVmsg.pcm", "tone", "record 00456001.pcm",
      "play TVtnx.pcm", "play 12b.pcm"}},
    {"reply_in_a_board_inbox_returns_to_the_inbox",
     kInbox,
     [](PlayerTable& f) {
         f.setBoardFlags("oo");
         boardMessages(f, MessageFolder::BoardInbox, "00456");
     },
     {enter(), key('1'), ended(), key('#'), ended()},
     DialogueState::VoiceMail,
     kInbox,
     {"list brett_in/12", "play 12a.pcm", "play TVmsg.pcm", "tone", "record 00456001.pcm",
      "play TVtnx.pcm", "play 12a.pcm"}},
    {"reply_waits_for_the_prompt",
     kMailbox,
     [](PlayerTable& f) { mailboxMessageFrom(f, "00456"); },
     {enter(), key('1')},
     DialogueState::MessageForUser,
     server::MessageForUserStep::Prompt,
     {"list mail/00123", "play 00123001.pcm", "play TVmsg.pcm"}},

    // No messages, and the way out.
    {"answering_machine_without_messages",
     kMachine,
     none,
     {enter()},
     DialogueState::Announcement,
     kGreeting,
     {"list mail/rec", "play TVnomail.pcm"}},
    {"empty_board_forum_pause_then_the_menu",
     kBoard,
     none,
     {enter(), ended(), ended(), timer(), timer()},
     DialogueState::Menu,
     kBoard,
     {"list bretter/12", "play TVnomail.pcm", "play TVforum.pcm", "tone", "play haupt.pcm"}},
    {"last_board_message_leads_into_the_menu_node",
     kBoard,
     [](PlayerTable& f) {
         f.setBoardFlags("oo");
         f.addMessage(MessageFolder::Boards, "12a.pcm", at(5, 9, 0));
     },
     {enter(), timer()},
     DialogueState::Menu,
     kBoard,
     {"list bretter/12", "play 12a.pcm", "tone", "play haupt.pcm"}},
    {"board_name_with_a_path_reads_nothing",
     kBoard,
     [](PlayerTable& f) { f.channel().boardName = "../mail/rec"; },
     {enter()},
     DialogueState::VoiceMail,
     kBoard,
     {"play TVnomail.pcm"}},
    {"board_name_with_a_wildcard_reads_nothing",
     kBoard,
     [](PlayerTable& f) { f.channel().boardName = "*"; },
     {enter()},
     DialogueState::VoiceMail,
     kBoard,
     {"play TVnomail.pcm"}},
    {"user_number_that_is_no_number_reads_nothing",
     kMailbox,
     [](PlayerTable& f) { f.channel().userNumber = "../rec"; },
     {enter()},
     DialogueState::Announcement,
     kGreeting,
     {"play TVnomail.pcm"}},
};

TEST_P(PlayerTable, LeadsToItsStateStepAndActions) {
    const PlayerCase& c = GetParam();
    prepare();
    c.arrange(*this);
    channel().callProfile = profiles_.settings;
    channel().state = DialogueState::VoiceMail;
    channel().step = c.step;
    for (const Action& action : c.actions) {
        action(*this);
    }
    EXPECT_EQ(channel().state, c.expectedState) << server::dialogueStateName(channel().state);
    EXPECT_EQ(channel().step, c.expectedStep);
    EXPECT_EQ(journal_, c.expectedJournal);
    EXPECT_EQ(channel().timerMs, c.expectedTimerMs);
    EXPECT_NE(channel().activityList.find(c.expectedActivity), std::string::npos)
        << channel().activityList;
}

INSTANTIATE_TEST_SUITE_P(MessagePlayer, PlayerTable, testing::ValuesIn(kCases),
                         testing_support::caseName<PlayerCase>);

class MessagePlayerTest : public PlayerTable {};

TEST_F(MessagePlayerTest, RemoteQueryMakesTheOwnerAuthenticated) {
    prepare();
    channel().state = DialogueState::VoiceMail;
    channel().step = kMachine;
    dispatch(DialogueEventKind::EnterState);
    EXPECT_TRUE(channel().ownerAuthenticated);
    EXPECT_FALSE(channel().identified);
}

TEST_F(MessagePlayerTest, MailboxUserIsIdentifiedOnceAndBoardsIdentifyNobody) {
    prepare();
    channel().state = DialogueState::VoiceMail;
    channel().step = kBoard;
    dispatch(DialogueEventKind::EnterState);
    EXPECT_FALSE(channel().identified);
    channel().state = DialogueState::VoiceMail;
    channel().step = kMailbox;
    dispatch(DialogueEventKind::EnterState);
    channel().state = DialogueState::VoiceMail;
    channel().step = kMailbox;
    dispatch(DialogueEventKind::EnterState);
    EXPECT_TRUE(channel().identified);
    EXPECT_FALSE(channel().ownerAuthenticated);
    const std::size_t entry = channel().activityList.find("%_00123,");
    EXPECT_NE(entry, std::string::npos);
    EXPECT_EQ(entry, channel().activityList.rfind("%_00123,")) << channel().activityList;
}

// "antw.pcm" that could not be played once is not offered again, even in the next call,
// until the server starts anew.
TEST_F(MessagePlayerTest, FailedReplyOfferIsNotOfferedAgain) {
    prepare();
    removeSystemPrompt("antw.pcm");
    mailboxMessageFrom(*this, "00456");
    channel().state = DialogueState::VoiceMail;
    channel().step = kMailbox;
    dispatch(DialogueEventKind::EnterState);
    dispatch(DialogueEventKind::PlaybackEnded);
    addSystemPrompt("antw.pcm");
    channel().state = DialogueState::VoiceMail;
    channel().step = kMailbox;
    dispatch(DialogueEventKind::EnterState);
    dispatch(DialogueEventKind::PlaybackEnded);
    EXPECT_EQ(journal_, (Journal{"list mail/00123", "play 00123001.pcm", "play TVdel99.pcm",
                                 "list mail/00123", "play 00123001.pcm", "play TVdel99.pcm"}));
}

// Hearing a mailbox message takes its unheard mark; board messages are no one's to hear.
TEST_F(MessagePlayerTest, MailboxMessagesLoseTheirUnheardMarkBoardMessagesKeepIt) {
    prepare();
    setBoardFlags("oo");
    mailboxMessageFrom(*this, "");
    boardMessages(*this, MessageFolder::Boards, "");
    const std::string mailbox = workingFile("mail/00123001.pcm");
    const std::string board = workingFile("bretter/12a.pcm");
    ASSERT_TRUE(platform::setArchiveAttribute(mailbox));
    ASSERT_TRUE(platform::setArchiveAttribute(board));
    channel().state = DialogueState::VoiceMail;
    channel().step = kMailbox;
    dispatch(DialogueEventKind::EnterState);
    channel().state = DialogueState::VoiceMail;
    channel().step = kBoard;
    dispatch(DialogueEventKind::EnterState);
    EXPECT_EQ(journal_,
              (Journal{"list mail/00123", "play 00123001.pcm", "list bretter/12", "play 12a.pcm"}));
    EXPECT_FALSE(platform::hasArchiveAttribute(mailbox));
    EXPECT_TRUE(platform::hasArchiveAttribute(board));
}

}  // namespace
