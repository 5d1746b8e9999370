// File status, archive bit and two-second field on top of POSIX stat, modes and times.
#include "file_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/case_insensitive_path.h"

namespace platform {
namespace {

constexpr mode_t kArchiveBit = S_IXUSR;
constexpr int kLargestTwoSecondField = 29;

FileStatus statusOf(const struct stat& info) {
    FileStatus status;
    status.kind = S_ISREG(info.st_mode)   ? FileKind::Regular
                  : S_ISDIR(info.st_mode) ? FileKind::Directory
                                          : FileKind::Other;
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.modified = info.st_mtim;
    status.archive = (info.st_mode & kArchiveBit) != 0;
    status.identity = {static_cast<std::uint64_t>(info.st_dev),
                       static_cast<std::uint64_t>(info.st_ino)};
    return status;
}

std::optional<FileStatus> exactStatus(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return statusOf(info);
}

bool changeMode(const std::string& path, bool archive) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
    const mode_t permissions = info.st_mode & 07777;
    const mode_t wanted = archive ? (permissions | kArchiveBit) : (permissions & ~kArchiveBit);
    return wanted == permissions || chmod(path.c_str(), wanted) == 0;
}

}  // namespace

std::optional<FileStatus> fileStatus(std::string_view path, PathLookup lookup) {
    if (lookup == PathLookup::Exact) {
        return exactStatus(std::string(path));
    }
    const std::optional<std::string> existing = resolveExistingPath(path);
    return existing ? exactStatus(*existing) : std::nullopt;
}

std::optional<FileStatus> fileStatus(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        return std::nullopt;
    }
    return statusOf(info);
}

bool nameExists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool setArchiveAttribute(const std::string& path) {
    return changeMode(path, true);
}

bool clearArchiveAttribute(const std::string& path) {
    return changeMode(path, false);
}

bool hasArchiveAttribute(const std::string& path) {
    const std::optional<FileStatus> status = exactStatus(path);
    return status && status->archive;
}

std::optional<int> twoSecondField(const std::string& path) {
    const std::optional<FileStatus> status = exactStatus(path);
    if (!status) {
        return std::nullopt;
    }
    std::tm local{};
    localtime_r(&status->modified.tv_sec, &local);
    return std::min(local.tm_sec, 59) / 2;
}

bool setTwoSecondField(const std::string& path, int value) {
    if (value < 0 || value > kLargestTwoSecondField) {
        return false;
    }
    const std::optional<FileStatus> status = exactStatus(path);
    if (!status) {
        return false;
    }
    // Only the seconds change, so the new time lies within the same local minute and the
    // daylight-saving flag of the old time still holds.
    std::tm local{};
    localtime_r(&status->modified.tv_sec, &local);
    const std::time_t minuteStart = status->modified.tv_sec - local.tm_sec;
    const std::timespec times[2] = {
        {.tv_sec = 0, .tv_nsec = UTIME_OMIT},
        {.tv_sec = minuteStart + 2 * value, .tv_nsec = status->modified.tv_nsec},
    };
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool setModificationTime(const std::string& path, std::time_t seconds) {
    const std::timespec times[2] = {
        {.tv_sec = 0, .tv_nsec = UTIME_OMIT},
        {.tv_sec = seconds, .tv_nsec = 0},
    };
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace platform
