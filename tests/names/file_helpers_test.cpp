// File helpers: wildcard existence, copies, new unused names and directories.
#include "names/file_helpers.h"

#include <gtest/gtest.h>

#include "names/names_library.h"
#include "platform/file_attributes.h"
#include "tests/names/names_fixture.h"

namespace {

// The fixture provides `directory`, a temporary directory that each test writes its files into.
class FileHelpersTest : public names_testing::NamesTest {};

// Both wildcards, * and ?, must match; the case of the directory and file names does not matter,
// and a backslash works as a separator. A pattern in a directory that does not exist matches
// nothing.
TEST_F(FileHelpersTest, ExistFileTakesWildcardsAndIgnoresCase) {
    directory.write("MAIL/00042100.PCM", "x");
    EXPECT_TRUE(names::existFile(directory.file("mail/00042*.pcm")));
    EXPECT_TRUE(names::existFile(directory.file("mail/0004?100.pcm")));
    EXPECT_TRUE(names::existFile(directory.file("Mail/00042100.pcm")));
    EXPECT_TRUE(names::existFile(directory.file("MAIL\\00042*.pcm")));
    EXPECT_FALSE(names::existFile(directory.file("mail/00043*.pcm")));
    EXPECT_FALSE(names::existFile(directory.file("nodir/*.pcm")));
}

// Numbering goes on after the highest name already taken in either case, so REC00001 and rec00002
// lead to rec00003. "rec" gets five digits and "time" four, giving eight characters before the
// extension. A prefix containing "../" is refused.
TEST_F(FileHelpersTest, FindNewNameSkipsTakenNamesInAnyCase) {
    directory.write("mail/REC00001.PCM", "x");
    directory.write("mail/rec00002.pcm", "x");
    EXPECT_EQ(names::findNewName(directory.file("mail"), "rec", "pcm"),
              directory.file("mail/rec00003.pcm"));
    EXPECT_EQ(names::findNewName(directory.path(), "time", "ini"), directory.file("time0001.ini"));
    EXPECT_FALSE(names::findNewName(directory.path(), "../x", "ini"));
}

// The digit after the user number is the channel plus one, followed by a two-digit count: channel
// 0 with 00042100 taken gives 00042101, and channel 2 gives 00042300. "42" is padded to 00042. A
// path as the number, a six-digit number and a negative channel are refused.
TEST_F(FileHelpersTest, NewVoiceMailFileStartsWithUserAndChannel) {
    directory.write("mail/00042100.pcm", "x");
    EXPECT_EQ(names::findNewVoiceMailFile(0, directory.file("mail/"), "00042"),
              directory.file("mail/00042101.pcm"));
    EXPECT_EQ(names::findNewVoiceMailFile(2, directory.file("mail/"), "00042"),
              directory.file("mail/00042300.pcm"));
    EXPECT_EQ(names::findNewVoiceMailFile(0, directory.file("mail/"), "42"),
              directory.file("mail/00042101.pcm"))
        << "a typed short number names the message by the long one";
    EXPECT_FALSE(names::findNewVoiceMailFile(0, directory.file("mail/"), "../../x"));
    EXPECT_FALSE(names::findNewVoiceMailFile(0, directory.file("mail/"), "123456"));
    EXPECT_FALSE(names::findNewVoiceMailFile(-1, directory.file("mail/"), "00042"));
}

// Whatever number length callers type, a message's name begins with the long user number.
class NewVoiceMailFileAtLength : public names_testing::NamesTest,
                                 public testing::WithParamInterface<int> {};

// The C interface returns 1 and fills the buffer; for every number length from 1 to 5 (Range
// excludes 6) the name still begins with the five-digit 00012.
TEST_P(NewVoiceMailFileAtLength, BeginsWithTheLongUserNumber) {
    char path[260] = {};
    ASSERT_EQ(FindNewVoiceMailFile(0, path, sizeof path, directory.file("mail/").c_str(), "00012",
                                   GetParam()),
              1);
    EXPECT_EQ(std::string(path), directory.file("mail/00012100.pcm"));
}

INSTANTIATE_TEST_SUITE_P(Lengths, NewVoiceMailFileAtLength, testing::Range(1, 6),
                         [](const testing::TestParamInfo<int>& row) {
                             return "length_" + std::to_string(row.param);
                         });

// The first argument is the target and the second the source. KeepExisting leaves an existing
// target alone; Overwrite copies even when both names differ in case from the files on disk and
// sets the archive attribute. A missing source fails and creates no target.
TEST_F(FileHelpersTest, CopyGivesTheArchiveAttributeAndCanKeepTheTarget) {
    directory.write("a.pcm", "audio");
    directory.write("b.pcm", "old");
    EXPECT_FALSE(names::copyFile(directory.file("b.pcm"), directory.file("a.pcm"),
                                 names::CopyMode::KeepExisting));
    EXPECT_EQ(directory.read("b.pcm"), "old");
    ASSERT_TRUE(names::copyFile(directory.file("B.PCM"), directory.file("A.PCM"),
                                names::CopyMode::Overwrite));
    EXPECT_EQ(directory.read("b.pcm"), "audio");
    EXPECT_TRUE(platform::hasArchiveAttribute(directory.file("b.pcm")));
    EXPECT_FALSE(names::copyFile(directory.file("c.pcm"), directory.file("missing.pcm"),
                                 names::CopyMode::Overwrite));
    EXPECT_FALSE(names::existFile(directory.file("c.pcm")));
}

// With 0 the function only checks, and with 1 it creates the directory; the lookup ignores case,
// and an ordinary file does not count as a directory.
TEST_F(FileHelpersTest, DirectoryTestCreatesOnlyWhenAsked) {
    EXPECT_EQ(DirectoryTest(directory.file("HALLO").c_str(), 0), 0);
    EXPECT_EQ(DirectoryTest(directory.file("HALLO").c_str(), 1), 1);
    EXPECT_EQ(DirectoryTest(directory.file("hallo").c_str(), 0), 1);
    directory.write("plain", "x");
    EXPECT_EQ(DirectoryTest(directory.file("plain").c_str(), 0), 0);
}

// An 8-byte buffer cannot hold the directory path plus a generated name, so the call returns 0 and
// leaves an empty string.
TEST_F(FileHelpersTest, CBuffersTooSmallForANameGiveNothing) {
    char path[8];
    EXPECT_EQ(FindNewName(path, sizeof path, directory.path().c_str(), "rec", "pcm"), 0);
    EXPECT_STREQ(path, "");
}

// Without the help file, the C entry point returns 0 and prints the file message on stderr, ending
// with a newline.
TEST_F(FileHelpersTest, HelpWithoutItsFileShowsTheFileMessage) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(HTMLHelp(directory.path().c_str(), "TELVANTA.HTM", "conf",
                       "Kein HTML-Browser gefunden.", "Hilfedatei wurde nicht gefunden."),
              0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Hilfedatei wurde nicht gefunden.\n");
}

}  // namespace
