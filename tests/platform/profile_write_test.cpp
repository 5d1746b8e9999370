// Writing profile strings: in-place replacement, appends, deletions, failures, concurrency.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/profile_file.h"
#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

using platform::ProfileFile;
using testing_support::TemporaryDirectory;

enum class Operation { Write, DeleteKey, DeleteSection };

struct EditCase {
    const char* name;
    std::string before;  // file content; "<missing>" for no file
    Operation operation;
    const char* section;
    const char* key;
    const char* value;
    std::string after;  // "<missing>" when no file is expected
};

const std::string kMissing = "<missing>";

const EditCase kEditCases[] = {
    {"creates_file", kMissing, Operation::Write, "Common", "Pin", "1234",
     "[Common]\r\nPin=1234\r\n"},
    {"replaces_in_place", "[Common]\r\nModus=0\r\nPin=1\r\nX=2\r\n", Operation::Write, "COMMON",
     "PIN", "9", "[Common]\r\nModus=0\r\nPin=9\r\nX=2\r\n"},
    {"appends_at_end_of_section", "[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n", Operation::Write, "a", "n",
     "3", "[A]\r\nk=1\r\nn=3\r\n\r\n[B]\r\nj=2\r\n"},
    {"appends_into_empty_section", "[A]\r\n[B]\r\nj=2\r\n", Operation::Write, "A", "n", "3",
     "[A]\r\nn=3\r\n[B]\r\nj=2\r\n"},
    {"appends_new_section", "[A]\r\nk=1\r\n", Operation::Write, "B", "n", "3",
     "[A]\r\nk=1\r\n\r\n[B]\r\nn=3\r\n"},
    {"completes_missing_line_end", "[A]\r\nk=1", Operation::Write, "A", "n", "2",
     "[A]\r\nk=1\r\nn=2\r\n"},
    {"keeps_comments_and_junk", "; head\r\n[A]\r\n; note\r\njunk\r\nk=1\r\n", Operation::Write, "A",
     "k", "2", "; head\r\n[A]\r\n; note\r\njunk\r\nk=2\r\n"},
    {"converts_lf_to_crlf", "[A]\nk=1\n", Operation::Write, "A", "k", "2", "[A]\r\nk=2\r\n"},
    {"keeps_byte_order_mark", "\xEF\xBB\xBF[A]\r\nk=1\r\n", Operation::Write, "A", "k", "2",
     "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
    {"first_duplicate_replaced", "[A]\r\nk=1\r\nk=2\r\n", Operation::Write, "A", "k", "3",
     "[A]\r\nk=3\r\nk=2\r\n"},
    {"empty_value_kept", "[A]\r\nk=1\r\n", Operation::Write, "A", "k", "", "[A]\r\nk=\r\n"},
    {"utf8_value", kMissing, Operation::Write, "A", "Gruß", "Grüße", "[A]\r\nGruß=Grüße\r\n"},
    {"windows_1252_line_untouched", "[A]\r\nalt=Gr\xFC\xDF\x65\r\n", Operation::Write, "A", "neu",
     "1", "[A]\r\nalt=Gr\xFC\xDF\x65\r\nneu=1\r\n"},
    {"delete_key", "[A]\r\nk=1\r\nj=2\r\n", Operation::DeleteKey, "a", "K", nullptr,
     "[A]\r\nj=2\r\n"},
    {"delete_key_removes_duplicates", "[A]\r\nk=1\r\n[A]\r\nk=2\r\n", Operation::DeleteKey, "A",
     "k", nullptr, "[A]\r\n[A]\r\n"},
    {"delete_section", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n[a]\r\nm=3\r\n", Operation::DeleteSection, "A",
     nullptr, nullptr, "[B]\r\nj=2\r\n"},
    {"delete_missing_key_leaves_file", "[A]\nk=1\n", Operation::DeleteKey, "A", "x", nullptr,
     "[A]\nk=1\n"},
    {"delete_in_missing_file_creates_none", kMissing, Operation::DeleteSection, "A", nullptr,
     nullptr, kMissing},
};

class ProfileEdit : public testing::TestWithParam<EditCase> {};

TEST_P(ProfileEdit, ChangesFileAsExpected) {
    const EditCase& c = GetParam();
    TemporaryDirectory directory;
    if (c.before != kMissing) {
        directory.write("test.ini", c.before);
    }
    const ProfileFile file(directory.file("test.ini"));
    bool ok = false;
    switch (c.operation) {
        case Operation::Write:
            ok = file.writeString(c.section, c.key, c.value);
            break;
        case Operation::DeleteKey:
            ok = file.deleteKey(c.section, c.key);
            break;
        case Operation::DeleteSection:
            ok = file.deleteSection(c.section);
            break;
    }
    EXPECT_TRUE(ok);
    const bool exists = access(directory.file("test.ini").c_str(), F_OK) == 0;
    if (c.after == kMissing) {
        EXPECT_FALSE(exists);
    } else {
        EXPECT_EQ(directory.read("test.ini"), c.after);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileEdit, testing::ValuesIn(kEditCases),
                         testing_support::caseName<EditCase>);

TEST(ProfileWrite, WrittenValueReadsBackUnderOtherSpelling) {
    TemporaryDirectory directory;
    const ProfileFile file(directory.file("telvanta.ini"));
    ASSERT_TRUE(file.writeString("Common", "Pin", "4711"));
    EXPECT_EQ(file.readString("COMMON", "PIN", ""), "4711");
}

TEST(ProfileWrite, DeletingACallProfileRemovesKeyAndSection) {
    TemporaryDirectory directory;
    const ProfileFile file(directory.file("telvanta.ini"));
    ASSERT_TRUE(file.writeString("Call-Profiles", "Nacht", "1"));
    ASSERT_TRUE(file.writeString("Call-Profiles", "Tag", "1"));
    ASSERT_TRUE(file.writeString("CallProfile Nacht", "Delay", "2"));
    ASSERT_TRUE(file.writeString("CallProfile Tag", "Delay", "5"));

    ASSERT_TRUE(file.deleteKey("Call-Profiles", "Nacht"));
    ASSERT_TRUE(file.deleteSection("CallProfile Nacht"));

    EXPECT_EQ(file.readKeys("Call-Profiles"), std::vector<std::string>{"Tag"});
    EXPECT_TRUE(file.readKeys("CallProfile Nacht").empty());
    EXPECT_EQ(file.readString("CallProfile Tag", "Delay", ""), "5");
}

TEST(ProfileWrite, ExistingFileInOtherCaseIsReused) {
    TemporaryDirectory directory;
    directory.write("LCR.INI", "[A]\r\nk=1\r\n");
    ASSERT_TRUE(ProfileFile(directory.file("lcr.ini")).writeString("A", "k", "2"));
    EXPECT_EQ(directory.read("LCR.INI"), "[A]\r\nk=2\r\n");
    EXPECT_NE(access(directory.file("lcr.ini").c_str(), F_OK), 0);
}

TEST(ProfileWrite, KeepsPermissions) {
    TemporaryDirectory directory;
    directory.write("test.ini", "[A]\r\nk=1\r\n");
    ASSERT_EQ(chmod(directory.file("test.ini").c_str(), 0640), 0);
    ASSERT_TRUE(ProfileFile(directory.file("test.ini")).writeString("A", "k", "2"));
    struct stat info {};
    ASSERT_EQ(stat(directory.file("test.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

struct RefusedCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;
};

// Names or values that would break the file's lines are refused rather than written.
const RefusedCase kRefusedCases[] = {
    {"line_break_in_value", "A", "k", "1\r\n[Evil]"},
    {"line_feed_in_value", "A", "k", "1\nx=2"},
    {"equals_in_key", "A", "k=x", "1"},
    {"bracket_key", "A", "[k", "1"},
    {"comment_key", "A", ";k", "1"},
    {"bracket_in_section", "A]", "k", "1"},
    {"line_break_in_section", "A\n", "k", "1"},
    {"empty_section", "", "k", "1"},
    {"empty_key", "A", "", "1"},
};

class ProfileWriteRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(ProfileWriteRefused, LeavesFileAsItWas) {
    const RefusedCase& c = GetParam();
    TemporaryDirectory directory;
    directory.write("test.ini", "[A]\r\nk=0\r\n");
    EXPECT_FALSE(ProfileFile(directory.file("test.ini")).writeString(c.section, c.key, c.value));
    EXPECT_EQ(directory.read("test.ini"), "[A]\r\nk=0\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteRefused, testing::ValuesIn(kRefusedCases),
                         testing_support::caseName<RefusedCase>);

TEST(ProfileWriteFailure, MissingDirectoryFails) {
    TemporaryDirectory directory;
    const ProfileFile file(directory.file("absent/test.ini"));
    EXPECT_FALSE(file.writeString("A", "k", "1"));
    EXPECT_EQ(file.readString("A", "k", "DEF"), "DEF");
}

TEST(ProfileWriteFailure, DirectoryInsteadOfFileFailsAndStays) {
    TemporaryDirectory directory;
    directory.write("test.ini/inner", "x");
    EXPECT_FALSE(ProfileFile(directory.file("test.ini")).writeString("A", "k", "1"));
    EXPECT_EQ(directory.read("test.ini/inner"), "x");
}

TEST(ProfileWriteFailure, NoTemporaryFilesRemain) {
    TemporaryDirectory directory;
    const ProfileFile file(directory.file("test.ini"));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(file.writeString("A", "k" + std::to_string(i), "v"));
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(directory.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// A writer killed between writing its replacement and renaming it leaves the replacement;
// the next write of the same file removes it and leaves other files alone, also when the
// value it writes is there already and the file stays as it is.
class ReplacementOfAKilledWriter : public testing::TestWithParam<const char*> {};

TEST_P(ReplacementOfAKilledWriter, IsRemoved) {
    TemporaryDirectory directory;
    directory.write("test.ini", "[A]\r\nk=1\r\n");
    directory.write(".test.ini.4711.0.tmp", "[A]\r\nk=");
    directory.write(".other.ini.4711.0.tmp", "[B]\r\n");
    directory.write(".test.ini.notes.tmp", "kept");
    ASSERT_TRUE(ProfileFile(directory.file("test.ini")).writeString("A", "k", GetParam()));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"test.ini", ".other.ini.4711.0.tmp", ".test.ini.notes.tmp"}));
}

INSTANTIATE_TEST_SUITE_P(ProfileWriteFailure, ReplacementOfAKilledWriter, testing::Values("2", "1"),
                         [](const auto& row) {
                             return std::string(row.param) == "1" ? "same_value" : "new_value";
                         });

TEST(ProfileWinIni, CreatesItsDirectoryOnFirstWrite) {
    TemporaryDirectory directory;
    const std::string path = directory.file("config/telvanta/win.ini");
    setenv("TELVANTA_WININI", path.c_str(), 1);
    const ProfileFile winIni = ProfileFile::winIni();
    unsetenv("TELVANTA_WININI");
    EXPECT_EQ(winIni.path(), path);
    ASSERT_TRUE(winIni.writeString("Telvanta", "LRUNumber", "0301234567"));
    EXPECT_EQ(directory.read("config/telvanta/win.ini"), "[Telvanta]\r\nLRUNumber=0301234567\r\n");
}

// Two processes write different keys of one file many times each; no write may be lost.
TEST(ProfileConcurrency, TwoWritersLoseNothing) {
    constexpr int kWritesPerProcess = 1000;
    TemporaryDirectory directory;
    const std::string path = directory.file("shared.ini");
    const auto writeMany = [&](const std::string& prefix) {
        const ProfileFile file(path);
        bool allWritten = true;
        for (int i = 0; i < kWritesPerProcess; ++i) {
            allWritten =
                file.writeString("Shared", prefix + std::to_string(i % 50), std::to_string(i)) &&
                allWritten;
        }
        return allWritten;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(writeMany("child") ? 0 : 1);
    }
    const bool parentWritten = writeMany("parent");
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(parentWritten);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const ProfileFile file(path);
    EXPECT_EQ(file.readKeys("Shared").size(), 100u);
    for (int key = 0; key < 50; ++key) {
        // The last write of key n was value 950 + n.
        const std::string expected = std::to_string(kWritesPerProcess - 50 + key);
        EXPECT_EQ(file.readString("Shared", "child" + std::to_string(key), ""), expected);
        EXPECT_EQ(file.readString("Shared", "parent" + std::to_string(key), ""), expected);
    }
}

}  // namespace
