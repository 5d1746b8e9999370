// Archive attribute and the two-second field of the modification time.
#include "platform/file_attributes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "tests/support/temporary_directory.h"

namespace {

using testing_support::TemporaryDirectory;

std::tm localModificationTime(const std::string& path, long* nanoseconds = nullptr) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    if (nanoseconds != nullptr) {
        *nanoseconds = info.st_mtim.tv_nsec;
    }
    std::tm local{};
    localtime_r(&info.st_mtim.tv_sec, &local);
    return local;
}

TEST(ArchiveAttribute, SetClearAndTestKeepOtherPermissions) {
    TemporaryDirectory directory;
    directory.write("rec0001.pcm", "x");
    const std::string path = directory.file("rec0001.pcm");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    ASSERT_TRUE(platform::setArchiveAttribute(path));
    EXPECT_TRUE(platform::hasArchiveAttribute(path));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0740u);

    ASSERT_TRUE(platform::clearArchiveAttribute(path));
    EXPECT_FALSE(platform::hasArchiveAttribute(path));
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(ArchiveAttribute, MissingFile) {
    TemporaryDirectory directory;
    EXPECT_FALSE(platform::hasArchiveAttribute(directory.file("absent")));
    EXPECT_FALSE(platform::setArchiveAttribute(directory.file("absent")));
    EXPECT_FALSE(platform::twoSecondField(directory.file("absent")).has_value());
    EXPECT_FALSE(platform::setTwoSecondField(directory.file("absent"), 3));
}

TEST(TwoSecondField, SetChangesOnlyTheSeconds) {
    TemporaryDirectory directory;
    directory.write("ID12345.PCM", "x");
    const std::string path = directory.file("ID12345.PCM");
    long nanosecondsBefore = 0;
    const std::tm before = localModificationTime(path, &nanosecondsBefore);

    for (const int value : {0, 1, 17, 29}) {
        ASSERT_TRUE(platform::setTwoSecondField(path, value));
        EXPECT_EQ(platform::twoSecondField(path), value);
        long nanoseconds = 0;
        const std::tm after = localModificationTime(path, &nanoseconds);
        EXPECT_EQ(after.tm_sec, 2 * value);
        EXPECT_EQ(after.tm_min, before.tm_min);
        EXPECT_EQ(after.tm_hour, before.tm_hour);
        EXPECT_EQ(after.tm_mday, before.tm_mday);
        EXPECT_EQ(nanoseconds, nanosecondsBefore);
    }
}

TEST(TwoSecondField, ValuesThatCannotBeStoredFail) {
    TemporaryDirectory directory;
    directory.write("ID1.PCM", "x");
    ASSERT_TRUE(platform::setTwoSecondField(directory.file("ID1.PCM"), 5));
    EXPECT_FALSE(platform::setTwoSecondField(directory.file("ID1.PCM"), 30));
    EXPECT_FALSE(platform::setTwoSecondField(directory.file("ID1.PCM"), -1));
    EXPECT_EQ(platform::twoSecondField(directory.file("ID1.PCM")), 5);
}

}  // namespace
