// The self-service states against fakes: the user list, fax polling, the time profile
// change, the wake-up call and the user options, and the ways the announcement leads into
// them. Each row: {state, settings, events} → {state, step, what the dialogue did, the
// activity list}, with a further check where the row changes more than that.
#include <gtest/gtest.h>

#include <functional>

#include "server/dialogue/fax_polling.h"
#include "server/dialogue/user_list.h"
#include "tests/server/dialogue_fixture.h"
#include "tests/support/case_name.h"

namespace {

using server::AnnouncementStep;
using server::DialogueEvent;
using server::DialogueEventKind;
using server::DialogueState;
using server::DialogueStep;
using server::UserOptionsStep;
using testing_support::DialogueFixture;
using testing_support::Journal;

using Events = std::vector<DialogueEvent>;
using Arrange = std::function<void(DialogueFixture&)>;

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
Events ended(int times = 1) {
    return Events(static_cast<std::size_t>(times), {DialogueEventKind::PlaybackEnded, 0, 0});
}
Events timer() {
    return {{DialogueEventKind::Timer, 0, 0}};
}
Events then(std::initializer_list<Events> parts) {
    Events all;
    for (const Events& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

void none(DialogueFixture&) {}

// The caller is user 00123, logged in.
void identified(DialogueFixture& f) {
    f.channel().identified = true;
    f.channel().userNumber = "00123";
    f.userSettings_.users.insert("00123");
}

// Users 00123 and 00456 have recorded their names.
void twoNames(DialogueFixture& f) {
    for (const char* user : {"00123", "00456"}) {
        f.mailboxes_.usersWithNames.insert(user);
        f.addWorkingFile(std::string("mail/id") + user + ".pcm");
    }
}

std::string setting(DialogueFixture& f, std::string_view key) {
    return f.settingsFile().readString(settings::kCommonSection, key, "(none)");
}

const AnnouncementStep kStart = AnnouncementStep::StartAnnouncement;
const AnnouncementStep kGreeting = AnnouncementStep::Greeting;
const DialogueStep kNone = {};

class SelfService : public DialogueFixture, public testing::WithParamInterface<Row> {
protected:
    void run() {
        const Row& row = GetParam();
        for (const char* prompt : {"pin.pcm", "pwerr.pcm", "error.pcm", "tnx.pcm", "again.pcm",
                                   "inval.pcm", "faxnr.pcm", "faxok.pcm", "prof.pcm", "wecker.pcm",
                                   "usrvw.pcm", "telnr.pcm", "name.pcm", "usrnr2.pcm"}) {
            addSystemPrompt(prompt);
        }
        addSpeechCodePrompts();
        addProgramFile("start.pcm");
        users_.pins["00123"] = "4711";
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

// ---- User list (state 22) ----------------------------------------------------------------

const Row kUserListRows[] = {
    {"every_name_with_its_number_then_the_announcement",
     DialogueState::UserList,
     twoNames,
     then({enter(), ended(8)}),
     DialogueState::Announcement,
     kStart,
     {"play id00123.pcm", "play TVziff_1.pcm", "play TVziff_2.pcm", "play TVziff_3.pcm",
      "play id00456.pcm", "play TVziff_4.pcm", "play TVziff_5.pcm", "play TVziff_6.pcm",
      "play start.pcm"},
     "?_start,"},
    {"without_the_user_list_only_the_own_name",
     DialogueState::UserList,
     [](auto& f) {
         twoNames(f);
         identified(f);
         f.profiles_.settings.userList = false;
     },
     then({enter(), ended(4)}),
     DialogueState::Announcement,
     kStart,
     {"play id00123.pcm", "play TVziff_1.pcm", "play TVziff_2.pcm", "play TVziff_3.pcm",
      "play start.pcm"},
     "?_start,"},
    {"without_the_user_list_an_unknown_caller_hears_none",
     DialogueState::UserList,
     [](auto& f) {
         twoNames(f);
         f.profiles_.settings.userList = false;
     },
     enter(),
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"},
     "?_start,"},
    {"no_name_recorded",
     DialogueState::UserList,
     none,
     enter(),
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"},
     "?_start,"},
    {"name_file_that_cannot_be_played_is_passed_over",
     DialogueState::UserList,
     [](auto& f) {
         twoNames(f);
         f.mailboxes_.usersWithNames.insert("00001");  // listed, but gone when played
     },
     enter(),
     DialogueState::UserList,
     kNone,
     {"play id00123.pcm"},
     "!@id00001,"},
    {"hash_ends_the_list",
     DialogueState::UserList,
     twoNames,
     then({enter(), keys("#")}),
     DialogueState::Announcement,
     kStart,
     {"play id00123.pcm", "play start.pcm"},
     "?_start,"},
    {"star_ends_the_list",
     DialogueState::UserList,
     twoNames,
     then({enter(), ended(), keys("*")}),
     DialogueState::Announcement,
     kStart,
     {"play id00123.pcm", "play TVziff_1.pcm", "play start.pcm"},
     "?_start,"},
    {"zero_ends_the_list",
     DialogueState::UserList,
     twoNames,
     then({enter(), keys("0")}),
     DialogueState::Announcement,
     kStart,
     {"play id00123.pcm", "play start.pcm"},
     "?_start,"},
    {"other_keys_are_ignored",
     DialogueState::UserList,
     twoNames,
     then({enter(), keys("15")}),
     DialogueState::UserList,
     kNone,
     {"play id00123.pcm"},
     ""},
    {"nine_nine_deletes_the_own_name",
     DialogueState::UserList,
     [](auto& f) {
         twoNames(f);
         identified(f);
     },
     then({enter(), keys("99")}),
     DialogueState::UserList,
     kNone,
     {"play id00123.pcm", "delete name 00123", "tone"},
     "-@id00123,"},
    {"deleted_own_name_is_not_announced_later",
     DialogueState::UserList,
     [](auto& f) {
         twoNames(f);
         identified(f);
         f.channel().userNumber = "00456";
     },
     then({enter(), keys("99"), ended(4)}),
     DialogueState::Announcement,
     kStart,
     {"play id00123.pcm", "delete name 00456", "tone", "play TVziff_1.pcm", "play TVziff_2.pcm",
      "play TVziff_3.pcm", "play start.pcm"},
     "-@id00456,?_start,"},
    {"one_nine_deletes_nothing",
     DialogueState::UserList,
     [](auto& f) {
         twoNames(f);
         identified(f);
     },
     then({enter(), keys("9")}),
     DialogueState::UserList,
     kNone,
     {"play id00123.pcm"},
     ""},
    {"the_next_prompt_disarms_the_first_nine",
     DialogueState::UserList,
     [](auto& f) {
         twoNames(f);
         identified(f);
     },
     then({enter(), keys("9"), ended(), keys("9")}),
     DialogueState::UserList,
     kNone,
     {"play id00123.pcm", "play TVziff_1.pcm"},
     ""},
    {"an_unknown_caller_deletes_nothing",
     DialogueState::UserList,
     twoNames,
     then({enter(), keys("99")}),
     DialogueState::UserList,
     kNone,
     {"play id00123.pcm"},
     ""},
    {"name_that_cannot_be_deleted_is_not_entered",
     DialogueState::UserList,
     [](auto& f) {
         twoNames(f);
         identified(f);
         f.channel().userNumber = "00777";
     },
     then({enter(), keys("99")}),
     DialogueState::UserList,
     kNone,
     {"play id00123.pcm", "delete name 00777"},
     ""},
};

class UserListTable : public SelfService {};
TEST_P(UserListTable, LeadsToItsStateStepAndActions) {
    run();
}
INSTANTIATE_TEST_SUITE_P(UserList, UserListTable, testing::ValuesIn(kUserListRows),
                         testing_support::caseName<Row>);

struct CodesCase {
    const char* name;
    const char* nameFile;
    int userNumberLength;
    const char* codes;
};

const CodesCase kCodesCases[] = {
    {"five_of_five", "id12345.pcm", 5, "12345"},
    {"leading_dropped_to_three", "id00123.pcm", 3, "123"},
    {"at_most_five_after_id", "id1234567.pcm", 5, "12345"},
    {"at_most_five_then_dropped", "id1234567.pcm", 3, "345"},
    {"short_name_kept", "id12.pcm", 5, "12"},
    {"upper_case_file", "ID00042.PCM", 2, "42"},
    {"nothing_after_id", "id.pcm", 5, ""},
};

class UserNumberCodes : public testing::TestWithParam<CodesCase> {};
TEST_P(UserNumberCodes, AreTheNumberOfTheNameFile) {
    EXPECT_EQ(server::UserList::userNumberCodes(GetParam().nameFile, GetParam().userNumberLength),
              GetParam().codes);
}
INSTANTIATE_TEST_SUITE_P(NameFiles, UserNumberCodes, testing::ValuesIn(kCodesCases),
                         testing_support::caseName<CodesCase>);

// ---- Fax polling (state 26) --------------------------------------------------------------

void document(DialogueFixture& f) {
    f.channel().faxDocuments = "preise";
}
void barring(DialogueFixture& f, const std::string& prefix, const std::string& value) {
    document(f);
    ASSERT_TRUE(f.settingsFile().writeString(settings::kFaxBlockSection, prefix, value));
}
void requestDropped(DialogueFixture& f) {
    EXPECT_EQ(f.channel().faxNumber, "");
    EXPECT_EQ(f.channel().faxDocuments, "");
}
Arrange faxNumberIs(const std::string& number) {
    return [number](DialogueFixture& f) {
        EXPECT_EQ(f.channel().faxNumber, number);
        EXPECT_EQ(f.channel().faxDocuments, "preise");
    };
}

const Journal kFaxAccepted = {"play TVfaxnr.pcm", "play TVagain.pcm", "play TVfaxok.pcm"};
const Journal kFaxRefused = {"play TVfaxnr.pcm", "play TVagain.pcm", "play TVinval.pcm"};

const Row kFaxRows[] = {
    {"number_typed_twice_is_taken", DialogueState::FaxPolling, document,
     then({enter(), keys("0301#0301#")}), DialogueState::Menu, kNone, kFaxAccepted, "*_preise,",
     faxNumberIs("0301")},
    {"star_ends_an_entry_too", DialogueState::FaxPolling, document,
     then({enter(), keys("0301*0301*")}), DialogueState::Menu, kNone, kFaxAccepted, "*_preise,",
     faxNumberIs("0301")},
    {"a_digit_stops_the_prompt",
     DialogueState::FaxPolling,
     document,
     then({enter(), keys("0")}),
     DialogueState::FaxPolling,
     kNone,
     {"play TVfaxnr.pcm"},
     "",
     [](auto& f) {
         EXPECT_FALSE(f.channel().playFile);
         EXPECT_EQ(f.channel().digits, "0");
     }},
    {"keys_a_to_d_are_no_digits", DialogueState::FaxPolling, document,
     then({enter(), keys("03A01#0301D#")}), DialogueState::Menu, kNone, kFaxAccepted, "*_preise,",
     faxNumberIs("0301")},
    {"entries_that_differ",
     DialogueState::FaxPolling,
     document,
     then({enter(), keys("0301#0302#")}),
     DialogueState::Announcement,
     kGreeting,
     {"play TVfaxnr.pcm", "play TVagain.pcm", "play TVpwerr.pcm"},
     "",
     requestDropped},
    // Back into the menu, whose node plays again.
    {"nothing_typed_drops_the_request",
     DialogueState::FaxPolling,
     [](auto& f) {
         document(f);
         f.channel().menuNode = "haupt";
         f.addProgramFile("haupt.pcm");
     },
     then({enter(), keys("#")}),
     DialogueState::Menu,
     kNone,
     {"play TVfaxnr.pcm", "play haupt.pcm"},
     "?_haupt,",
     requestDropped},
    {"barred_by_a_leading_part", DialogueState::FaxPolling,
     [](auto& f) { barring(f, "0190", "1"); }, then({enter(), keys("01901234#01901234#")}),
     DialogueState::Menu, kNone, kFaxRefused, "", requestDropped},
    {"barred_by_the_first_digit", DialogueState::FaxPolling, [](auto& f) { barring(f, "9", "x"); },
     then({enter(), keys("91#91#")}), DialogueState::Menu, kNone, kFaxRefused, "", requestDropped},
    {"barred_as_a_whole", DialogueState::FaxPolling, [](auto& f) { barring(f, "0190", "1"); },
     then({enter(), keys("0190#0190#")}), DialogueState::Menu, kNone, kFaxRefused, "",
     requestDropped},
    {"empty_value_bars_nothing", DialogueState::FaxPolling, [](auto& f) { barring(f, "0190", ""); },
     then({enter(), keys("01901234#01901234#")}), DialogueState::Menu, kNone, kFaxAccepted,
     "*_preise,", faxNumberIs("01901234")},
    {"longer_key_is_no_leading_part", DialogueState::FaxPolling,
     [](auto& f) { barring(f, "01901", "1"); }, then({enter(), keys("0190#0190#")}),
     DialogueState::Menu, kNone, kFaxAccepted, "*_preise,", faxNumberIs("0190")},
    {"key_inside_the_number_bars_nothing", DialogueState::FaxPolling,
     [](auto& f) { barring(f, "1234", "1"); }, then({enter(), keys("01234#01234#")}),
     DialogueState::Menu, kNone, kFaxAccepted, "*_preise,", faxNumberIs("01234")},
    {"number_too_long_to_dial", DialogueState::FaxPolling, document,
     then({enter(), keys("123456789012345678901234567890#"),
           keys("123456789012345678901234567890#")}),
     DialogueState::Menu, kNone, kFaxRefused, "", requestDropped},
    {"timer_returns_to_the_announcement",
     DialogueState::FaxPolling,
     document,
     timer(),
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"},
     "?_start,"},
};

class FaxPollingTable : public SelfService {};
TEST_P(FaxPollingTable, LeadsToItsStateStepAndActions) {
    run();
}
INSTANTIATE_TEST_SUITE_P(FaxPolling, FaxPollingTable, testing::ValuesIn(kFaxRows),
                         testing_support::caseName<Row>);

// ---- Time profile change (state 28) ------------------------------------------------------

void urlaub(DialogueFixture& f) {
    f.userSettings_.timeProfiles["875"] = "Urlaub";
    f.channel().ownNumber = "4711";
}
void perNumber(DialogueFixture& f) {
    urlaub(f);
    f.setSetting(settings::common::kModus, "1");
    f.setSetting(settings::common::kMsn1, "1111");
    ASSERT_TRUE(f.settingsFile().writeString(settings::kCommonSection, "MSN2", "4711"));
    ASSERT_TRUE(f.settingsFile().writeString(settings::kCommonSection, "MSN3", "4711"));
}
void nothingAssigned(DialogueFixture& f) {
    for (const char* key : {"MSNAllProf", "MSN1Prof", "MSN2Prof", "MSN3Prof"}) {
        EXPECT_EQ(setting(f, key), "(none)") << key;
    }
}

const Row kTimeProfileRows[] = {
    {"entering_makes_the_caller_the_owner",
     DialogueState::TimeProfileChange,
     none,
     enter(),
     DialogueState::TimeProfileChange,
     kNone,
     {"play TVprof.pcm"},
     "",
     [](auto& f) { EXPECT_TRUE(f.channel().ownerAuthenticated); }},
    {"one_profile_for_every_number",
     DialogueState::TimeProfileChange,
     urlaub,
     then({enter(), keys("875")}),
     DialogueState::Announcement,
     kStart,
     {"play TVprof.pcm", "shortcut 875", "tone", "play start.pcm"},
     "&_Urlaub,?_start,",
     [](auto& f) {
         EXPECT_EQ(setting(f, "MSNAllProf"), "Urlaub");
         EXPECT_EQ(setting(f, "MSN1Prof"), "(none)");
     }},
    {"the_numbers_of_this_call",
     DialogueState::TimeProfileChange,
     perNumber,
     then({enter(), keys("875")}),
     DialogueState::Announcement,
     kStart,
     {"play TVprof.pcm", "shortcut 875", "tone", "play start.pcm"},
     "&_Urlaub,?_start,",
     [](auto& f) {
         EXPECT_EQ(setting(f, "MSNAllProf"), "(none)");
         EXPECT_EQ(setting(f, "MSN1Prof"), "(none)");
         EXPECT_EQ(setting(f, "MSN2Prof"), "Urlaub");
         EXPECT_EQ(setting(f, "MSN3Prof"), "Urlaub");
     }},
    {"no_number_of_this_call_is_assigned",
     DialogueState::TimeProfileChange,
     [](auto& f) {
         perNumber(f);
         f.channel().ownNumber = "9999";
     },
     then({enter(), keys("875")}),
     DialogueState::Announcement,
     kGreeting,
     {"play TVprof.pcm", "shortcut 875", "play TVerror.pcm"},
     "",
     nothingAssigned},
    {"unknown_code",
     DialogueState::TimeProfileChange,
     urlaub,
     then({enter(), keys("999")}),
     DialogueState::Announcement,
     kGreeting,
     {"play TVprof.pcm", "shortcut 999", "play TVinval.pcm"},
     "",
     nothingAssigned},
    {"two_digits_wait_for_the_third",
     DialogueState::TimeProfileChange,
     urlaub,
     then({enter(), keys("87")}),
     DialogueState::TimeProfileChange,
     kNone,
     {"play TVprof.pcm"},
     "",
     [](auto& f) {
         EXPECT_EQ(f.channel().digits, "87");
         EXPECT_FALSE(f.channel().playFile);
     }},
    {"hash_returns_to_the_announcement",
     DialogueState::TimeProfileChange,
     urlaub,
     then({enter(), keys("8#")}),
     DialogueState::Announcement,
     kStart,
     {"play TVprof.pcm", "play start.pcm"},
     "?_start,",
     nothingAssigned},
};

class TimeProfileTable : public SelfService {};
TEST_P(TimeProfileTable, LeadsToItsStateStepAndActions) {
    run();
}
INSTANTIATE_TEST_SUITE_P(TimeProfileChange, TimeProfileTable, testing::ValuesIn(kTimeProfileRows),
                         testing_support::caseName<Row>);

// ---- Wake-up call (state 30) -------------------------------------------------------------

const Row kWakeUpRows[] = {
    {"four_digits_order_it_and_the_time_is_spoken",
     DialogueState::WakeUp,
     identified,
     then({enter(), keys("0730"), ended(5)}),
     DialogueState::Announcement,
     kStart,
     {"play TVwecker.pcm", "wake-up 00123 0730", "play TVziff_f.pcm", "play TVziff_7.pcm",
      "play TVziff_u.pcm", "play TVziff_3.pcm", "play TVziff_0.pcm", "play start.pcm"},
     "§_07:30,?_start,"},
    {"second_time_format",
     DialogueState::WakeUp,
     [](auto& f) {
         identified(f);
         f.profiles_.settings.promptSetSuffix = "D";
     },
     then({enter(), keys("1905"), ended(4)}),
     DialogueState::Announcement,
     kStart,
     {"play TVwecker.pcm", "wake-up 00123 1905", "play TVziff_7.pcm", "play TVziff_0.pcm",
      "play TVziff_5.pcm", "play TVziff_e.pcm", "play start.pcm"},
     "§_19:05,?_start,"},
    {"taken_at_the_fourth_digit",
     DialogueState::WakeUp,
     identified,
     then({enter(), keys("0730")}),
     DialogueState::DateOutput,
     kNone,
     {"play TVwecker.pcm", "wake-up 00123 0730", "play TVziff_f.pcm"},
     "§_07:30,"},
    {"time_that_is_none",
     DialogueState::WakeUp,
     identified,
     then({enter(), keys("2560")}),
     DialogueState::Announcement,
     kGreeting,
     {"play TVwecker.pcm", "wake-up 00123 2560", "play TVinval.pcm"},
     ""},
    {"hash_before_the_fourth_digit_cancels",
     DialogueState::WakeUp,
     identified,
     then({enter(), keys("073#")}),
     DialogueState::Announcement,
     kStart,
     {"play TVwecker.pcm", "cancel wake-up 00123", "play start.pcm"},
     "§_gelöscht,?_start,"},
    {"nothing_to_cancel_is_not_entered",
     DialogueState::WakeUp,
     [](auto& f) {
         identified(f);
         f.userSettings_.users.clear();
     },
     then({enter(), keys("#")}),
     DialogueState::Announcement,
     kStart,
     {"play TVwecker.pcm", "cancel wake-up 00123", "play start.pcm"},
     "?_start,"},
    {"star_returns_without_change",
     DialogueState::WakeUp,
     identified,
     then({enter(), keys("07*")}),
     DialogueState::Announcement,
     kStart,
     {"play TVwecker.pcm", "play start.pcm"},
     "?_start,"},
    {"keys_a_to_d_are_no_digits",
     DialogueState::WakeUp,
     identified,
     then({enter(), keys("07A3B0")}),
     DialogueState::DateOutput,
     kNone,
     {"play TVwecker.pcm", "wake-up 00123 0730", "play TVziff_f.pcm"},
     "§_07:30,"},
    {"unknown_caller_is_sent_back",
     DialogueState::WakeUp,
     none,
     enter(),
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"},
     "?_start,"},
};

class WakeUpTable : public SelfService {};
TEST_P(WakeUpTable, LeadsToItsStateStepAndActions) {
    run();
}
INSTANTIATE_TEST_SUITE_P(WakeUp, WakeUpTable, testing::ValuesIn(kWakeUpRows),
                         testing_support::caseName<Row>);

// ---- User options (state 39) -------------------------------------------------------------

void withName(DialogueFixture& f) {
    identified(f);
    f.mailboxes_.usersWithNames.insert("00123");
    f.addWorkingFile("mail/id00123.pcm");
}
Arrange timerRuns(std::uint32_t milliseconds) {
    return [milliseconds](DialogueFixture& f) { EXPECT_EQ(f.channel().timerMs, milliseconds); };
}

const Row kUserOptionsRows[] = {
    {"options_then_the_name_then_a_pause",
     DialogueState::UserOptions,
     withName,
     then({enter(), ended(2)}),
     DialogueState::UserOptions,
     UserOptionsStep::Name,
     {"play TVusrvw.pcm", "play id00123.pcm"},
     "",
     timerRuns(1000)},
    {"options_again_after_the_pause",
     DialogueState::UserOptions,
     withName,
     then({enter(), ended(2), timer()}),
     DialogueState::UserOptions,
     UserOptionsStep::Options,
     {"play TVusrvw.pcm", "play id00123.pcm", "play TVusrvw.pcm"},
     "",
     timerRuns(0)},
    {"without_a_name_the_pause_follows_the_options",
     DialogueState::UserOptions,
     identified,
     then({enter(), ended()}),
     DialogueState::UserOptions,
     UserOptionsStep::Name,
     {"play TVusrvw.pcm"},
     "",
     timerRuns(1000)},
    {"hash_returns_to_the_announcement",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("#")}),
     DialogueState::Announcement,
     kStart,
     {"play TVusrvw.pcm", "play start.pcm"},
     "?_start,"},
    {"zero_switches_notifications_off",
     DialogueState::UserOptions,
     withName,
     then({enter(), ended(2), keys("0")}),
     DialogueState::UserOptions,
     UserOptionsStep::Reply,
     {"play TVusrvw.pcm", "play id00123.pcm", "date name 00123", "notifications off 00123",
      "play TVtnx.pcm"},
     "%-00123,",
     [](auto& f) {
         EXPECT_EQ(f.mailboxes_.nameDatedAt, platform::toEpochSeconds(f.clock_.localTime()));
         EXPECT_EQ(f.channel().timerMs, 0u) << "the pause ends with the key";
     }},
    {"options_again_after_the_thanks",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("0"), ended()}),
     DialogueState::UserOptions,
     UserOptionsStep::Options,
     {"play TVusrvw.pcm", "date name 00123", "notifications off 00123", "play TVtnx.pcm",
      "play TVusrvw.pcm"},
     "%-00123,"},
    {"notifications_that_cannot_be_switched",
     DialogueState::UserOptions,
     [](auto& f) {
         withName(f);
         f.userSettings_.users.clear();
     },
     then({enter(), keys("0")}),
     DialogueState::UserOptions,
     UserOptionsStep::Reply,
     {"play TVusrvw.pcm", "date name 00123", "notifications off 00123", "play TVerror.pcm"},
     ""},
    {"one_switches_notifications_on",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("1")}),
     DialogueState::UserOptions,
     UserOptionsStep::Reply,
     {"play TVusrvw.pcm", "notifications on 00123", "play TVtnx.pcm"},
     "%+00123,"},
    {"two_records_the_name_anew",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("2")}),
     DialogueState::NameRecording,
     UserOptionsStep::Options,
     {"play TVusrvw.pcm", "play TVname.pcm"},
     "",
     [](auto& f) { EXPECT_EQ(f.channel().returnState, DialogueState::UserOptions); }},
    {"new_notification_number",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("4"), keys("0301#0301#")}),
     DialogueState::UserOptions,
     UserOptionsStep::Reply,
     {"play TVusrvw.pcm", "play TVtelnr.pcm", "play TVagain.pcm", "notification number 00123 0301",
      "play TVtnx.pcm"},
     "%%00123:0301,"},
    {"new_number_keys_a_to_d_are_no_digits",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("4"), keys("03C01#0301#")}),
     DialogueState::UserOptions,
     UserOptionsStep::Reply,
     {"play TVusrvw.pcm", "play TVtelnr.pcm", "play TVagain.pcm", "notification number 00123 0301",
      "play TVtnx.pcm"},
     "%%00123:0301,"},
    {"new_number_abroad_is_refused_without_link_ini",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("4"), keys("0041791234567#0041791234567#")}),
     DialogueState::UserOptions,
     UserOptionsStep::Reply,
     {"play TVusrvw.pcm", "play TVtelnr.pcm", "play TVagain.pcm", "play TVpwerr.pcm"},
     ">!0041791234567: gesperrt (Auslands- oder Sondernummer),"},
    {"new_premium_number_is_refused_without_link_ini",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("4"), keys("09001234#09001234#")}),
     DialogueState::UserOptions,
     UserOptionsStep::Reply,
     {"play TVusrvw.pcm", "play TVtelnr.pcm", "play TVagain.pcm", "play TVpwerr.pcm"},
     ">!09001234: gesperrt (Auslands- oder Sondernummer),"},
    {"new_number_that_cannot_be_stored",
     DialogueState::UserOptions,
     [](auto& f) {
         withName(f);
         f.userSettings_.users.clear();
     },
     then({enter(), keys("4"), keys("0301#0301#")}),
     DialogueState::UserOptions,
     UserOptionsStep::Reply,
     {"play TVusrvw.pcm", "play TVtelnr.pcm", "play TVagain.pcm", "notification number 00123 0301",
      "play TVerror.pcm"},
     ""},
    {"new_numbers_that_differ",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("4"), keys("0301#0302#"), ended()}),
     DialogueState::UserOptions,
     UserOptionsStep::Options,
     {"play TVusrvw.pcm", "play TVtelnr.pcm", "play TVagain.pcm", "play TVpwerr.pcm",
      "play TVusrvw.pcm"},
     ""},
    {"no_new_number_typed",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("4#")}),
     DialogueState::UserOptions,
     UserOptionsStep::Options,
     {"play TVusrvw.pcm", "play TVtelnr.pcm", "play TVusrvw.pcm"},
     ""},
    {"other_keys_are_ignored",
     DialogueState::UserOptions,
     withName,
     then({enter(), keys("3*9")}),
     DialogueState::UserOptions,
     UserOptionsStep::Options,
     {"play TVusrvw.pcm"},
     ""},
    {"unknown_caller_is_sent_back",
     DialogueState::UserOptions,
     none,
     enter(),
     DialogueState::Announcement,
     kStart,
     {"play start.pcm"},
     "?_start,"},
};

class UserOptionsTable : public SelfService {};
TEST_P(UserOptionsTable, LeadsToItsStateStepAndActions) {
    run();
}
INSTANTIATE_TEST_SUITE_P(UserOptions, UserOptionsTable, testing::ValuesIn(kUserOptionsRows),
                         testing_support::caseName<Row>);

// ---- The ways in from the announcement ---------------------------------------------------

void announcementWithSystemPin(DialogueFixture& f) {
    f.setSetting(settings::common::kPin, "1234");
    f.addSystemPrompt("nomail.pcm");
    f.channel().step = kStart;
}

const Row kWayInRows[] = {
    {"key_4_lists_the_users",
     DialogueState::Announcement,
     twoNames,
     keys("4"),
     DialogueState::UserList,
     kNone,
     {"play id00123.pcm"},
     ""},
    {"key_5_of_the_owner_changes_the_time_profile",
     DialogueState::Announcement,
     [](auto& f) { f.channel().ownerAuthenticated = true; },
     keys("5"),
     DialogueState::TimeProfileChange,
     kNone,
     {"play TVprof.pcm"},
     ""},
    // The remote query is not offered here; the PIN made the caller the owner all the same.
    {"system_pin_then_key_5_changes_the_time_profile",
     DialogueState::Announcement,
     announcementWithSystemPin,
     then({keys("91234"), ended(), keys("5")}),
     DialogueState::TimeProfileChange,
     kNone,
     {"play TVpin.pcm", "list mail/rec", "play TVnomail.pcm", "play start.pcm", "play TVprof.pcm"},
     "?_start,"},
    {"wrong_system_pin_makes_no_owner",
     DialogueState::Announcement,
     announcementWithSystemPin,
     then({keys("91111#"), keys("5")}),
     DialogueState::DateOutput,
     kStart,
     {"play TVpin.pcm", "play TVpwerr.pcm", "play start.pcm", "play TVziff_n.pcm"},
     "@!PIN falsch,?_start,",
     [](auto& f) { EXPECT_FALSE(f.channel().ownerAuthenticated); }},
    {"user_pin_makes_no_owner",
     DialogueState::Announcement,
     [](auto& f) {
         f.profiles_.settings.voiceMail = true;
         f.channel().step = kStart;
     },
     keys("31234711"),
     DialogueState::NameRecording,
     server::MessageSource::OwnMailbox,
     {"play TVusrnr2.pcm", "play TVpin.pcm", "play TVname.pcm"},
     "%_00123,",
     [](auto& f) { EXPECT_FALSE(f.channel().ownerAuthenticated); }},
    {"key_6_of_an_identified_caller_orders_a_wake_up_call",
     DialogueState::Announcement,
     identified,
     keys("6"),
     DialogueState::WakeUp,
     kNone,
     {"play TVwecker.pcm"},
     ""},
    {"key_6_with_user_number_and_pin",
     DialogueState::Announcement,
     [](auto& f) { f.channel().step = kStart; },
     keys("61234711"),
     DialogueState::WakeUp,
     kNone,
     {"play TVusrnr2.pcm", "play TVpin.pcm", "play TVwecker.pcm"},
     "%_00123,",
     [](auto& f) { EXPECT_TRUE(f.channel().identified); }},
    {"key_7_of_an_identified_caller_opens_the_options",
     DialogueState::Announcement,
     withName,
     keys("7"),
     DialogueState::UserOptions,
     UserOptionsStep::Options,
     {"play TVusrvw.pcm"},
     ""},
};

class WayInTable : public SelfService {};
TEST_P(WayInTable, LeadsToItsStateStepAndActions) {
    run();
}
INSTANTIATE_TEST_SUITE_P(Announcement, WayInTable, testing::ValuesIn(kWayInRows),
                         testing_support::caseName<Row>);

}  // namespace
