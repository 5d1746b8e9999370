// Archive bit and two-second field on top of POSIX modes and times.
#include "file_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

namespace platform {
namespace {

constexpr mode_t kArchiveBit = S_IXUSR;
constexpr int kLargestTwoSecondField = 29;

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

bool setArchiveAttribute(const std::string& path) {
    return changeMode(path, true);
}

bool clearArchiveAttribute(const std::string& path) {
    return changeMode(path, false);
}

bool hasArchiveAttribute(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && (info.st_mode & kArchiveBit) != 0;
}

std::optional<int> twoSecondField(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    std::tm local{};
    localtime_r(&info.st_mtim.tv_sec, &local);
    return std::min(local.tm_sec, 59) / 2;
}

bool setTwoSecondField(const std::string& path, int value) {
    if (value < 0 || value > kLargestTwoSecondField) {
        return false;
    }
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return false;
    }
    // Only the seconds change, so the new time lies within the same local minute and the
    // daylight-saving flag of the old time still holds.
    std::tm local{};
    localtime_r(&info.st_mtim.tv_sec, &local);
    const std::time_t minuteStart = info.st_mtim.tv_sec - local.tm_sec;
    const std::timespec times[2] = {
        {.tv_sec = 0, .tv_nsec = UTIME_OMIT},
        {.tv_sec = minuteStart + 2 * value, .tv_nsec = info.st_mtim.tv_nsec},
    };
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace platform
