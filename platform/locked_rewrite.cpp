// Directory flock + temporary file + rename.
#include "locked_rewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string_view>
#include <vector>

#include "case_insensitive_path.h"
#include "descriptor_io.h"
#include "directories.h"

namespace platform {
namespace {

constexpr mode_t kNewFileMode = 0666;  // less the umask, as for any new file

bool lockExclusively(int descriptor) {
    while (flock(descriptor, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// A name for the replacement beside the target that no other writer uses.
std::string temporaryNameFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    const std::string directory = directoryOf(target);
    return directory + "." + target.substr(directory.size()) + "." + std::to_string(getpid()) +
           "." + std::to_string(counter++) + ".tmp";
}

// Removes the replacements of target that a writer left when it was killed between
// creating one and renaming it: while this writer holds the directory's lock no living
// writer has one.
void removeAbandonedReplacements(int directory, const std::string& target) {
    const std::string prefix = "." + target.substr(directoryOf(target).size()) + ".";
    constexpr std::string_view kSuffix = ".tmp";
    const int listing = dup(directory);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (entries == nullptr) {
        if (listing >= 0) {
            close(listing);
        }
        return;
    }
    std::vector<std::string> abandoned;
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.size() > prefix.size() + kSuffix.size() && name.starts_with(prefix) &&
            name.ends_with(kSuffix)) {
            const std::string_view writer =
                name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
            if (std::all_of(writer.begin(), writer.end(),
                            [](char c) { return (c >= '0' && c <= '9') || c == '.'; })) {
                abandoned.emplace_back(name);
            }
        }
    }
    closedir(entries);
    for (const std::string& name : abandoned) {
        unlinkat(directory, name.c_str(), 0);
    }
}

// Writes content into a new file beside target and renames it over target. `original`
// holds target's status when it exists, so the replacement keeps mode and owner.
bool replaceContent(const std::string& target, const struct stat* original,
                    std::string_view content) {
    const std::string temporary = temporaryNameFor(target);
    const Descriptor file(
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
    if (!file.valid()) {
        return false;
    }
    bool ok = true;
    if (original != nullptr) {
        ok = fchmod(file.get(), original->st_mode & 07777) == 0;
        // Keeping the owner only works for root; a user's file is the user's already.
        [[maybe_unused]] const int ignored = fchown(file.get(), original->st_uid, original->st_gid);
    }
    ok = ok && writeAll(file.get(), content) && fsync(file.get()) == 0;
    if (!ok || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool rewriteLocked(const std::string& path, WhenMissing whenMissing, const ContentEdit& edit) {
    const std::string target = pathForCreation(path);
    const std::string directoryName = directoryOf(target);
    const Descriptor directory(open(directoryName.empty() ? "." : directoryName.c_str(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid() || !lockExclusively(directory.get())) {
        return false;
    }

    const Descriptor file(open(target.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat original {};
    std::optional<std::string> current;
    if (file.valid()) {
        if (fstat(file.get(), &original) != 0 || !S_ISREG(original.st_mode) ||
            access(target.c_str(), W_OK) != 0) {
            return false;
        }
        current = readAll(file.get());
    } else if (errno == ENOENT) {
        if (whenMissing == WhenMissing::LeaveAlone) {
            return true;
        }
        current = std::string();
    }
    if (!current) {
        return false;
    }

    // Also when nothing changes: a killed writer's replacement must not stay behind just
    // because the next writer had nothing new to say.
    removeAbandonedReplacements(directory.get(), target);
    const std::optional<std::string> replacement = edit(*current);
    if (!replacement) {
        return true;
    }
    if (!replaceContent(target, file.valid() ? &original : nullptr, *replacement)) {
        return false;
    }
    fsync(directory.get());
    return true;
}

bool removeLockedIf(const std::string& path,
                    const std::function<bool(std::string_view current)>& remove) {
    const std::string target = pathForCreation(path);
    const std::string directoryName = directoryOf(target);
    const Descriptor directory(open(directoryName.empty() ? "." : directoryName.c_str(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid() || !lockExclusively(directory.get())) {
        return false;
    }
    const Descriptor file(open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid()) {
        return errno == ENOENT;
    }
    const std::optional<std::string> current = readAll(file.get());
    if (!current) {
        return false;
    }
    if (!remove(*current)) {
        return true;
    }
    return unlink(target.c_str()) == 0 && fsync(directory.get()) == 0;
}

}  // namespace platform
