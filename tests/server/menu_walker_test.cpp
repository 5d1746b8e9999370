// The information menu (state 10) against fakes: entering the menu, the nodes, their
// locks, every kind of branch and the ways back. Each row: {state, arrange, events} →
// {state, step, what the dialogue did, the activity list}, with a further check where the
// row changes more than that.
#include "server/dialogue/menu_walker.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/server/dialogue_fixture.h"
#include "tests/support/case_name.h"

namespace {

using server::AnnouncementStep;
using server::DialogueEvent;
using server::DialogueEventKind;
using server::DialogueState;
using server::DialogueStep;
using server::MenuStep;
using server::MenuWalker;
using server::MessageForUserStep;
using server::MessageSource;
using server::TransferStep;
using testing_support::DialogueFixture;
using testing_support::Journal;

using Events = std::vector<DialogueEvent>;
using Arrange = std::function<void(DialogueFixture&)>;

// The menu "info": the main node "haupt" leads to a node with a follow-up, a node behind a
// voice-mail login, one behind the number 4711, the node "dienste" with every other kind
// of branch, and a return node. A message for user 00123 lands on "preise".
const std::string kMenu =
    "[Verzweigung]\r\n"
    "haupt=1:preise,2:intern,3:geheim,4:dienste,5:hilfe,\r\n"
    "preise=0:haupt,\r\n"
    "intern=Ruecksprung\r\n"
    "geheim=Ruecksprung\r\n"
    "hilfe=Ruecksprung\r\n"
    "dienste=1:&0891234,2:&089**,3:*katalog,4:*preisliste,5:>00123,6:#7,7:@kasse,8:~prog,"
    "9:>00456,\r\n"
    "\r\n[Start]\r\nstart=haupt\r\n"
    "\r\n[Zugangssperre]\r\nintern=VoiceMail\r\ngeheim=4711\r\n"
    "\r\n[Folgeaktion Mail]\r\n00123=preise\r\n";

struct Row {
    const char* name;
    DialogueState state;
    Arrange arrange;
    Events events;
    DialogueState expectedState;
    DialogueStep expectedStep;
    Journal expectedJournal;
    std::string expectedActivities;
    Arrange check = nullptr;  // further expectations, if any
};

Events enter() {
    return {{DialogueEventKind::EnterState, 0, 0}};
}
Events keys(std::string_view digits) {
    Events events;
    for (const char digit : digits) {
        events.push_back({DialogueEventKind::Digit, digit, 0});
    }
    return events;
}
Events ended() {
    return {{DialogueEventKind::PlaybackEnded, 0, 0}};
}
Events timer() {
    return {{DialogueEventKind::Timer, 0, 0}};
}
Events connected() {
    return {
        {DialogueEventKind::Connection, static_cast<int>(server::ConnectionPhase::VoiceActive), 0}};
}
Events then(std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

void none(DialogueFixture&) {}

void identified(DialogueFixture& f) {
    f.channel().identified = true;
    f.channel().userNumber = "00123";
}

void menuIs(DialogueFixture& f, const std::string& text) {
    f.program_.write("info.mnu", text);
}

Arrange nodes(const std::string& node, const std::string& previous) {
    return [node, previous](DialogueFixture& f) {
        EXPECT_EQ(f.channel().menuNode, node);
        EXPECT_EQ(f.channel().previousMenuNode, previous);
    };
}
Arrange timerRuns(std::uint32_t milliseconds) {
    return [milliseconds](DialogueFixture& f) { EXPECT_EQ(f.channel().timerMs, milliseconds); };
}

const DialogueStep kInMenu = MenuStep::InMenu;
const DialogueStep kStart = AnnouncementStep::StartAnnouncement;

class MenuTable : public DialogueFixture, public testing::WithParamInterface<Row> {
protected:
    void run() {
        const Row& row = GetParam();
        for (const char* prompt :
             {"usrnr.pcm", "pin.pcm", "pwerr.pcm", "nouser.pcm", "error.pcm", "wait.pcm",
              "telnr.pcm", "faxnr.pcm", "faxok.pcm", "msg.pcm", "tnx.pcm", "nomail.pcm"}) {
            addSystemPrompt(prompt);
        }
        for (const char* node :
             {"start", "haupt", "preise", "intern", "geheim", "hilfe", "dienste"}) {
            addProgramFile(std::string(node) + ".pcm");
        }
        addWorkingFile("mail/id00123.pcm");
        program_.write("info.mnu", kMenu);
        users_.pins["00123"] = "4711";
        profiles_.settings.menuFile = program_.file("info.mnu");
        row.arrange(*this);
        channel().callProfile = profiles_.settings;
        channel().state = row.state;
        for (const DialogueEvent& event : row.events) {
            dialogue().dispatchDialogueEvent(0, event);
        }
        EXPECT_EQ(channel().state, row.expectedState) << server::dialogueStateName(channel().state);
        EXPECT_EQ(channel().step, row.expectedStep);
        EXPECT_EQ(journal_, row.expectedJournal);
        EXPECT_EQ(channel().activityList, row.expectedActivities);
        if (row.check) {
            row.check(*this);
        }
    }
};

TEST_P(MenuTable, Walks) {
    run();
}

// ---- Into the menu and out again ---------------------------------------------------------

const Row kEntryRows[] = {
    {"enter_plays_the_main_node",
     DialogueState::Menu,
     none,
     enter(),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm"},
     "?_haupt,",
     [](DialogueFixture& f) {
         nodes("haupt", "")(f);
         EXPECT_EQ(f.channel().returnState, DialogueState::Announcement);
     }},
    {"announcement_key_0",
     DialogueState::Announcement,
     none,
     keys("0"),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm"},
     "?_haupt,"},
    {"profile_with_the_menu_only",
     DialogueState::Announcement,
     [](auto& f) { f.profiles_.settings.menuOnly = true; },
     connected(),
     DialogueState::Menu,
     kInMenu,
     {"listen-in", "dtmf", "play haupt.pcm"},
     "?_haupt,"},
    {"no_main_node_back_to_the_announcement",
     DialogueState::Menu,
     [](auto& f) { menuIs(f, "[Verzweigung]\r\nhaupt=1:preise,\r\n"); },
     enter(),
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"},
     "?_start,"},
    {"no_menu_file_back_to_the_announcement",
     DialogueState::Menu,
     [](auto& f) { f.profiles_.settings.menuFile = f.program_.file("fehlt.mnu"); },
     enter(),
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"},
     "?_start,"},
    {"hash_back_to_the_announcement",
     DialogueState::Menu,
     none,
     then({enter(), keys("#")}),
     DialogueState::Announcement,
     kStart,
     {"play haupt.pcm", "play start.pcm"},
     "?_haupt,?_start,"},
    {"key_0_starts_again_at_the_main_node",
     DialogueState::Menu,
     none,
     then({enter(), keys("10")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play preise.pcm", "play haupt.pcm"},
     "?_haupt,?_preise,?_haupt,",
     nodes("haupt", "")},
    {"star_restarts_the_playing_node",
     DialogueState::Menu,
     none,
     then({enter(), keys("*")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm"},
     "?_haupt,",
     [](DialogueFixture& f) {
         ASSERT_TRUE(f.channel().playFile);
         EXPECT_EQ(std::ftell(f.channel().playFile.get()), 9);
     }},
    {"missing_node_file_hangs_up",
     DialogueState::Menu,
     [](auto& f) { std::remove(f.program_.file("haupt.pcm").c_str()); },
     enter(),
     DialogueState::Menu,
     kInMenu,
     {"hang up"},
     "!_haupt,"},
    {"node_name_with_a_path_hangs_up",
     DialogueState::Menu,
     [](auto& f) { menuIs(f, "[Verzweigung]\r\n[Start]\r\nstart=../haupt\r\n"); },
     enter(),
     DialogueState::Menu,
     kInMenu,
     {"hang up"},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Entry, MenuTable, testing::ValuesIn(kEntryRows),
                         testing_support::caseName<Row>);

// ---- Nodes: keys, follow-ups, repetition and returns -------------------------------------

const Row kNodeRows[] = {
    {"key_without_entry_does_nothing",
     DialogueState::Menu,
     none,
     then({enter(), keys("9")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm"},
     "?_haupt,",
     nodes("haupt", "")},
    {"node_with_keys_waits_three_seconds",
     DialogueState::Menu,
     none,
     then({enter(), ended()}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm"},
     "?_haupt,",
     timerRuns(MenuWalker::kRepeatPauseMs)},
    {"then_plays_again",
     DialogueState::Menu,
     none,
     then({enter(), ended(), timer()}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play haupt.pcm"},
     "?_haupt,",
     timerRuns(0)},
    {"a_key_in_the_pause_stops_the_repetition",
     DialogueState::Menu,
     none,
     then({enter(), ended(), keys("9")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm"},
     "?_haupt,",
     timerRuns(0)},
    {"follow_up_continues_by_itself",
     DialogueState::Menu,
     none,
     then({enter(), keys("1"), ended()}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play preise.pcm", "play haupt.pcm"},
     "?_haupt,?_preise,?_haupt,",
     nodes("haupt", "preise")},
    {"return_node_goes_back_after_a_second",
     DialogueState::Menu,
     none,
     then({enter(), keys("5"), ended()}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play hilfe.pcm"},
     "?_haupt,?_hilfe,",
     [](DialogueFixture& f) {
         timerRuns(MenuWalker::kReturnPauseMs)(f);
         nodes("haupt", "haupt")(f);
     }},
    {"then_plays_the_node_before",
     DialogueState::Menu,
     none,
     then({enter(), keys("5"), ended(), timer()}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play hilfe.pcm", "play haupt.pcm"},
     "?_haupt,?_hilfe,?_haupt,"},
};

INSTANTIATE_TEST_SUITE_P(Nodes, MenuTable, testing::ValuesIn(kNodeRows),
                         testing_support::caseName<Row>);

// ---- Access locks ------------------------------------------------------------------------

const Row kLockRows[] = {
    {"voice_mail_lock_asks_for_the_user_number",
     DialogueState::Menu,
     none,
     then({enter(), keys("2")}),
     DialogueState::NumberEntry,
     kInMenu,
     {"play haupt.pcm", "play TVusrnr.pcm"},
     "?_haupt,",
     nodes("intern", "haupt")},
    {"voice_mail_login_reaches_the_node",
     DialogueState::Menu,
     none,
     then({enter(), keys("2"), keys("123"), keys("4711")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play TVusrnr.pcm", "play TVpin.pcm", "play intern.pcm"},
     "?_haupt,%_00123,?_intern,",
     [](DialogueFixture& f) {
         EXPECT_TRUE(f.channel().identified);
         nodes("intern", "haupt")(f);
     }},
    {"identified_caller_passes_the_voice_mail_lock",
     DialogueState::Menu,
     identified,
     then({enter(), keys("2")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play intern.pcm"},
     "?_haupt,?_intern,"},
    {"unknown_user_back_to_the_node_before",
     DialogueState::Menu,
     none,
     then({enter(), keys("2"), keys("999"), ended(), timer()}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play TVusrnr.pcm", "play TVnouser.pcm", "play haupt.pcm"},
     "?_haupt,",
     nodes("haupt", "haupt")},
    {"hash_in_the_login_back_to_the_node_before",
     DialogueState::Menu,
     none,
     then({enter(), keys("2"), keys("1#")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play TVusrnr.pcm", "play haupt.pcm"},
     "?_haupt,",
     nodes("haupt", "haupt")},
    {"pin_lock_asks_for_the_number",
     DialogueState::Menu,
     none,
     then({enter(), keys("3")}),
     DialogueState::PinEntry,
     kInMenu,
     {"play haupt.pcm", "play TVpin.pcm"},
     "?_haupt,",
     [](DialogueFixture& f) {
         EXPECT_EQ(f.channel().confirmEntry, "4711");
         EXPECT_EQ(f.channel().nextState, DialogueState::Menu);
     }},
    {"right_number_reaches_the_node",
     DialogueState::Menu,
     none,
     then({enter(), keys("3"), keys("4711")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play TVpin.pcm", "play geheim.pcm"},
     "?_haupt,?_geheim,",
     [](DialogueFixture& f) { EXPECT_FALSE(f.channel().identified); }},
    {"three_wrong_numbers_end_the_call",
     DialogueState::Menu,
     none,
     then({enter(), keys("3"), keys("1111"), keys("2222"), keys("3333")}),
     DialogueState::PinEntry,
     kInMenu,
     {"play haupt.pcm", "play TVpin.pcm", "play TVpwerr.pcm", "play TVpwerr.pcm",
      "play TVpwerr.pcm", "hang up"},
     "?_haupt,@!PIN falsch,@!PIN falsch,@!PIN falsch,"},
    {"star_in_the_number_back_to_the_node_before",
     DialogueState::Menu,
     none,
     then({enter(), keys("3"), keys("47*")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play TVpin.pcm", "play haupt.pcm"},
     "?_haupt,",
     nodes("haupt", "haupt")},
    {"star_at_a_locked_main_node_back_to_the_announcement",
     DialogueState::Menu,
     [](auto& f) {
         menuIs(f, kMenu + "[Zugangssperre]\r\n");
         ASSERT_TRUE(platform::ProfileFile(f.program_.file("info.mnu"))
                         .writeString("Zugangssperre", "haupt", "12"));
     },
     then({enter(), keys("*")}),
     DialogueState::Announcement,
     kStart,
     {"play TVpin.pcm", "play start.pcm"},
     "?_start,"},
};

INSTANTIATE_TEST_SUITE_P(Locks, MenuTable, testing::ValuesIn(kLockRows),
                         testing_support::caseName<Row>);

// ---- Branches of the node "dienste" ------------------------------------------------------

const Journal kDienste = {"play haupt.pcm", "play dienste.pcm"};
const std::string kDiensteEntries = "?_haupt,?_dienste,";

Events inDienste(std::string_view key) {
    return then({enter(), keys("4"), keys(key)});
}
Journal afterDienste(std::initializer_list<std::string> more) {
    Journal journal = kDienste;
    journal.insert(journal.end(), more);
    return journal;
}
void documents(DialogueFixture& f, const std::string& list) {
    f.channel().faxDocuments = list;
}

const Row kBranchRows[] = {
    {"connect_onward", DialogueState::Menu, none, inDienste("1"), DialogueState::ConnectingOnward,
     TransferStep::DialTarget, afterDienste({"play TVwait.pcm"}), kDiensteEntries,
     [](DialogueFixture& f) {
         EXPECT_EQ(f.channel().targetNumber, "0891234");
         EXPECT_EQ(f.channel().returnState, DialogueState::Menu);
         nodes("dienste", "dienste")(f);
     }},
    {"caller_completes_the_number_after_a_login", DialogueState::Menu, none,
     then({inDienste("2"), keys("123"), keys("4711")}), DialogueState::ConnectingOnward,
     TransferStep::CompleteNumber,
     afterDienste({"play TVusrnr.pcm", "play TVpin.pcm", "play TVtelnr.pcm"}),
     kDiensteEntries + "%_00123,",
     [](DialogueFixture& f) { EXPECT_EQ(f.channel().targetNumber, "089**"); }},
    {"identified_caller_completes_the_number", DialogueState::Menu, identified, inDienste("2"),
     DialogueState::ConnectingOnward, TransferStep::CompleteNumber,
     afterDienste({"play TVtelnr.pcm"}), kDiensteEntries},
    {"unknown_user_may_not_complete_a_number", DialogueState::Menu, none,
     then({inDienste("2"), keys("999")}), DialogueState::Announcement, AnnouncementStep::Greeting,
     afterDienste({"play TVusrnr.pcm", "play TVnouser.pcm"}), kDiensteEntries},
    {"connect_without_number_back_to_the_node",
     DialogueState::Menu,
     [](auto& f) { menuIs(f, "[Verzweigung]\r\nhaupt=6:&,\r\n[Start]\r\nstart=haupt\r\n"); },
     then({enter(), keys("6"), ended(), timer()}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play TVerror.pcm", "play haupt.pcm"},
     "?_haupt,",
     nodes("haupt", "haupt")},
    {"first_fax_document_asks_for_the_fax_number", DialogueState::Menu, none, inDienste("3"),
     DialogueState::FaxPolling, DialogueStep{}, afterDienste({"play TVfaxnr.pcm"}), kDiensteEntries,
     [](DialogueFixture& f) { EXPECT_EQ(f.channel().faxDocuments, "katalog"); }},
    {"further_fax_document_is_added", DialogueState::Menu, [](auto& f) { documents(f, "katalog"); },
     then({inDienste("4"), ended(), timer()}), DialogueState::Menu, kInMenu,
     afterDienste({"play TVfaxok.pcm", "play dienste.pcm"}),
     kDiensteEntries + "*_preisliste,?_dienste,",
     [](DialogueFixture& f) { EXPECT_EQ(f.channel().faxDocuments, "katalog,preisliste"); }},
    {"fax_document_already_listed", DialogueState::Menu,
     [](auto& f) { documents(f, "preisliste,katalog"); }, inDienste("3"), DialogueState::Menu,
     kInMenu, afterDienste({"play TVfaxok.pcm"}), kDiensteEntries,
     [](DialogueFixture& f) { EXPECT_EQ(f.channel().faxDocuments, "preisliste,katalog"); }},
    {"part_of_a_listed_name_is_another_document", DialogueState::Menu,
     [](auto& f) { documents(f, "katalog2"); }, inDienste("3"), DialogueState::Menu, kInMenu,
     afterDienste({"play TVfaxok.pcm"}), kDiensteEntries + "*_katalog,",
     [](DialogueFixture& f) { EXPECT_EQ(f.channel().faxDocuments, "katalog2,katalog"); }},
    {"full_fax_request_ends_the_call", DialogueState::Menu,
     [](auto& f) { documents(f, std::string(81, 'x')); }, inDienste("3"), DialogueState::Menu,
     kInMenu, afterDienste({"hang up"}), kDiensteEntries},
    {"message_for_a_user_then_the_follow_up_node", DialogueState::Menu, none,
     then({inDienste("5"), ended(), ended(), keys("#"), ended(), timer()}), DialogueState::Menu,
     DialogueStep{server::RecordingStep::MessageForUser},
     afterDienste({"play id00123.pcm", "play TVmsg.pcm", "tone", "record 00123001.pcm",
                   "play TVtnx.pcm", "play preise.pcm"}),
     kDiensteEntries + "+@00123001,?_preise,", nodes("preise", "haupt")},
    {"message_without_follow_up_back_to_the_node", DialogueState::Menu, none,
     then({inDienste("9"), ended(), keys("#"), ended(), timer()}), DialogueState::Menu,
     DialogueStep{server::RecordingStep::MessageForUser},
     afterDienste(
         {"play TVmsg.pcm", "tone", "record 00456001.pcm", "play TVtnx.pcm", "play dienste.pcm"}),
     kDiensteEntries + "+@00456001,?_dienste,", nodes("dienste", "haupt")},
    {"board_is_read_then_the_node", DialogueState::Menu, none,
     then({inDienste("6"), ended(), timer(), timer()}), DialogueState::Menu, MessageSource::Board,
     afterDienste({"list bretter/7", "play TVnomail.pcm", "tone", "play dienste.pcm"}),
     kDiensteEntries, [](DialogueFixture& f) { EXPECT_EQ(f.channel().boardName, "7"); }},
    {"call_pickup_is_not_offered", DialogueState::Menu, none,
     then({inDienste("7"), ended(), timer()}), DialogueState::Menu, kInMenu,
     afterDienste({"play TVerror.pcm", "play dienste.pcm"}), kDiensteEntries},
    {"external_program_is_not_offered", DialogueState::Menu, none, inDienste("8"),
     DialogueState::Menu, kInMenu, afterDienste({"play TVerror.pcm"}), kDiensteEntries},
    {"message_for_no_user_number_is_not_offered",
     DialogueState::Menu,
     [](auto& f) { menuIs(f, "[Verzweigung]\r\nhaupt=4:>../x,\r\n[Start]\r\nstart=haupt\r\n"); },
     then({enter(), keys("4")}),
     DialogueState::Menu,
     kInMenu,
     {"play haupt.pcm", "play TVerror.pcm"},
     "?_haupt,"},
};

INSTANTIATE_TEST_SUITE_P(Branches, MenuTable, testing::ValuesIn(kBranchRows),
                         testing_support::caseName<Row>);

}  // namespace
