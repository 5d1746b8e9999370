// Record appends with CR LF, whole-file reads and line splitting.
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include "platform/file_attributes.h"
#include "tests/support/temporary_directory.h"

namespace {

using testing_support::TemporaryDirectory;

TEST(AppendTextRecord, WritesCrLfCreatesFileAndSetsArchive) {
    TemporaryDirectory directory;
    const std::string path = directory.file("phone.log");
    ASSERT_TRUE(platform::appendTextRecord(path, "07.03.1999,18:04:09,123,456,1\n"));
    ASSERT_TRUE(platform::appendTextRecord(path, "a\nb\r\n"));
    EXPECT_EQ(directory.read("phone.log"), "07.03.1999,18:04:09,123,456,1\r\na\r\nb\r\n");
    EXPECT_TRUE(platform::hasArchiveAttribute(path));
}

TEST(AppendTextRecord, ReusesNameInOtherCase) {
    TemporaryDirectory directory;
    directory.write("PHONE.LOG", "old\r\n");
    ASSERT_TRUE(platform::appendTextRecord(directory.file("phone.log"), "new\n"));
    EXPECT_EQ(directory.read("PHONE.LOG"), "old\r\nnew\r\n");
}

TEST(AppendTextRecord, UnopenableFileIsReported) {
    TemporaryDirectory directory;
    EXPECT_FALSE(platform::appendTextRecord(directory.file("absent/phone.log"), "x\n"));
}

TEST(ReadFileBytes, ExactOrWithoutCaseOrNothing) {
    TemporaryDirectory directory;
    directory.write("Telvanta.LOG", std::string("a\0b", 3));
    EXPECT_EQ(platform::readFileBytes(directory.file("telvanta.log")), std::string("a\0b", 3));
    EXPECT_FALSE(platform::readFileBytes(directory.file("absent.log")).has_value());
}

TEST(SplitLines, AcceptsCrLfAndLf) {
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(platform::splitLines("a\r\nb\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(platform::splitLines("a\r\n\r\n"), (Lines{"a", ""}));
    EXPECT_EQ(platform::splitLines(""), Lines{});
    EXPECT_EQ(platform::splitLines("x\ry\n"), Lines{"x\ry"});
}

}  // namespace
