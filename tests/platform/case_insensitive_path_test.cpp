// File names without regard to case: resolution, creation and wildcard listing.
#include "platform/case_insensitive_path.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::TemporaryDirectory;

TEST(ResolvePath, ExactPathFirstThenEachComponentWithoutCase) {
    TemporaryDirectory directory;
    directory.write("MAIL/Rec001.PCM", "x");
    EXPECT_EQ(platform::resolveExistingPath(directory.file("MAIL/Rec001.PCM")),
              directory.file("MAIL/Rec001.PCM"));
    EXPECT_EQ(platform::resolveExistingPath(directory.file("mail/rec001.pcm")),
              directory.file("MAIL/Rec001.PCM"));
    EXPECT_EQ(platform::resolveExistingPath(directory.file("mail/")), directory.file("MAIL/"));
    EXPECT_FALSE(platform::resolveExistingPath(directory.file("mail/rec002.pcm")));
    EXPECT_FALSE(platform::resolveExistingPath(""));
}

TEST(ResolvePath, UmlautsWithoutCase) {
    TemporaryDirectory directory;
    directory.write("Grüße.pcm", "x");
    EXPECT_EQ(platform::resolveExistingPath(directory.file("GRÜSSE.pcm")), std::nullopt);
    EXPECT_EQ(platform::resolveExistingPath(directory.file("GRÜßE.PCM")),
              directory.file("Grüße.pcm"));
}

TEST(PathForCreation, ReusesExistingSpellingAndKeepsTheRest) {
    TemporaryDirectory directory;
    directory.write("MAIL/old.pcm", "x");
    EXPECT_EQ(platform::pathForCreation(directory.file("mail/OLD.pcm")),
              directory.file("MAIL/old.pcm"));
    EXPECT_EQ(platform::pathForCreation(directory.file("mail/New.pcm")),
              directory.file("MAIL/New.pcm"));
    EXPECT_EQ(platform::pathForCreation(directory.file("Hallo/x/y.pcm")),
              directory.file("Hallo/x/y.pcm"));
}

TEST(CreateDirectories, FirstCreatorsSpellingStays) {
    TemporaryDirectory directory;
    ASSERT_TRUE(platform::createDirectories(directory.file("MAIL/Sub")));
    ASSERT_TRUE(platform::createDirectories(directory.file("mail/sub/deeper")));
    EXPECT_TRUE(platform::resolveExistingPath(directory.file("MAIL/Sub/deeper")).has_value());
    EXPECT_EQ(platform::listMatching(directory.file("*")),
              std::vector<std::string>{directory.file("MAIL")});
}

TEST(CreateDirectories, FailsBelowAFile) {
    TemporaryDirectory directory;
    directory.write("file", "x");
    EXPECT_FALSE(platform::createDirectories(directory.file("file/sub")));
}

struct PatternCase {
    const char* name;
    const char* text;
    const char* pattern;
    bool matches;
};

const PatternCase kPatternCases[] = {
    {"star_prefix", "rec0001.pcm", "rec*.pcm", true},
    {"case_ignored", "REC0001.PCM", "rec*.pcm", true},
    {"other_extension", "rec0001.wav", "rec*.pcm", false},
    {"question_one_character", "a1.pcm", "a?.pcm", true},
    {"question_not_zero", "a.pcm", "a?.pcm", false},
    {"question_umlaut", "aü.pcm", "a?.pcm", true},
    {"star_empty", "rec.pcm", "rec*.pcm", true},
    {"star_backtracks", "12345abc.pcm.pcm", "*.pcm", true},
    {"two_stars", "ID12345.PCM", "*1*.pcm", true},
    {"star_dot_star_everything", "noextension", "*.*", true},
    {"exact", "feiertag.ini", "FEIERTAG.INI", true},
    {"exact_mismatch", "feiertag.ini", "feiertag.in", false},
};

class Pattern : public testing::TestWithParam<PatternCase> {};

TEST_P(Pattern, Matches) {
    EXPECT_EQ(platform::matchesPattern(GetParam().text, GetParam().pattern), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pattern, testing::ValuesIn(kPatternCases),
                         testing_support::caseName<PatternCase>);

TEST(ListMatching, DirectoryWithoutCaseAndSortedResults) {
    TemporaryDirectory directory;
    directory.write("Mail/REC0002.PCM", "x");
    directory.write("Mail/rec0001.pcm", "x");
    directory.write("Mail/12345001.pcm", "x");
    EXPECT_EQ(platform::listMatching(directory.file("MAIL/rec*.pcm")),
              (std::vector<std::string>{directory.file("Mail/REC0002.PCM"),
                                        directory.file("Mail/rec0001.pcm")}));
    EXPECT_TRUE(platform::listMatching(directory.file("absent/*.pcm")).empty());
}

}  // namespace
