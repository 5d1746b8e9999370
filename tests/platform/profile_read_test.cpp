// Reading profile strings: names without regard to case, defaults, cuts and odd files.
#include <gtest/gtest.h>

#include <string>

#include "platform/profile_file.h"
#include "platform/profile_syntax.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using platform::ProfileFile;
using testing_support::TemporaryDirectory;

struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    const char* expected;  // with default "DEF"
    std::size_t bufferSize = platform::kProfileValueBufferSize;
};

const std::string kLongValue(100000, 'x');

const ReadCase kReadCases[] = {
    {"plain", "[Common]\r\nPin=1234\r\n", "Common", "Pin", "1234"},
    {"key_case", "[Common]\r\nPin=1234\r\n", "Common", "PIN", "1234"},
    {"section_case", "[Common]\r\nPin=1234\r\n", "COMMON", "pin", "1234"},
    {"umlaut_case", "[Übersicht]\r\nÄnderung=ja\r\n", "übersicht", "änderung", "ja"},
    {"lf_only", "[A]\nk=v\n", "A", "k", "v"},
    {"blanks_around", "  [ A ]  \r\n  k  =  v w  \r\n", "A", "k", "v w"},
    {"double_quotes", "[A]\r\nk=\"quoted\"\r\n", "A", "k", "quoted"},
    {"single_quotes", "[A]\r\nk='quoted'\r\n", "A", "k", "quoted"},
    {"unmatched_quote", "[A]\r\nk=\"open\r\n", "A", "k", "\"open"},
    {"value_with_equals", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
    {"empty_value", "[A]\r\nk=\r\n", "A", "k", ""},
    {"missing_key", "[A]\r\nk=v\r\n", "A", "other", "DEF"},
    {"missing_section", "[A]\r\nk=v\r\n", "B", "k", "DEF"},
    {"key_of_other_section", "[A]\r\nk=a\r\n[B]\r\nj=b\r\n", "B", "k", "DEF"},
    {"first_duplicate_wins", "[A]\r\nk=first\r\nk=second\r\n", "A", "k", "first"},
    {"duplicate_section_merged", "[A]\r\nx=1\r\n[B]\r\n[a]\r\nk=late\r\n", "A", "k", "late"},
    {"no_final_line_end", "[A]\r\nk=v", "A", "k", "v"},
    {"byte_order_mark", "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "v"},
    {"comment_line", "[A]\r\n;k=hidden\r\nk=v\r\n", "A", "k", "v"},
    {"junk_lines", "garbage\r\n[A]\r\nno equals here\r\n=novalue\r\n[broken\r\nk=v\r\n", "A", "k",
     "v"},
    {"key_before_any_section", "k=loose\r\n[A]\r\n", "A", "k", "DEF"},
    {"cut_to_buffer", "[A]\r\nk=abcdef\r\n", "A", "k", "abc", 4},
    {"cut_counts_characters", "[A]\r\nk=äöüß\r\n", "A", "k", "äö", 3},
    {"default_is_cut", "[A]\r\n", "A", "k", "DE", 3},
    {"buffer_of_one", "[A]\r\nk=v\r\n", "A", "k", "", 1},
    {"windows_1252_value", "[A]\r\nk=Gr\xFC\xDF\x65\r\n", "A", "k", "Grüße"},
    {"windows_1252_key", "[A]\r\n\xC4nderung=1\r\n", "A", "Änderung", "1"},
    {"binary_bytes", std::string("[A]\r\nk=a\x01\x02\xFF\r\nj=ok\r\n", 20), "A", "j", "ok"},
    {"long_line_before_key", "[A]\r\nlong=" + kLongValue + "\r\nk=v\r\n", "A", "k", "v"},
};

class ProfileRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, GivesValueOrDefault) {
    const ReadCase& c = GetParam();
    TemporaryDirectory directory;
    directory.write("test.ini", c.content);
    const ProfileFile file(directory.file("test.ini"));
    EXPECT_EQ(file.readString(c.section, c.key, "DEF", c.bufferSize), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, testing::ValuesIn(kReadCases),
                         testing_support::caseName<ReadCase>);

TEST(ProfileReadFile, MissingFileGivesDefaults) {
    TemporaryDirectory directory;
    const ProfileFile file(directory.file("telvanta.ini"));
    EXPECT_EQ(file.readString("Common", "Modus", "0"), "0");
    EXPECT_EQ(file.readInt("Common", "VoiceCallWait", 40), 40);
    EXPECT_TRUE(file.readKeys("Common").empty());
    EXPECT_FALSE(file.lookup("Common", "Modus").has_value());
}

TEST(ProfileReadFile, FileNameWithoutRegardToCase) {
    TemporaryDirectory directory;
    directory.write("LCR.INI", "[A]\r\nk=v\r\n");
    EXPECT_EQ(ProfileFile(directory.file("lcr.ini")).readString("A", "k", ""), "v");
}

TEST(ProfileReadFile, LongValueIsCutToLargeBuffer) {
    TemporaryDirectory directory;
    directory.write("test.ini", "[A]\r\nlong=" + kLongValue + "\r\n");
    const ProfileFile file(directory.file("test.ini"));
    EXPECT_EQ(file.readString("A", "long", "", 20000).size(), 19999u);
    EXPECT_EQ(file.lookup("A", "long")->size(), kLongValue.size());
}

TEST(ProfileReadFile, DirectoryInsteadOfFileGivesDefault) {
    TemporaryDirectory directory;
    directory.write("sub/x", "");
    EXPECT_EQ(ProfileFile(directory.file("sub")).readString("A", "k", "DEF"), "DEF");
}

struct IntCase {
    const char* name;
    const char* line;  // the entry line, or empty for none
    int expected;      // with default 77
};

const IntCase kIntCases[] = {
    {"decimal", "k=42", 42},
    {"negative", "k=-5", -5},
    {"plus", "k=+7", 7},
    {"leading_blanks", "k=   12", 12},
    {"trailing_text", "k=60 Tage", 60},
    {"not_a_number", "k=abc", 0},
    {"empty_gives_default", "k=", 77},
    {"missing_gives_default", "", 77},
    {"overflow_clamps", "k=99999999999", 2147483647},
    {"hex_is_not_read", "k=0x10", 0},
};

class ProfileReadInt : public testing::TestWithParam<IntCase> {};

TEST_P(ProfileReadInt, ParsesLeadingDecimal) {
    TemporaryDirectory directory;
    directory.write("test.ini", std::string("[A]\r\n") + GetParam().line + "\r\n");
    EXPECT_EQ(ProfileFile(directory.file("test.ini")).readInt("a", "K", 77), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileReadInt, testing::ValuesIn(kIntCases),
                         testing_support::caseName<IntCase>);

TEST(ProfileReadKeys, FileOrderEachNameOnce) {
    TemporaryDirectory directory;
    directory.write("test.ini",
                    "[Call-Profiles]\r\nStandard=1\r\n; note\r\nNacht=1\r\nstandard=1\r\n"
                    "[Other]\r\nx=1\r\n[CALL-PROFILES]\r\nUrlaub=1\r\n");
    const ProfileFile file(directory.file("test.ini"));
    EXPECT_EQ(file.readKeys("call-profiles"),
              (std::vector<std::string>{"Standard", "Nacht", "Urlaub"}));
    EXPECT_TRUE(file.readKeys("Missing").empty());
}

TEST(ProfileReadKeys, ListIsCutWhereTheBufferIsFull) {
    TemporaryDirectory directory;
    directory.write("test.ini", "[A]\r\nalpha=1\r\nbeta=2\r\ngamma=3\r\n");
    const ProfileFile file(directory.file("test.ini"));
    // "alpha\0" and "beta\0" fill 11 of 15 characters; "gamma" is cut to "ga" + "\0" + final "\0".
    EXPECT_EQ(file.readKeys("A", 15), (std::vector<std::string>{"alpha", "beta", "ga"}));
    EXPECT_EQ(file.readKeys("A", 12), (std::vector<std::string>{"alpha", "beta"}));
}

struct TrimCase {
    const char* name;
    std::string_view text;
    std::string_view expected;
};

const TrimCase kTrimCases[] = {
    {"nothing_to_trim", "a b", "a b"},
    {"spaces_and_tabs_at_both_ends", " \t a b \t ", "a b"},
    {"blanks_inside_kept", "a \t b", "a \t b"},
    {"only_blanks", " \t ", ""},
    {"empty", "", ""},
};

class ProfileTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(ProfileTrim, TakesSpacesAndTabsFromBothEnds) {
    EXPECT_EQ(platform::trimmed(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileTrim, testing::ValuesIn(kTrimCases),
                         testing_support::caseName<TrimCase>);

}  // namespace
