// Profile-string reads by a single pass over the file, writes through the locked rewrite.
#include "profile_file.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "case_fold.h"
#include "case_insensitive_path.h"
#include "directories.h"
#include "locked_rewrite.h"
#include "profile_edit.h"
#include "profile_syntax.h"
#include "text_encoding.h"
#include "text_file.h"

namespace platform {
namespace {

// Calls visit(line) for every entry of the wanted section (in all its blocks) until it
// returns false.
template <typename Visitor>
void forEachEntry(std::string_view text, std::string_view section, Visitor visit) {
    text = withoutByteOrderMark(text);
    bool inSection = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view raw = text.substr(start, end - start);
        if (raw.ends_with('\r')) {
            raw.remove_suffix(1);
        }
        start = end + 1;
        // Outside the wanted section only section headers matter.
        const std::size_t first = raw.find_first_not_of(" \t");
        if (!inSection && (first == std::string_view::npos || raw[first] != '[')) {
            continue;
        }
        const ProfileLine line = classifyProfileLine(raw);
        if (line.kind == ProfileLine::Kind::Section) {
            inSection = profileNameEquals(line.name, section);
        } else if (inSection && line.kind == ProfileLine::Kind::Entry && !visit(line)) {
            return;
        }
    }
}

bool isWritableName(std::string_view name) {
    return !name.empty() &&
           name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool isWritableSection(std::string_view section) {
    return isWritableName(section) && section.find(']') == std::string_view::npos;
}

bool isWritableKey(std::string_view key) {
    return isWritableName(key) && key.find('=') == std::string_view::npos && key.front() != '[' &&
           key.front() != ';';
}

bool isWritableValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

int leadingDecimal(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return 0;
    }
    text.remove_prefix(first);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        return text.front() == '-' ? INT_MIN : INT_MAX;
    }
    if (result.ec != std::errc()) {
        return 0;
    }
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

ProfileFile::ProfileFile(std::string path, bool createsDirectory)
    : path_(std::move(path)), createsDirectory_(createsDirectory) {}

ProfileFile ProfileFile::winIni() {
    return ProfileFile(winIniPath(), true);
}

std::optional<std::string> ProfileFile::lookup(std::string_view section,
                                               std::string_view key) const {
    const std::optional<std::string> text = readFileBytes(path_);
    if (!text) {
        return std::nullopt;
    }
    std::optional<std::string> value;
    forEachEntry(*text, section, [&](const ProfileLine& line) {
        if (!profileNameEquals(line.name, key)) {
            return true;
        }
        value = decodeText(line.value);
        return false;
    });
    return value;
}

std::string ProfileFile::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::size_t bufferSize) const {
    if (bufferSize == 0) {
        return {};
    }
    const std::optional<std::string> value = lookup(section, key);
    return std::string(firstCharacters(value ? *value : defaultValue, bufferSize - 1));
}

int ProfileFile::readInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> value = lookup(section, key);
    if (!value || value->empty()) {
        return defaultValue;
    }
    return leadingDecimal(*value);
}

std::vector<std::string> ProfileFile::readKeys(std::string_view section,
                                               std::size_t bufferSize) const {
    std::vector<std::string> keys;
    const std::optional<std::string> text = readFileBytes(path_);
    if (!text || bufferSize < 2) {
        return keys;
    }
    // Room in characters for the names and their terminators, less the final empty name.
    std::size_t room = bufferSize - 1;
    std::vector<std::string> foldedNames;
    forEachEntry(*text, section, [&](const ProfileLine& line) {
        std::string name = decodeText(line.name);
        std::string folded = foldCase(name);
        if (std::find(foldedNames.begin(), foldedNames.end(), folded) != foldedNames.end()) {
            return true;
        }
        const std::size_t length = characterCount(name);
        if (length + 1 > room) {
            // The last name is cut to what fits, as a caller's buffer would hold it.
            if (room > 1) {
                keys.emplace_back(firstCharacters(name, room - 1));
            }
            return false;
        }
        room -= length + 1;
        foldedNames.push_back(std::move(folded));
        keys.push_back(std::move(name));
        return true;
    });
    return keys;
}

bool ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value) const {
    if (!isWritableSection(section) || !isWritableKey(key) || !isWritableValue(value)) {
        return false;
    }
    if (createsDirectory_ && !createDirectories(directoryOf(path_))) {
        return false;
    }
    return rewriteLocked(path_, WhenMissing::Create, [&](std::string_view text) {
        return withProfileValue(text, section, key, value);
    });
}

bool ProfileFile::deleteKey(std::string_view section, std::string_view key) const {
    return rewriteLocked(path_, WhenMissing::LeaveAlone, [&](std::string_view text) {
        return withoutProfileKey(text, section, key);
    });
}

bool ProfileFile::deleteSection(std::string_view section) const {
    return rewriteLocked(path_, WhenMissing::LeaveAlone, [&](std::string_view text) {
        return withoutProfileSection(text, section);
    });
}

void flushProfileCache() {}

}  // namespace platform
