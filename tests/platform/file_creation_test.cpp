#include "platform/file_creation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_attributes.h"
#include "tests/support/temporary_directory.h"

namespace {

TEST(FileCreation, NewFileAppearsWithItsBeginningAndTheArchiveAttribute) {
    testing_support::TemporaryDirectory directory;
    const std::string path = directory.file("rec00001.pcm");
    const int descriptor = platform::createFileBeginningWith(path, "PCMa?????");
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(directory.read("rec00001.pcm"), "PCMa?????");
    EXPECT_TRUE(platform::hasArchiveAttribute(path));
    EXPECT_EQ(write(descriptor, "\x55\x55", 2), 2);
    close(descriptor);
    EXPECT_EQ(directory.read("rec00001.pcm"), "PCMa?????\x55\x55");
}

TEST(FileCreation, ReplacesAnExistingFileWhole) {
    testing_support::TemporaryDirectory directory;
    directory.write("hallo.pcm", "PCMa00001 an older greeting");
    ASSERT_TRUE(platform::clearArchiveAttribute(directory.file("hallo.pcm")));
    const int descriptor =
        platform::createFileBeginningWith(directory.file("hallo.pcm"), "PCMa?????");
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    EXPECT_EQ(directory.read("hallo.pcm"), "PCMa?????");
    EXPECT_TRUE(platform::hasArchiveAttribute(directory.file("hallo.pcm")));
}

TEST(FileCreation, MissingDirectoryCreatesNothing) {
    testing_support::TemporaryDirectory directory;
    EXPECT_EQ(platform::createFileBeginningWith(directory.file("fehlt/rec00001.pcm"), "PCMa?????"),
              -1);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
