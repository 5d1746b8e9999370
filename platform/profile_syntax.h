// How a line of an INI file is read: section header, key entry or anything else.
#pragma once

#include <string_view>

namespace platform {

struct ProfileLine {
    enum class Kind { Other, Section, Entry };
    Kind kind = Kind::Other;
    std::string_view name;   // section or key name, trimmed, raw bytes
    std::string_view value;  // entry value, trimmed and without enclosing quotes
};

ProfileLine classifyProfileLine(std::string_view line);

// The text without the spaces and tabs at its ends, as names, values and the entries of a
// value's comma-separated list are read.
std::string_view trimmed(std::string_view text);

// Compares a name as stored in a file (UTF-8 or Windows-1252) with a wanted name,
// without regard to case.
bool profileNameEquals(std::string_view storedName, std::string_view wantedName);

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A file's text without a leading UTF-8 byte-order mark.
std::string_view withoutByteOrderMark(std::string_view text);

}  // namespace platform
