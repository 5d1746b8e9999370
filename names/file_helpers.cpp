// Wildcard existence, safe copies, new file names and name parts.
#include "file_helpers.h"

#include <unistd.h>

#include <algorithm>

#include "names/voice_mail_users.h"
#include "platform/case_insensitive_path.h"
#include "platform/directories.h"
#include "platform/file_attributes.h"
#include "platform/locked_rewrite.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace names {
namespace {

constexpr int kMaximumNameNumber = 99999999;
constexpr std::size_t kShortNameLength = 8;

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?") != text.npos;
}

// A name part handed in must stay a name: no directory of its own, no way out of one.
bool isPlainNamePart(std::string_view part) {
    return part.find('/') == part.npos;
}

bool isTaken(const std::string& path) {
    return platform::resolveExistingPath(path).has_value();
}

std::string numbered(int number, std::size_t width) {
    std::string digits = std::to_string(number);
    if (digits.size() < width) {
        digits.insert(0, width - digits.size(), '0');
    }
    return digits;
}

}  // namespace

std::string localPath(std::string_view path) {
    std::string local(path);
    std::replace(local.begin(), local.end(), '\\', '/');
    return local;
}

bool existFile(std::string_view pathPattern) {
    const std::string path = localPath(pathPattern);
    if (!hasWildcard(fileName(path))) {
        return isTaken(path);
    }
    return !platform::listMatching(path).empty();
}

bool copyFile(const std::string& target, const std::string& source, CopyMode mode) {
    const std::optional<std::string> bytes = platform::readFileBytes(source);
    if (!bytes || (mode == CopyMode::KeepExisting && isTaken(target))) {
        return false;
    }
    const std::optional<std::string> existing = platform::resolveExistingPath(target);
    const std::string path = existing ? *existing : platform::pathForCreation(target);
    const bool written = platform::rewriteLocked(
        path, platform::WhenMissing::Create,
        [&](std::string_view) -> std::optional<std::string> { return *bytes; });
    return written && platform::setArchiveAttribute(path);
}

std::optional<std::string> findNewName(const std::string& directory, std::string_view prefix,
                                       std::string_view extension) {
    if (!isPlainNamePart(prefix) || !isPlainNamePart(extension)) {
        return std::nullopt;
    }
    const std::string base = platform::withTrailingSeparator(directory) + std::string(prefix);
    const std::size_t width =
        prefix.size() < kShortNameLength ? kShortNameLength - prefix.size() : 1;
    for (int number = 1; number <= kMaximumNameNumber; ++number) {
        std::string candidate = base + numbered(number, width) + "." + std::string(extension);
        if (!isTaken(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> findNewVoiceMailFile(int channel, const std::string& directory,
                                                std::string_view userNumber) {
    const std::string user = longUserNumber(userNumber);
    if (channel < 0 || channel > 8 || user.empty()) {
        return std::nullopt;
    }
    const std::string base =
        platform::withTrailingSeparator(directory) + user + static_cast<char>('1' + channel);
    for (int number = 0; number <= kMaximumNameNumber; ++number) {
        std::string candidate = base + numbered(number, 2) + ".pcm";
        if (!isTaken(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool directoryTest(std::string_view path, DirectoryCreation creation) {
    if (creation == DirectoryCreation::Create) {
        return platform::createDirectories(path);
    }
    const std::optional<platform::FileStatus> status =
        platform::fileStatus(path, platform::PathLookup::IgnoringCase);
    return status && status->kind == platform::FileKind::Directory;
}

std::string fileName(std::string_view path) {
    return std::string(path.substr(platform::directoryOf(path).size()));
}

std::string fileNameBody(std::string_view path) {
    std::string name = fileName(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

std::string ansiToIbm(std::string_view text) {
    return platform::utf8ToCp850(text);
}

}  // namespace names
