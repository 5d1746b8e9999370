// flock + temporary file + rename, with the re-check that makes the lock hold across renames.
#include "locked_rewrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "case_insensitive_path.h"
#include "directories.h"

namespace platform {
namespace {

constexpr int kMaximumAttempts = 1000;
constexpr mode_t kNewFileMode = 0666;

// A descriptor that closes itself.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }

private:
    int descriptor_;
};

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::string> readAll(int descriptor) {
    std::string content;
    char buffer[16384];
    off_t offset = 0;
    for (;;) {
        const ssize_t count = pread(descriptor, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

bool lockExclusively(int descriptor) {
    while (flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Still the file that the path names, or has another writer renamed a new one over it?
bool stillNamedBy(int descriptor, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

void syncDirectory(const std::string& directory) {
    const Descriptor handle(open(directory.empty() ? "." : directory.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.valid()) {
        fsync(handle.get());
    }
}

// Writes content into a new file beside target and renames it over target.
bool replaceContent(const std::string& target, int original, std::string_view content) {
    struct stat info {};
    if (fstat(original, &info) != 0) {
        return false;
    }
    const std::string directory = directoryOf(target);
    std::string temporary = directory + "." + target.substr(directory.size()) + ".XXXXXX";
    const Descriptor file(mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.valid()) {
        return false;
    }
    const bool ok = fchmod(file.get(), info.st_mode & 07777) == 0 &&
                    writeAll(file.get(), content) && fsync(file.get()) == 0;
    if (ok) {
        // Keeping the owner only works for root; a user's file is the user's already.
        [[maybe_unused]] const int ignored = fchown(file.get(), info.st_uid, info.st_gid);
    }
    if (!ok || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    syncDirectory(directory);
    return true;
}

enum class Outcome { Done, Failed, Retry };

// Locks the open file, checks that it is still the one the path names, and applies the edit.
Outcome rewriteOpenFile(const std::string& target, int descriptor, const ContentEdit& edit) {
    if (!lockExclusively(descriptor)) {
        return Outcome::Failed;
    }
    if (!stillNamedBy(descriptor, target)) {
        return Outcome::Retry;
    }
    const std::optional<std::string> current = readAll(descriptor);
    if (!current) {
        return Outcome::Failed;
    }
    const std::optional<std::string> replacement = edit(*current);
    if (!replacement) {
        return Outcome::Done;
    }
    return replaceContent(target, descriptor, *replacement) ? Outcome::Done : Outcome::Failed;
}

Outcome attemptRewrite(const std::string& target, WhenMissing whenMissing, const ContentEdit& edit) {
    int descriptor = open(target.c_str(), O_RDWR | O_CLOEXEC);
    bool created = false;
    if (descriptor < 0 && errno == ENOENT) {
        if (whenMissing == WhenMissing::LeaveAlone) {
            return Outcome::Done;
        }
        descriptor = open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (descriptor < 0) {
            return errno == EEXIST ? Outcome::Retry : Outcome::Failed;
        }
        created = true;
    }
    if (descriptor < 0) {
        return Outcome::Failed;
    }
    const Descriptor file(descriptor);
    const Outcome outcome = rewriteOpenFile(target, file.get(), edit);
    if (outcome == Outcome::Failed && created) {
        unlink(target.c_str());
    }
    return outcome;
}

}  // namespace

bool rewriteLocked(const std::string& path, WhenMissing whenMissing, const ContentEdit& edit) {
    for (int attempt = 0; attempt < kMaximumAttempts; ++attempt) {
        switch (attemptRewrite(pathForCreation(path), whenMissing, edit)) {
            case Outcome::Done:
                return true;
            case Outcome::Failed:
                return false;
            case Outcome::Retry:
                break;
        }
    }
    return false;
}

}  // namespace platform
