// File status, the archive attribute and the two-second field of the modification time.
#include "platform/file_attributes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(FileStatus, RegularFileGivesSizeTimeArchiveAndIdentity) {
    TemporaryDirectory directory;
    directory.write("rec0001.pcm", "PCMa12345audio");
    const std::string path = directory.file("rec0001.pcm");
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    const std::timespec times[2] = {{.tv_sec = 1000000000, .tv_nsec = 250},
                                    {.tv_sec = 1234567890, .tv_nsec = 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    const std::optional<platform::FileStatus> status = platform::fileStatus(path);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->kind, platform::FileKind::Regular);
    EXPECT_EQ(status->size, 14u);
    EXPECT_EQ(status->modified.tv_sec, 1234567890);
    EXPECT_EQ(status->modified.tv_nsec, 500);
    EXPECT_FALSE(status->archive);

    ASSERT_TRUE(platform::setArchiveAttribute(path));
    EXPECT_TRUE(platform::fileStatus(path)->archive);

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(status->identity.device, static_cast<std::uint64_t>(info.st_dev));
    EXPECT_EQ(status->identity.inode, static_cast<std::uint64_t>(info.st_ino));
}

TEST(FileStatus, DirectoryAndOpenFile) {
    TemporaryDirectory directory;
    directory.write("mail/a.pcm", "abc");
    const std::optional<platform::FileStatus> folder = platform::fileStatus(directory.file("mail"));
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->kind, platform::FileKind::Directory);

    const int descriptor = open(directory.file("mail/a.pcm").c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    const std::optional<platform::FileStatus> open = platform::fileStatus(descriptor);
    close(descriptor);
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->size, 3u);
    EXPECT_EQ(open->identity, platform::fileStatus(directory.file("mail/a.pcm"))->identity);
    EXPECT_NE(open->identity, folder->identity);
    EXPECT_FALSE(platform::fileStatus(-1).has_value());
}

TEST(FileStatus, CaseIsIgnoredOnlyWhenAsked) {
    TemporaryDirectory directory;
    directory.write("MAIL/Rec0001.PCM", "abcd");
    const std::string otherCase = directory.file("mail/rec0001.pcm");

    EXPECT_FALSE(platform::fileStatus(otherCase).has_value());
    const std::optional<platform::FileStatus> found =
        platform::fileStatus(otherCase, platform::PathLookup::IgnoringCase);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size, 4u);
    EXPECT_FALSE(
        platform::fileStatus(directory.file("mail/absent.pcm"), platform::PathLookup::IgnoringCase)
            .has_value());
}

TEST(FileStatus, ADanglingLinkIsANameButNoFile) {
    TemporaryDirectory directory;
    const std::string link = directory.file("TVTM0001.WAV");
    ASSERT_EQ(symlink(directory.file("gone").c_str(), link.c_str()), 0);

    EXPECT_TRUE(platform::nameExists(link));
    EXPECT_FALSE(platform::fileStatus(link).has_value());
    EXPECT_FALSE(platform::nameExists(directory.file("TVTM0002.WAV")));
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

TEST(ModificationTime, SetToAGivenSecond) {
    TemporaryDirectory directory;
    directory.write("ID1.PCM", "x");
    const std::string path = directory.file("ID1.PCM");
    const std::time_t when = 1767614431;  // an odd second
    ASSERT_TRUE(platform::setModificationTime(path, when));
    const std::optional<platform::FileStatus> status = platform::fileStatus(path);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->modified.tv_sec, when);
    EXPECT_FALSE(platform::setModificationTime(directory.file("absent"), when));
}

}  // namespace
