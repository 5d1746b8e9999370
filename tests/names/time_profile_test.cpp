// Shortcut codes, personal time profiles and DOS file times.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "names/names_library.h"
#include "names/time_profile_shortcut.h"
#include "names/time_texts.h"
#include "tests/names/names_fixture.h"
#include "tests/support/case_name.h"

namespace {

// A profile name and the three-digit keypad code expected for it.
struct CodeCase {
    const char* name;
    const char* profile;
    const char* code;
};

// Letters map to their phone keypad digits, ignoring case: Urlaub gives U 8, R 7, L 5, so 875. Ü
// counts as U and ß as S, digits are kept and blanks are skipped. A short name is filled with 0
// (Wo gives 960), and a name with no letter or digit gives 000.
const CodeCase kCodeCases[] = {
    {"letters", "Urlaub", "875"},       {"upper_case", "NACHT", "622"},
    {"umlaut", "Büro", "287"},          {"sharp_s", "ßar", "727"},
    {"digits_kept", "2Tag", "282"},     {"blanks_skipped", "T a g", "824"},
    {"short_name_filled", "Wo", "960"}, {"nothing_usable", "--", "000"},
};

class ShortcutCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(ShortcutCodeTest, SpellsTheNameOnTheKeypad) {
    EXPECT_EQ(names::shortcutCode(GetParam().profile), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(TimeProfiles, ShortcutCodeTest, testing::ValuesIn(kCodeCases),
                         testing_support::caseName<CodeCase>);

class TimeProfileTest : public names_testing::NamesTest {};

// The caller's record carries shortcut 875. It is stored with a blank in the number but found by
// the filtered number, and the lookup copies the shortcut into the C struct. 875 is the keypad
// code of Urlaub, and the lookup by shortcut returns that profile.
TEST_F(TimeProfileTest, ShortcutFindsTheProfileAndTheCallerHisOwn) {
    directory.write("telvanta.ini", "[Time-Profiles]\r\nStandard=time0001\r\nUrlaub=time0002\r\n");
    names::TelbookRecord caller = entry("Chef", "0171 1234567");
    caller.timeProfileShortcut = "875";
    writeRecords({entry("Ohne", "0301234"), caller});

    NamesUser record{};
    ASSERT_EQ(GetTimeprofilebyTelefon(&record, "01711234567"), 1);
    EXPECT_STREQ(record.timeProfileShortcut, "875");
    char name[40];
    ASSERT_EQ(GetTimeprofilebyShortcut(record.timeProfileShortcut, name, sizeof name), 1);
    EXPECT_STREQ(name, "Urlaub");
    // A record without a shortcut gives 0. An unknown shortcut also gives 0 and empties the name
    // buffer.
    EXPECT_EQ(GetTimeprofilebyTelefon(&record, "0301234"), 0);
    EXPECT_EQ(GetTimeprofilebyShortcut("999", name, sizeof name), 0);
    EXPECT_STREQ(name, "");
}

// The date packs as (year - 1980) << 9 | month << 5 | day, which gives 46 here for the year. The
// time packs as hour << 11 | minute << 5 | second / 2, so second 31 is stored as 15 and unpacks as
// 30. tm_year counts from 1900, and tm_wday has to be worked out from the date.
TEST(DosFileTimeTest, PacksAndUnpacksTheLocalTime) {
    const platform::LocalTime time{2026, 5, 12, 2, 17, 45, 31, 0};
    const names::DosFileTime packed = names::packDosFileTime(time);
    EXPECT_EQ(packed.date, (46 << 9) | (5 << 5) | 12);
    EXPECT_EQ(packed.time, (17 << 11) | (45 << 5) | 15);
    EXPECT_EQ(names::dosFileTimeText(packed, " "), "12.05.26 17:45");
    tm fields{};
    ASSERT_EQ(ffblkTime2Struct(packed.date, packed.time, &fields), 1);
    EXPECT_EQ(fields.tm_year, 126);
    EXPECT_EQ(fields.tm_sec, 30);
    EXPECT_EQ(fields.tm_wday, 2);
    char text[15];
    EXPECT_STREQ(ffblkTime2String(packed.date, packed.time, " ", text, sizeof text),
                 "12.05.26 17:45");
}

TEST_F(TimeProfileTest, FileTimeOfAMessage) {
    directory.write("mail/00042100.pcm", "PCMa00042");
    // Only the modification time is set; UTIME_OMIT leaves the access time alone.
    const timespec times[2] = {{0, UTIME_OMIT}, {1778600731, 0}};  // 12.05.2026 15:45:31 UTC
    ASSERT_EQ(utimensat(AT_FDCWD, directory.file("mail/00042100.pcm").c_str(), times, 0), 0);
    // The upper-case path still finds the lower-case file.
    const auto dosTime = names::dosFileTimeOf(directory.file("MAIL/00042100.PCM"));
    ASSERT_TRUE(dosTime);
    const time_t seconds = 1778600731;
    tm local{};
    localtime_r(&seconds, &local);
    // DOS time is local, so the hour is checked against localtime of the same instant instead of a
    // fixed value; the odd second 31 comes back as 30.
    EXPECT_EQ(names::unpackDosFileTime(*dosTime).hour, local.tm_hour);
    EXPECT_EQ(names::unpackDosFileTime(*dosTime).second, 30);
    EXPECT_FALSE(names::dosFileTimeOf(directory.file("mail/none.pcm")));
}

}  // namespace
