// The recordings made by telephone against fakes: the owner's new start announcement
// (states 8 and 13), a user's name (20 and 21) and a caller greeting (23, 24 and 25), each
// with the recording state between prompt and review.
#include <gtest/gtest.h>

#include <functional>

#include "platform/case_insensitive_path.h"
#include "platform/logger.h"
#include "tests/server/dialogue_fixture.h"
#include "tests/support/case_name.h"

namespace {

using server::AnnouncementStep;
using server::CallerGreetingStep;
using server::DialogueEvent;
using server::DialogueEventKind;
using server::DialogueState;
using server::DialogueStep;
using server::RecordingStep;
using server::ReviewStep;
using testing_support::DialogueFixture;
using testing_support::Journal;

DialogueEvent key(char digit) {
    return {DialogueEventKind::Digit, digit, 0};
}
DialogueEvent timer() {
    return {DialogueEventKind::Timer, 0, 0};
}
DialogueEvent ended() {
    return {DialogueEventKind::PlaybackEnded, 0, 0};
}
DialogueEvent entered() {
    return {DialogueEventKind::EnterState, 0, 0};
}
// Every key of `digits`, one event each.
std::vector<DialogueEvent> keys(std::string_view digits) {
    std::vector<DialogueEvent> events;
    for (const char digit : digits) {
        events.push_back(key(digit));
    }
    return events;
}
std::vector<DialogueEvent> operator+(std::vector<DialogueEvent> first,
                                     const std::vector<DialogueEvent>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The installation has the prompts of these states, the start announcement "start.pcm"
// (89 bytes), a system PIN 1234 and user 00123 with PIN 4711.
class RecordingsByTelephone : public DialogueFixture {
protected:
    void SetUp() override {
        for (const char* prompt :
             {"pin.pcm", "record.pcm", "uebern.pcm", "tnx.pcm", "name.pcm", "telnr.pcm",
              "again.pcm", "pwerr.pcm", "inval.pcm", "error.pcm"}) {
            addSystemPrompt(prompt);
        }
        addProgramFile("start.pcm");
        setSetting(settings::common::kPin, "1234");
        users_.pins["00123"] = "4711";
    }
    void TearDown() override { platform::setMinimumLogLevel(platform::LogLevel::Info); }

    void run(DialogueState state, const DialogueStep& step,
             const std::function<void(DialogueFixture&)>& arrange,
             const std::vector<DialogueEvent>& events) {
        arrange(*this);
        channel().callProfile = profiles_.settings;
        channel().state = state;
        channel().step = step;
        for (const DialogueEvent& event : events) {
            dialogue().dispatchDialogueEvent(0, event);
        }
    }

    platform::MemoryLogSink log_;
    platform::ScopedLogSink scopedLog_{log_};
};

bool exists(const std::string& path) {
    return platform::resolveExistingPath(path).has_value();
}

// ---- Arrangements -------------------------------------------------------------------------

void none(DialogueFixture&) {}
void owner(DialogueFixture& f) {
    f.channel().ownerAuthenticated = true;
}
void shortRecordingsDeleted(DialogueFixture& f) {
    f.profiles_.settings.minRecordLength = 2;
}
// User 00123 logged in from the announcement (`from`) without a name.
std::function<void(DialogueFixture&)> userCameFrom(
    DialogueState from, std::function<void(DialogueFixture&)> more = none) {
    return [=](DialogueFixture& f) {
        f.channel().identified = true;
        f.channel().userNumber = "00123";
        f.channel().returnState = from;
        more(f);
    };
}
void withoutRecordPrompt(DialogueFixture& f) {
    std::remove(f.program_.file("intern/TVrecord.pcm").c_str());
}
void greetingNumber(DialogueFixture& f) {
    f.channel().digits = "01234567";
}
void existingGreeting(DialogueFixture& f) {
    f.addWorkingFile("Hallo/01234567.pcm");
}

// ---- Checks -------------------------------------------------------------------------------

void draftKept(DialogueFixture& f) {
    EXPECT_TRUE(exists(f.program_.file("RECTEMP.PCM")));
    EXPECT_EQ(f.program_.read("start.pcm").size(), 89u) << "the start announcement unchanged";
}
void draftGone(DialogueFixture& f) {
    EXPECT_FALSE(exists(f.program_.file("RECTEMP.PCM")));
    EXPECT_EQ(f.program_.read("start.pcm").size(), 89u) << "the start announcement unchanged";
}
void announcementReplaced(DialogueFixture& f) {
    EXPECT_FALSE(exists(f.program_.file("RECTEMP.PCM")));
    EXPECT_EQ(f.program_.read("start.pcm"), "PCMa?????") << "the new recording is in its place";
}
void recordingWithoutLimit(DialogueFixture& f) {
    EXPECT_EQ(f.channel().timerMs, 0u);
    EXPECT_TRUE(f.channel().recordFile);
    EXPECT_EQ(f.channel().nextPrompt, "uebern.pcm");
}
void ownerRecording(DialogueFixture& f) {
    recordingWithoutLimit(f);
    EXPECT_TRUE(f.channel().ownerAuthenticated);
    EXPECT_EQ(f.channel().nextState, DialogueState::AnnouncementReview);
}
void ownerAuthenticated(DialogueFixture& f) {
    EXPECT_TRUE(f.channel().ownerAuthenticated);
}
void deleteArmed(DialogueFixture& f) {
    EXPECT_EQ(f.channel().deleteArm, server::CallerDialogue::kDeleteConfirmTicks);
    draftKept(f);
}
void nameKept(DialogueFixture& f) {
    EXPECT_TRUE(exists(f.workingFile("id00123.pcm")));
}
void nameGone(DialogueFixture& f) {
    EXPECT_FALSE(exists(f.workingFile("id00123.pcm")));
}
void numberKept(DialogueFixture& f) {
    EXPECT_EQ(f.channel().digits, "01234567");
}
void greetingKept(DialogueFixture& f) {
    EXPECT_TRUE(exists(f.workingFile("Hallo/01234567.pcm")));
}
void greetingGone(DialogueFixture& f) {
    EXPECT_FALSE(exists(f.workingFile("Hallo/01234567.pcm")));
    EXPECT_EQ(f.channel().timerMs, 0u);
}
void deleteOfferRuns(DialogueFixture& f) {
    EXPECT_EQ(f.channel().timerMs, 5000u);
}
void nothingRecorded(DialogueFixture& f) {
    EXPECT_FALSE(f.channel().recordFile);
    EXPECT_FALSE(exists(f.workingFile("Hallo")));
}

// ---- The table ----------------------------------------------------------------------------

struct RecordingCase {
    const char* name;
    DialogueState state;
    DialogueStep step;
    std::function<void(DialogueFixture&)> arrange;
    std::vector<DialogueEvent> events;
    DialogueState expectedState;
    DialogueStep expectedStep;
    Journal expectedJournal;
    std::string expectedActivities;
    std::function<void(DialogueFixture&)> check = none;
};

const AnnouncementStep kStart = AnnouncementStep::StartAnnouncement;
const AnnouncementStep kGreeting = AnnouncementStep::Greeting;
const Journal kDraft = {"tone", "record RECTEMP.PCM", "play TVuebern.pcm"};
const Journal kName = {"tone", "record id00123.pcm", "play TVuebern.pcm"};
const Journal kGreetingRecorded = {"tone", "record 01234567.PCM", "play TVuebern.pcm"};
const std::vector<DialogueEvent> kNumberTwice = keys("0301234567#0301234567#");

Journal operator+(Journal first, const Journal& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

const RecordingCase kCases[] = {
    // The greeting change: the owner's new start announcement.
    {"key_8_asks_for_the_system_pin",
     DialogueState::Announcement,
     kStart,
     none,
     {key('8')},
     DialogueState::PinEntry,
     kStart,
     {"play TVpin.pcm"},
     ""},
    {"system_pin_leads_to_the_record_prompt",
     DialogueState::Announcement,
     kStart,
     none,
     keys("81234"),
     DialogueState::AnnouncementChange,
     kStart,
     {"play TVpin.pcm", "play TVrecord.pcm"},
     "",
     ownerAuthenticated},
    {"owner_goes_straight_to_the_record_prompt",
     DialogueState::Announcement,
     kStart,
     owner,
     {key('8')},
     DialogueState::AnnouncementChange,
     kStart,
     {"play TVrecord.pcm"},
     ""},
    {"record_prompt_ends_in_the_recording",
     DialogueState::AnnouncementChange,
     {},
     none,
     {entered(), ended()},
     DialogueState::Recording,
     RecordingStep::StartAnnouncement,
     {"play TVrecord.pcm", "tone", "record RECTEMP.PCM"},
     "",
     ownerRecording},
    {"missing_record_prompt_starts_the_recording_at_once",
     DialogueState::AnnouncementChange,
     {},
     withoutRecordPrompt,
     {entered()},
     DialogueState::Recording,
     RecordingStep::StartAnnouncement,
     {"tone", "record RECTEMP.PCM"},
     "!_record,"},
    {"timer_does_not_end_the_owners_recording",
     DialogueState::AnnouncementChange,
     {},
     none,
     {entered(), ended(), timer()},
     DialogueState::Recording,
     RecordingStep::StartAnnouncement,
     {"play TVrecord.pcm", "tone", "record RECTEMP.PCM"},
     ""},
    {"hash_ends_the_recording_with_the_review_prompt",
     DialogueState::AnnouncementChange,
     {},
     owner,
     {ended(), key('#')},
     DialogueState::AnnouncementReview,
     RecordingStep::StartAnnouncement,
     kDraft,
     "",
     draftKept},
    {"short_announcement_is_deleted",
     DialogueState::AnnouncementChange,
     {},
     shortRecordingsDeleted,
     {ended(), key('#')},
     DialogueState::Announcement,
     kStart,
     {"tone", "record RECTEMP.PCM", "play start.pcm"},
     "?_start,",
     draftGone},
    {"announcement_that_cannot_be_created",
     DialogueState::AnnouncementChange,
     {},
     [](DialogueFixture& f) { f.mailboxes_.recordingFails = true; },
     {ended()},
     DialogueState::Announcement,
     kGreeting,
     {"tone", "play TVerror.pcm"},
     ""},
    {"announcement_review_alternates",
     DialogueState::AnnouncementChange,
     {},
     owner,
     {ended(), key('#'), ended(), ended()},
     DialogueState::AnnouncementReview,
     ReviewStep::Prompt,
     kDraft + Journal{"play RECTEMP.PCM", "play TVuebern.pcm"},
     "?_RECTEMP,"},
    {"hash_skips_to_the_new_announcement",
     DialogueState::AnnouncementChange,
     {},
     owner,
     {ended(), key('#'), key('#')},
     DialogueState::AnnouncementReview,
     ReviewStep::Recording,
     kDraft + Journal{"play RECTEMP.PCM"},
     "?_RECTEMP,"},
    {"key_1_replaces_the_start_announcement",
     DialogueState::AnnouncementChange,
     {},
     owner,
     {ended(), key('#'), key('1')},
     DialogueState::Announcement,
     kGreeting,
     kDraft + Journal{"replace start.pcm by RECTEMP.PCM", "play TVtnx.pcm"},
     "+_start,",
     announcementReplaced},
    {"failed_replacement_keeps_the_old_announcement",
     DialogueState::AnnouncementChange,
     {},
     [](DialogueFixture& f) { f.mailboxes_.replaceFails = true; },
     {ended(), key('#'), key('1')},
     DialogueState::Announcement,
     kGreeting,
     kDraft + Journal{"replace start.pcm by RECTEMP.PCM", "play TVerror.pcm"},
     "",
     draftKept},
    {"first_9_only_arms_the_discard",
     DialogueState::AnnouncementChange,
     {},
     owner,
     {ended(), key('#'), key('9')},
     DialogueState::AnnouncementReview,
     RecordingStep::StartAnnouncement,
     kDraft,
     "",
     deleteArmed},
    {"9_twice_discards_and_plays_the_old_announcement",
     DialogueState::AnnouncementChange,
     {},
     owner,
     {ended(), key('#'), key('9'), key('9')},
     DialogueState::Announcement,
     kStart,
     kDraft + Journal{"delete RECTEMP.PCM", "play start.pcm"},
     "?_start,",
     draftGone},
    {"9_after_the_next_file_started_arms_again",
     DialogueState::AnnouncementChange,
     {},
     owner,
     {ended(), key('#'), key('9'), ended(), key('9')},
     DialogueState::AnnouncementReview,
     ReviewStep::Recording,
     kDraft + Journal{"play RECTEMP.PCM"},
     "?_RECTEMP,",
     deleteArmed},
    {"other_keys_do_nothing_in_the_review",
     DialogueState::AnnouncementChange,
     {},
     owner,
     {ended(), key('#'), key('5'), key('0')},
     DialogueState::AnnouncementReview,
     RecordingStep::StartAnnouncement,
     kDraft,
     "",
     draftKept},

    // The name recording.
    {"key_2_of_a_user_without_name",
     DialogueState::Announcement,
     kStart,
     userCameFrom(DialogueState::Idle,
                  [](DialogueFixture& f) { f.profiles_.settings.voiceMail = true; }),
     {key('2')},
     DialogueState::NameRecording,
     kStart,
     {"play TVname.pcm"},
     ""},
    {"name_prompt_ends_in_the_recording",
     DialogueState::NameRecording,
     {},
     userCameFrom(DialogueState::VoiceMail),
     {ended()},
     DialogueState::Recording,
     RecordingStep::Name,
     {"tone", "record id00123.pcm"},
     "",
     recordingWithoutLimit},
    {"short_name_stays_for_the_review",
     DialogueState::NameRecording,
     {},
     userCameFrom(DialogueState::VoiceMail, shortRecordingsDeleted),
     {ended(), key('#')},
     DialogueState::NameReview,
     RecordingStep::Name,
     kName,
     "",
     nameKept},
    {"name_review_alternates",
     DialogueState::NameRecording,
     {},
     userCameFrom(DialogueState::VoiceMail),
     {ended(), key('#'), ended(), ended()},
     DialogueState::NameReview,
     ReviewStep::Prompt,
     kName + Journal{"play id00123.pcm", "play TVuebern.pcm"},
     ""},
    {"key_1_keeps_the_name",
     DialogueState::NameRecording,
     {},
     userCameFrom(DialogueState::VoiceMail),
     {ended(), key('#'), key('1')},
     DialogueState::NameReview,
     ReviewStep::Thanks,
     kName + Journal{"play TVtnx.pcm"},
     "+@id00123,",
     nameKept},
    {"keys_during_the_thanks_are_ignored",
     DialogueState::NameRecording,
     {},
     userCameFrom(DialogueState::VoiceMail),
     {ended(), key('#'), key('1'), key('1'), key('0')},
     DialogueState::NameReview,
     ReviewStep::Thanks,
     kName + Journal{"play TVtnx.pcm"},
     "+@id00123,",
     nameKept},
    {"key_0_deletes_the_name_and_returns_to_the_announcement",
     DialogueState::NameRecording,
     {},
     userCameFrom(DialogueState::Announcement),
     {ended(), key('#'), key('0')},
     DialogueState::Announcement,
     kStart,
     kName + Journal{"delete id00123.pcm", "play start.pcm"},
     "-@id00123,?_start,",
     nameGone},
    {"name_that_cannot_be_deleted_is_not_entered",
     DialogueState::NameRecording,
     {},
     userCameFrom(DialogueState::Announcement,
                  [](DialogueFixture& f) { f.mailboxes_.deleteFails = true; }),
     {ended(), key('#'), key('0')},
     DialogueState::Announcement,
     kStart,
     kName + Journal{"delete id00123.pcm", "play start.pcm"},
     "?_start,",
     nameKept},
    {"first_9_only_arms_the_name_deletion",
     DialogueState::NameRecording,
     {},
     userCameFrom(DialogueState::VoiceMail),
     {ended(), key('#'), key('9')},
     DialogueState::NameReview,
     RecordingStep::Name,
     kName,
     "",
     nameKept},
    {"user_number_that_is_no_file_name",
     DialogueState::NameRecording,
     {},
     [](DialogueFixture& f) { f.channel().userNumber = "../x"; },
     {ended()},
     DialogueState::Announcement,
     kGreeting,
     {"play TVerror.pcm"},
     "",
     nothingRecorded},

    // The greeting for a caller number.
    {"key_7_asks_for_the_system_pin",
     DialogueState::Announcement,
     kStart,
     none,
     {key('7')},
     DialogueState::PinEntry,
     CallerGreetingStep::Number,
     {"play TVpin.pcm"},
     ""},
    {"system_pin_leads_to_the_number_prompt",
     DialogueState::Announcement,
     kStart,
     none,
     keys("71234"),
     DialogueState::GreetingRecording,
     CallerGreetingStep::Number,
     {"play TVpin.pcm", "play TVtelnr.pcm"},
     "",
     ownerAuthenticated},
    {"owner_goes_straight_to_the_number_prompt",
     DialogueState::Announcement,
     kStart,
     owner,
     {key('7')},
     DialogueState::GreetingRecording,
     CallerGreetingStep::Number,
     {"play TVtelnr.pcm"},
     ""},
    {"hash_without_a_number_asks_again",
     DialogueState::GreetingRecording,
     {},
     none,
     {entered(), key('#')},
     DialogueState::GreetingRecording,
     CallerGreetingStep::Number,
     {"play TVtelnr.pcm", "play TVagain.pcm"},
     ""},
    {"number_without_greeting_asks_for_one",
     DialogueState::GreetingRecording,
     {},
     none,
     std::vector{entered()} + kNumberTwice,
     DialogueState::GreetingPrompt,
     CallerGreetingStep::Existing,
     {"play TVtelnr.pcm", "play TVagain.pcm", "play TVrecord.pcm"},
     "",
     numberKept},
    {"differing_entries_are_refused",
     DialogueState::GreetingRecording,
     {},
     none,
     std::vector{entered()} + keys("123#124#"),
     DialogueState::Announcement,
     kGreeting,
     {"play TVtelnr.pcm", "play TVagain.pcm", "play TVpwerr.pcm"},
     ""},
    {"keys_other_than_digits_are_refused",
     DialogueState::GreetingRecording,
     {},
     none,
     std::vector{entered()} + keys("12A#12A#"),
     DialogueState::Announcement,
     kGreeting,
     {"play TVtelnr.pcm", "play TVagain.pcm", "play TVinval.pcm"},
     "",
     nothingRecorded},
    {"number_leading_out_of_the_directory_is_refused",
     DialogueState::GreetingRecording,
     {},
     none,
     std::vector{entered()} + keys("../1#../1#"),
     DialogueState::Announcement,
     kGreeting,
     {"play TVtelnr.pcm", "play TVagain.pcm", "play TVinval.pcm"},
     "",
     nothingRecorded},
    {"existing_greeting_plays",
     DialogueState::GreetingRecording,
     {},
     existingGreeting,
     std::vector{entered()} + kNumberTwice,
     DialogueState::GreetingRecording,
     CallerGreetingStep::Existing,
     {"play TVtelnr.pcm", "play TVagain.pcm", "play 01234567.pcm"},
     "?%01234567,",
     greetingKept},
    {"delete_offer_after_the_existing_greeting",
     DialogueState::GreetingRecording,
     {},
     existingGreeting,
     std::vector{entered()} + kNumberTwice + std::vector{ended()},
     DialogueState::GreetingRecording,
     CallerGreetingStep::Existing,
     {"play TVtelnr.pcm", "play TVagain.pcm", "play 01234567.pcm"},
     "?%01234567,",
     deleteOfferRuns},
    {"delete_offer_runs_out_to_the_announcement",
     DialogueState::GreetingRecording,
     {},
     existingGreeting,
     std::vector{entered()} + kNumberTwice + std::vector{ended(), timer()},
     DialogueState::Announcement,
     kStart,
     {"play TVtelnr.pcm", "play TVagain.pcm", "play 01234567.pcm", "play start.pcm"},
     "?%01234567,?_start,",
     greetingKept},
    {"9_twice_deletes_the_greeting_and_asks_for_a_new_one",
     DialogueState::GreetingRecording,
     {},
     existingGreeting,
     std::vector{entered()} + kNumberTwice + std::vector{ended(), key('9'), key('9')},
     DialogueState::GreetingPrompt,
     CallerGreetingStep::Existing,
     {"play TVtelnr.pcm", "play TVagain.pcm", "play 01234567.pcm", "delete 01234567.pcm",
      "play TVrecord.pcm"},
     "?%01234567,-%01234567,",
     greetingGone},
    {"greeting_that_cannot_be_deleted",
     DialogueState::GreetingRecording,
     {},
     [](DialogueFixture& f) {
         existingGreeting(f);
         f.mailboxes_.deleteFails = true;
     },
     std::vector{entered()} + kNumberTwice + std::vector{key('9'), key('9')},
     DialogueState::Announcement,
     kGreeting,
     {"play TVtelnr.pcm", "play TVagain.pcm", "play 01234567.pcm", "delete 01234567.pcm",
      "play TVerror.pcm"},
     "?%01234567,",
     greetingKept},
    {"record_prompt_ends_in_the_greeting_recording",
     DialogueState::GreetingPrompt,
     {},
     greetingNumber,
     {entered(), ended()},
     DialogueState::Recording,
     RecordingStep::Greeting,
     {"play TVrecord.pcm", "tone", "record 01234567.PCM"},
     "",
     recordingWithoutLimit},
    {"hash_ends_the_greeting_with_the_review_prompt",
     DialogueState::GreetingPrompt,
     {},
     greetingNumber,
     {ended(), key('#')},
     DialogueState::GreetingReview,
     RecordingStep::Greeting,
     kGreetingRecorded,
     "",
     greetingKept},
    {"short_greeting_is_deleted",
     DialogueState::GreetingPrompt,
     {},
     [](DialogueFixture& f) {
         greetingNumber(f);
         shortRecordingsDeleted(f);
     },
     {ended(), key('#')},
     DialogueState::Announcement,
     kStart,
     {"tone", "record 01234567.PCM", "play start.pcm"},
     "?_start,",
     greetingGone},
    {"greeting_review_alternates",
     DialogueState::GreetingPrompt,
     {},
     greetingNumber,
     {ended(), key('#'), ended(), ended()},
     DialogueState::GreetingReview,
     ReviewStep::Prompt,
     kGreetingRecorded + Journal{"play 01234567.PCM", "play TVuebern.pcm"},
     "?%01234567,"},
    {"key_1_keeps_the_greeting",
     DialogueState::GreetingPrompt,
     {},
     greetingNumber,
     {ended(), key('#'), key('1')},
     DialogueState::Announcement,
     kGreeting,
     kGreetingRecorded + Journal{"play TVtnx.pcm"},
     "+%01234567,",
     greetingKept},
    {"key_0_deletes_the_new_greeting",
     DialogueState::GreetingPrompt,
     {},
     greetingNumber,
     {ended(), key('#'), key('0')},
     DialogueState::Announcement,
     kStart,
     kGreetingRecorded + Journal{"delete 01234567.PCM", "play start.pcm"},
     "-%01234567,?_start,",
     greetingGone},
    {"9_twice_deletes_the_new_greeting",
     DialogueState::GreetingPrompt,
     {},
     greetingNumber,
     {ended(), key('#'), key('9'), key('9')},
     DialogueState::Announcement,
     kStart,
     kGreetingRecorded + Journal{"delete 01234567.PCM", "play start.pcm"},
     "-%01234567,?_start,",
     greetingGone},
    {"first_9_only_arms_the_greeting_deletion",
     DialogueState::GreetingPrompt,
     {},
     greetingNumber,
     {ended(), key('#'), key('9')},
     DialogueState::GreetingReview,
     RecordingStep::Greeting,
     kGreetingRecorded,
     "",
     greetingKept},
};

class RecordingTable : public RecordingsByTelephone,
                       public testing::WithParamInterface<RecordingCase> {};

TEST_P(RecordingTable, LeadsToItsStateStepActionsAndEntries) {
    const RecordingCase& c = GetParam();
    run(c.state, c.step, c.arrange, c.events);
    EXPECT_EQ(channel().state, c.expectedState) << server::dialogueStateName(channel().state);
    EXPECT_EQ(channel().step, c.expectedStep);
    EXPECT_EQ(journal_, c.expectedJournal);
    EXPECT_EQ(channel().activityList, c.expectedActivities);
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordingTable, testing::ValuesIn(kCases),
                         testing_support::caseName<RecordingCase>);

// ---- Hand-overs to the states the name recording leads into -------------------------------
//
// What the message player or the user options then do is theirs; these rows check the way
// into them: the change of state and what was done before it.

struct HandOverCase {
    const char* name;
    std::function<void(DialogueFixture&)> arrange;
    std::vector<DialogueEvent> events;
    const char* change;  // as the trace shows it
    Journal journalBefore;
    std::string activitiesBefore;
    std::function<void(DialogueFixture&)> check = none;
};

const HandOverCase kHandOvers[] = {
    {"thanks_lead_into_the_mailbox",
     userCameFrom(DialogueState::VoiceMail),
     {ended(), key('#'), key('1'), ended()},
     "NameReview -> VoiceMail (PlaybackEnded)",
     kName + Journal{"play TVtnx.pcm"},
     "+@id00123,",
     nameKept},
    {"login_from_the_announcement_goes_on_into_the_mailbox",
     userCameFrom(DialogueState::Announcement),
     {ended(), key('#'), key('1'), ended()},
     "NameReview -> VoiceMail (PlaybackEnded)",
     kName + Journal{"play TVtnx.pcm"},
     "+@id00123,",
     nameKept},
    {"missing_thanks_lead_on_at_once",
     userCameFrom(
         DialogueState::VoiceMail,
         [](DialogueFixture& f) { std::remove(f.program_.file("intern/TVtnx.pcm").c_str()); }),
     {ended(), key('#'), key('1')},
     "NameReview -> VoiceMail (Digit 1)",
     kName,
     "+@id00123,!_tnx,",
     nameKept},
    {"thanks_lead_back_into_the_user_options",
     userCameFrom(DialogueState::UserOptions),
     {ended(), key('#'), key('1'), ended()},
     "NameReview -> UserOptions (PlaybackEnded)",
     kName + Journal{"play TVtnx.pcm"},
     "+@id00123,",
     nameKept},
    {"9_twice_deletes_the_name_and_goes_on_into_the_mailbox",
     userCameFrom(DialogueState::Announcement),
     {ended(), key('#'), key('9'), key('9')},
     "NameReview -> VoiceMail (Digit 9)",
     kName + Journal{"delete id00123.pcm"},
     "-@id00123,",
     nameGone},
    {"key_0_deletes_the_name_and_returns_into_the_mailbox",
     userCameFrom(DialogueState::VoiceMail),
     {ended(), key('#'), key('0')},
     "NameReview -> VoiceMail (Digit 0)",
     kName + Journal{"delete id00123.pcm"},
     "-@id00123,",
     nameGone},
};

class NameHandOver : public RecordingsByTelephone,
                     public testing::WithParamInterface<HandOverCase> {};

TEST_P(NameHandOver, EntersTheNextState) {
    const HandOverCase& c = GetParam();
    platform::setMinimumLogLevel(platform::LogLevel::Trace);
    run(DialogueState::NameRecording, {}, c.arrange, c.events);
    EXPECT_TRUE(log_.contains("dialogue", std::string("channel 0: ") + c.change))
        << "expected " << c.change;
    ASSERT_GE(journal_.size(), c.journalBefore.size());
    EXPECT_EQ(Journal(journal_.begin(), journal_.begin() + c.journalBefore.size()),
              c.journalBefore);
    EXPECT_TRUE(channel().activityList.starts_with(c.activitiesBefore)) << channel().activityList;
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Recordings, NameHandOver, testing::ValuesIn(kHandOvers),
                         testing_support::caseName<HandOverCase>);

}  // namespace
