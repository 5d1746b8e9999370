// Time profiles, holidays and call profile settings.
#include "server/dialogue/call_profile_lookup.h"

#include <gtest/gtest.h>

#include "platform/file_attributes.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using platform::LocalTime;

// Monday 7 December 2026 at the given time.
LocalTime monday(int hour, int minute) {
    return {2026, 12, 7, 1, hour, minute, 0, 0};
}

class CallProfileLookupTest : public testing::Test {
protected:
    void SetUp() override {
        directory_.write("telvanta.ini",
                         "[Common]\r\nModus=0\r\nMSNAllProf=Woche\r\n"
                         "[Time-Profiles]\r\nWoche=woche\r\n");
    }

    void writeTimeProfile(const std::string& content) { directory_.write("woche.ini", content); }

    std::string callProfileAt(const LocalTime& now) const {
        return lookup_.timeProfileToCallProfile("Woche", now);
    }

    testing_support::TemporaryDirectory directory_;
    server::CallProfileLookup lookup_{directory_.path(), directory_.path(),
                                      platform::ProfileFile(directory_.file("telvanta.ini"))};
};

struct TimeCase {
    const char* name;
    LocalTime now;
    const char* expected;
};

const TimeCase kTimeCases[] = {
    {"night", monday(7, 59), "Nacht"},
    {"start_minute_does_not_match", monday(8, 0), "Standard"},
    {"day", monday(8, 1), "Tag"},
    {"end_minute_does_not_match", {2026, 12, 7, 1, 0, 0, 0, 0}, "Standard"},
    {"tuesday_uses_modo", {2026, 12, 8, 2, 12, 0, 0, 0}, "Werktag"},
    {"saturday_without_keys", {2026, 12, 12, 6, 12, 0, 0, 0}, "Standard"},
    {"sunday", {2026, 12, 13, 0, 12, 0, 0, 0}, "Sonntag"},
    {"fixed_holiday_falls_back_to_sunday", {2026, 12, 24, 4, 12, 0, 0, 0}, "Sonntag"},
    {"holiday_with_empty_value_is_none", {2026, 12, 31, 4, 12, 0, 0, 0}, "Werktag"},
    {"yearly_holiday", {2026, 12, 9, 3, 12, 0, 0, 0}, "Sonntag"},
};

class TimeProfileLookup : public CallProfileLookupTest,
                          public testing::WithParamInterface<TimeCase> {};

TEST_P(TimeProfileLookup, DayAndIntervalGiveTheCallProfile) {
    writeTimeProfile(
        "[MO]\r\n00:00-08:00 Uhr=Nacht\r\n08:00-24:00 Uhr=Tag\r\n"
        "[MODO]\r\n00:00-24:00 Uhr=Werktag\r\n"
        "[SO]\r\n00:00-24:00 Uhr=Sonntag\r\n");
    directory_.write("feiertag.ini",
                     "[feste Feiertage]\r\n24.12=Heiligabend\r\n31.12=\r\n"
                     "[jahresabhaengige Feiertage]\r\n09.12.2026=Betriebsfeier\r\n");
    EXPECT_EQ(callProfileAt(GetParam().now), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeProfileLookup, testing::ValuesIn(kTimeCases),
                         testing_support::caseName<TimeCase>);

TEST_F(CallProfileLookupTest, HolidayUsesItsOwnKeysWhenThereAreAny) {
    writeTimeProfile("[FE]\r\n00:00-24:00=Feiertag\r\n[SO]\r\n00:00-24:00=Sonntag\r\n");
    directory_.write("feiertag.ini", "[feste Feiertage]\r\n24.12=x\r\n");
    EXPECT_EQ(callProfileAt({2026, 12, 24, 4, 12, 0, 0, 0}), "Feiertag");
}

TEST_F(CallProfileLookupTest, MissingFilesGiveStandard) {
    EXPECT_EQ(callProfileAt(monday(12, 0)), "Standard") << "no time profile file";
    EXPECT_EQ(lookup_.timeProfileToCallProfile("Unbekannt", monday(12, 0)), "Standard");
    writeTimeProfile("[MO]\r\nkein Intervall=Tag\r\n");
    EXPECT_EQ(callProfileAt(monday(12, 0)), "Standard");
}

TEST_F(CallProfileLookupTest, TimeProfileOfAnIncomingCall) {
    EXPECT_EQ(lookup_.timeProfileForIncomingCall("4711", ""), "Woche");
    directory_.write("telvanta.ini", "[Common]\r\nModus=1\r\nMSN1=4711\r\nMSN1Prof=Firma\r\n");
    EXPECT_EQ(lookup_.timeProfileForIncomingCall("4711", ""), "Firma");
    EXPECT_EQ(lookup_.timeProfileForIncomingCall("4712", ""), "Standard") << "not MSN1";
    directory_.write("telvanta.ini", "[Common]\r\nModus=0\r\n");
    EXPECT_EQ(lookup_.timeProfileForIncomingCall("4711", ""), "Standard") << "empty name";
}

TEST_F(CallProfileLookupTest, NotificationTimeProfileByVoiceCode) {
    EXPECT_EQ(lookup_.timeProfileForNotification("12345"), "Benachrichtigung") << "no name file";
    directory_.write("MAIL/ID12345.PCM", "PCMa12345");
    ASSERT_TRUE(platform::setTwoSecondField(directory_.file("MAIL/ID12345.PCM"), 'B' & 0x1F));
    EXPECT_EQ(lookup_.timeProfileForNotification("12345"), "Benachrichtigung");
    // Key names compare without regard to case, so the upper-case name finds either entry.
    directory_.write("telvanta.ini", "[Time-Profiles]\r\nBenachrichtigung:b=klein\r\n");
    EXPECT_EQ(lookup_.timeProfileForNotification("12345"), "Benachrichtigung:B");
    directory_.write("telvanta.ini", "[Time-Profiles]\r\nBenachrichtigung:C=anders\r\n");
    EXPECT_EQ(lookup_.timeProfileForNotification("12345"), "Benachrichtigung");
}

TEST_F(CallProfileLookupTest, SettingsOfAProfileWithDefaults) {
    writeTimeProfile("[MO]\r\n00:00-24:00=Büro:A B\r\n");
    directory_.write("telvanta.ini",
                     "[Common]\r\nModus=0\r\nMSNAllProf=Woche\r\nBenutzerliste=0\r\n"
                     "[Time-Profiles]\r\nWoche=woche\r\n"
                     "[CallProfile Büro:A B]\r\nON=1\r\nRECON=2\r\nVerbindungsNummer=0301234\r\n"
                     "MAXTIME=90\r\nInfomenue=haupt\r\nProtokoll=Sprache\r\nOnlyMenue=yes\r\n"
                     "PLAYFILE=ansagen/buero.pcm\r\n");
    const server::LoadedCallProfile loaded =
        lookup_.loadCallProfile("Woche", "4711", monday(12, 0), server::CallProfileSettings{});
    EXPECT_EQ(loaded.name, "Büro:A B");
    EXPECT_EQ(loaded.promptSetSuffix, "AB");
    const server::CallProfileSettings& s = loaded.settings;
    EXPECT_TRUE(s.answer);
    EXPECT_EQ(s.afterAnnouncement, 2);
    EXPECT_EQ(s.connectNumber, "0301234");
    EXPECT_EQ(s.callLimit, 90);
    EXPECT_EQ(s.recordLimit, 60);
    EXPECT_EQ(s.minRecordLength, 2);
    EXPECT_EQ(s.ringDelayWithMessages, 5);
    EXPECT_EQ(s.ringDelayNoMessages, 10);
    EXPECT_EQ(s.menuFile, directory_.file("haupt.mnu"));
    EXPECT_EQ(s.protocol, 1);
    EXPECT_TRUE(s.callLog) << "CallLog follows Protokoll";
    EXPECT_FALSE(s.menuOnly) << "only exactly \"1\" switches it on";
    EXPECT_TRUE(s.voiceMail);
    EXPECT_FALSE(s.userList) << "default from Common/Benutzerliste";
    EXPECT_EQ(s.startPrompt, directory_.file("ansagen/buero.pcm"));
}

TEST_F(CallProfileLookupTest, MissingSectionGivesDefaultsThatIgnoreTheCall) {
    server::CallProfileSettings previous;
    previous.afterAnnouncement = 3;
    const server::LoadedCallProfile loaded =
        lookup_.loadCallProfile("Woche", "4711", monday(12, 0), previous);
    EXPECT_EQ(loaded.name, "Standard");
    EXPECT_FALSE(loaded.settings.answer);
    EXPECT_EQ(loaded.settings.afterAnnouncement, 1);
    EXPECT_TRUE(loaded.settings.menuFile.empty());
    EXPECT_EQ(loaded.settings.protocol, 0);
    EXPECT_FALSE(loaded.settings.callLog);
    EXPECT_EQ(loaded.settings.startPrompt, directory_.file("start.pcm"));
}

TEST_F(CallProfileLookupTest, ReconValues) {
    // Each lookup starts from what the one before it left, as a channel's calls do.
    directory_.write("telvanta.ini", "[CallProfile Standard]\r\nRECON=3\r\n");
    const server::CallProfileSettings hangUp =
        lookup_.loadCallProfile("x", "", monday(1, 0), {}).settings;
    ASSERT_EQ(hangUp.afterAnnouncement, 3);
    directory_.write("telvanta.ini", "[CallProfile Standard]\r\nRECON=x\r\n");
    EXPECT_EQ(lookup_.loadCallProfile("x", "", monday(1, 0), hangUp).settings.afterAnnouncement, 3)
        << "other values keep the previous call's action";
    directory_.write("telvanta.ini", "[CallProfile Standard]\r\nRECON=2\r\n");
    EXPECT_EQ(lookup_.loadCallProfile("x", "", monday(1, 0), hangUp).settings.afterAnnouncement, 0)
        << "connect onward without a number";
}

TEST_F(CallProfileLookupTest, AnnouncementPerOwnNumber) {
    directory_.write("telvanta.ini", "[Common]\r\nStartAnsage=MSN\r\n");
    EXPECT_EQ(lookup_.loadCallProfile("x", "0301212345", monday(1, 0), {}).settings.startPrompt,
              directory_.file("start.pcm"))
        << "no per-number file";
    directory_.write("msn12345.pcm", "PCMa?????");
    EXPECT_EQ(lookup_.loadCallProfile("x", "0301212345", monday(1, 0), {}).settings.startPrompt,
              directory_.file("msn12345.pcm"));
    directory_.write("telvanta.ini", "[Common]\r\nStartAnsage=Zeit\r\n");
    EXPECT_EQ(lookup_.loadCallProfile("x", "0301212345", monday(1, 0), {}).settings.startPrompt,
              directory_.file("start.pcm"));
}

TEST_F(CallProfileLookupTest, CallPickupBranchInAMenu) {
    directory_.write("haupt.mnu", "[Verzweigung]\r\n1=Zentrale:@\r\n");
    directory_.write("info.mnu", "[Verzweigung]\r\n1=info\r\n");
    EXPECT_TRUE(lookup_.menuHasCallPickup(directory_.file("haupt.mnu")));
    EXPECT_FALSE(lookup_.menuHasCallPickup(directory_.file("info.mnu")));
}

TEST(PeriodKey, Layout) {
    EXPECT_EQ(server::parsePeriodKey("08:00-18:30 Uhr"), std::make_pair(800, 1830));
    EXPECT_EQ(server::parsePeriodKey("00:00-24:00"), std::make_pair(0, 2400));
    EXPECT_FALSE(server::parsePeriodKey("8:00-18:00").has_value());
    EXPECT_FALSE(server::parsePeriodKey("08:00-18").has_value());
}

}  // namespace
