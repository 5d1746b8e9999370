// Call-log lines: fields, entries, colour codes, the workstation's user numbers and every
// activity entry's text in the list.
#include "logview/core/call_log_line.h"

#include <gtest/gtest.h>

#include "logview/core/activity_display.h"
#include "logview/core/call_announcement.h"
#include "logview/core/voice_mail_ids.h"
#include "tests/support/case_name.h"

namespace {

using logview::ActivityEntry;
using logview::ActivityRow;

TEST(CallLogLine, SplitsTheFiveFieldsAndTheEntries) {
    const auto call = logview::parseCallLogLine(
        "07.03.1999,18:04:09,75:03,4711,0301234567,?_start,+@rec00000001,tail");
    ASSERT_TRUE(call);
    EXPECT_EQ(call->date, "07.03.1999");
    EXPECT_EQ(call->time, "18:04:09");
    EXPECT_EQ(call->duration, "75:03");
    EXPECT_EQ(call->ownNumber, "4711");
    EXPECT_EQ(call->remoteNumber, "0301234567");
    const std::vector<ActivityEntry> entries = logview::activityEntries(call->activities);
    ASSERT_EQ(entries.size(), 2u) << "text after the last comma is no entry";
    EXPECT_EQ(entries[1].type, "+");
    EXPECT_EQ(entries[1].kind, "@");
    EXPECT_EQ(entries[1].text, "rec00000001");
    EXPECT_EQ(logview::durationSeconds(call->duration), 75 * 60 + 3);
}

TEST(CallLogLine, FewerThanFiveCommasIsNoCall) {
    EXPECT_FALSE(logview::parseCallLogLine("07.03.1999,18:04:09,00:10,4711"));
    EXPECT_FALSE(logview::parseCallLogLine(""));
    EXPECT_TRUE(logview::parseCallLogLine("07.03.1999,18:04:09,00:10,4711,,"));
}

TEST(CallLogLine, WakeUpEntryIsOneCharacterInUtf8) {
    const std::vector<ActivityEntry> entries = logview::activityEntries("§_07:30,");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, "§");
    EXPECT_EQ(entries[0].kind, "_");
    EXPECT_EQ(entries[0].text, "07:30");
}

struct ColourCase {
    const char* name;
    const char* line;
    int colour;
};

class CallRowColour : public testing::TestWithParam<ColourCase> {};

TEST_P(CallRowColour, FollowsTheLine) {
    const auto call = logview::parseCallLogLine(GetParam().line);
    ASSERT_TRUE(call);
    EXPECT_EQ(logview::callRowColour(*call, GetParam().line, {"00012"}), GetParam().colour);
}

const ColourCase kColourCases[] = {
    {"PlacedByTheServer", "01.01.2026,10:00:00,00:00,R#00012,4711,+@rec1,", 1},
    {"ConnectedOnward", "01.01.2026,10:00:00,00:10,V0301,4712,", 1},
    {"Recording", "01.01.2026,10:00:00,00:10,4711,0301,?_start,+@rec00000001,", 2},
    {"RecordingInCapitals", "01.01.2026,10:00:00,00:10,4711,0301,+@REC00000001,", 2},
    {"MessageForThisWorkstation", "01.01.2026,10:00:00,00:10,4711,0301,+@00012100,", 3},
    {"MessageForAnotherUser", "01.01.2026,10:00:00,00:10,4711,0301,+@00013100,", 0},
    {"DeletedRecordingOnly", "01.01.2026,10:00:00,00:10,4711,0301,-@rec00000001,", 0},
    {"Plain", "01.01.2026,10:00:00,00:10,4711,0301,?_start,", 0},
    {"PinEntries",
     "01.01.2026,10:00:00,00:10,4711,0301,?_start,@!PIN falsch,@!PIN-Sperre für 0301 bis "
     "01.01.2026 10:15,",
     0},
};
INSTANTIATE_TEST_SUITE_P(Lines, CallRowColour, testing::ValuesIn(kColourCases),
                         testing_support::caseName<ColourCase>);

TEST(VoiceMailIds, EntriesAreRightAlignedIntoFiveDigits) {
    EXPECT_EQ(logview::parseVoiceMailIds("12;345"), (std::vector<std::string>{"00012", "00345"}));
    EXPECT_EQ(logview::parseVoiceMailIds(";12345;;x1;"), (std::vector<std::string>{"12345"}));
    EXPECT_TRUE(logview::parseVoiceMailIds("").empty());
}

TEST(VoiceMailIds, AnEntryMatchesATextThatBeginsWithIt) {
    const std::vector<std::string> ids = logview::parseVoiceMailIds("12;345");
    EXPECT_TRUE(logview::beginsWithVoiceMailId("00012100.pcm", ids));
    EXPECT_TRUE(logview::beginsWithVoiceMailId("00345", ids));
    EXPECT_FALSE(logview::beginsWithVoiceMailId("00123100.pcm", ids));
    EXPECT_FALSE(logview::beginsWithVoiceMailId("0001", ids));
}

struct EntryCase {
    const char* name;
    const char* entry;
    int image;  // -1: not shown
    const char* text;
};

class ActivityText : public testing::TestWithParam<EntryCase> {};

TEST_P(ActivityText, ShowsTheEntry) {
    const std::vector<ActivityEntry> entries =
        logview::activityEntries(std::string(GetParam().entry) + ",");
    ASSERT_EQ(entries.size(), 1u);
    const auto userName = [](std::string_view user) -> std::optional<std::string> {
        if (user == "00012") {
            return std::string("Anna Augustina Beatrix von Hohenlohe");
        }
        return std::nullopt;
    };
    const std::optional<ActivityRow> row = logview::activityRow(entries[0], userName);
    if (GetParam().image < 0) {
        EXPECT_FALSE(row);
        return;
    }
    ASSERT_TRUE(row);
    EXPECT_EQ(row->image, GetParam().image);
    EXPECT_EQ(row->text, GetParam().text);
}

const EntryCase kEntryCases[] = {
    {"HeardPrompt", "?_Start", 0, "../start.pcm"},
    {"HeardMailboxMessage", "?@00012100", 0, "../Mail/00012100.pcm"},
    {"HeardGreeting", "?%0301234567", 0, "../Hallo/0301234567.pcm"},
    {"HeardBoard", "?#Sport1", 0, "../Bretter/sport1.pcm"},
    {"HeardBoardInbox", "?*Sport1", 0, "../Brett_in/sport1.pcm"},
    {"HeardSystemPrompt", "?$Error", 0, "../intern/tverror.pcm"},
    {"Recorded", "+@REC00000001", 1, "../Mail/rec00000001.pcm"},
    {"Deleted", "-@00012100", 2, "../Mail/00012100.pcm"},
    {"FaxDocument", "*_faxout/Preise", 3, "../faxout/preise.tif"},
    {"MissingPrompt", "!_info3", 4, "../info3.pcm"},
    {"CapiFault", "!! 3490(Normaler Verbindungsabbau)", 4, "CAPI: 3490(Normaler Verbindungsabbau)"},
    {"Mailbox", "@_Sprechstunde", 5, "Sprechstunde"},
    {"PinRefused", "@!PIN falsch für 00012", 5, "PIN falsch für 00012"},
    {"PinLockout", "@!PIN-Sperre für 0301234567 bis 14.12.2026 23:45", 5,
     "PIN-Sperre für 0301234567 bis 14.12.2026 23:45"},
    {"TimeProfile", "&_urlaub", 6, "urlaub"},
    {"UserIdentified", "%_00012", 7, "00012 Anna Augustina Beatrix von Hoh identifiziert"},
    {"UserUnknown", "%+00099", 7, "00099 unbekannt angemeldet"},
    {"UserLoggedOff", "%-00099", 7, "00099 unbekannt abgemeldet"},
    {"UserInfoHeard", "%#00099", 7, "00099 unbekannt Info abgehört"},
    {"UserNewNumber", "%%00099:0171555", 7, "00099 unbekannt neue Nummer 0171555"},
    {"UserCalled", "%>00099", 7, "00099 unbekannt wird angewählt"},
    {"Transfer", ">_4712: ok", 8, "4712: ok"},
    {"WakeUp", "§_07:30", 9, "Wecker 07:30"},
    {"Backup", "=_start", 10, "../start.bak"},
    {"RoomMonitor", "<_", 11, "Raumüberwachung/Mikrofon"},
    {"Account", "$_12.50", 12, "Konto: 12.50"},
    {"UnknownType", "~_x", -1, ""},
};
INSTANTIATE_TEST_SUITE_P(Entries, ActivityText, testing::ValuesIn(kEntryCases),
                         testing_support::caseName<EntryCase>);

TEST(ActivityText, RecordingIsSelectedFirstWhenTheCallHasOne) {
    const auto userName = [](std::string_view) { return std::optional<std::string>(); };
    std::vector<ActivityRow> rows;
    for (const ActivityEntry& entry : logview::activityEntries("?_start,?_info,+@rec001,")) {
        rows.push_back(*logview::activityRow(entry, userName));
    }
    EXPECT_EQ(logview::preferredActivityRow(rows, "x,+@rec001,"), 2u);
    EXPECT_EQ(logview::preferredActivityRow(rows, "x,"), 0u);
    EXPECT_FALSE(logview::preferredActivityRow({}, "x,+@rec001,"));
}

struct AnnouncementCase {
    const char* name;
    const char* line;
    bool rowAdded;
    const char* firstLine;  // empty: none
};

class Announcement : public testing::TestWithParam<AnnouncementCase> {};

TEST_P(Announcement, FollowsTheLastLine) {
    const std::optional<std::string> text =
        logview::announcementFor(GetParam().line, GetParam().rowAdded, {"00012"});
    EXPECT_EQ(text.value_or(""), GetParam().firstLine);
}

const AnnouncementCase kAnnouncementCases[] = {
    {"Recording", "01.01.2026,10:00:00,00:10,4711,0301,+@rec1,", true,
     "Neue Nachricht auf dem Anrufbeantworter"},
    {"RecordingWithoutRow", "01.01.2026,10:00:00,00:10,4711,0301,+@rec1,", false, ""},
    {"VoiceMailForThisWorkstation", "01.01.2026,10:00:00,00:10,4711,0301,+@00012100,", true,
     "Neue Voice-Mail eingegangen"},
    {"VoiceMailForAnother", "01.01.2026,10:00:00,00:10,4711,0301,+@00013100,", true, ""},
    {"NoMessage", "01.01.2026,10:00:00,00:10,4711,0301,?_start,", true, ""},
};
INSTANTIATE_TEST_SUITE_P(Lines, Announcement, testing::ValuesIn(kAnnouncementCases),
                         testing_support::caseName<AnnouncementCase>);

}  // namespace
