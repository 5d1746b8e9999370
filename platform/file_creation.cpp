// O_TMPFILE + linkat, or a hidden name + rename.
#include "file_creation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "descriptor_io.h"
#include "directories.h"

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file
constexpr mode_t kArchiveBit = S_IXUSR;

// The beginning and the archive attribute; false with errno set.
bool prepare(int descriptor, std::string_view beginning) {
    struct stat status {};
    return writeAll(descriptor, beginning) && fstat(descriptor, &status) == 0 &&
           fchmod(descriptor, (status.st_mode & 07777) | kArchiveBit) == 0;
}

std::string hiddenNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const std::string directory = directoryOf(path);
    return directory + "." + path.substr(directory.size()) + "." + std::to_string(getpid()) + "." +
           std::to_string(counter++) + ".new";
}

// Closes the descriptor keeping errno, and gives -1.
int failed(int descriptor) {
    const int error = errno;
    close(descriptor);
    errno = error;
    return -1;
}

// The unnamed file gets the name `path`; an existing file of that name is replaced.
bool linkIn(int descriptor, const std::string& path) {
    const std::string unnamed = "/proc/self/fd/" + std::to_string(descriptor);
    if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        return false;
    }
    const std::string hidden = hiddenNameFor(path);
    if (linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return false;
    }
    if (rename(hidden.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(hidden.c_str());
        errno = error;
        return false;
    }
    return true;
}

int createUnderHiddenName(const std::string& path, std::string_view beginning) {
    const std::string hidden = hiddenNameFor(path);
    const int descriptor =
        open(hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (descriptor < 0) {
        return -1;
    }
    if (!prepare(descriptor, beginning) || rename(hidden.c_str(), path.c_str()) != 0) {
        const int error = errno;
        unlink(hidden.c_str());
        errno = error;
        return failed(descriptor);
    }
    return descriptor;
}

}  // namespace

int createFileBeginningWith(const std::string& path, std::string_view beginning) {
    const std::string directory = directoryOf(path);
    const int descriptor = open(directory.empty() ? "." : directory.c_str(),
                                O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (descriptor < 0) {
        // Not every file system can hold an unnamed file (network file systems).
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL
                   ? createUnderHiddenName(path, beginning)
                   : -1;
    }
    if (!prepare(descriptor, beginning) || !linkIn(descriptor, path)) {
        return failed(descriptor);
    }
    return descriptor;
}

}  // namespace platform
