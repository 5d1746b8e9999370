// Line syntax of INI files.
#include "profile_syntax.h"

#include "case_fold.h"
#include "text_encoding.h"

namespace platform {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

namespace {

std::string_view withoutQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

ProfileLine classifyProfileLine(std::string_view line) {
    const std::string_view text = trimmed(line);
    if (text.empty() || text.front() == ';') {
        return {};
    }
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return {};
        }
        return {ProfileLine::Kind::Section, trimmed(text.substr(1, close - 1)), {}};
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return {};
    }
    const std::string_view name = trimmed(text.substr(0, equals));
    if (name.empty()) {
        return {};
    }
    return {ProfileLine::Kind::Entry, name, withoutQuotes(trimmed(text.substr(equals + 1)))};
}

bool profileNameEquals(std::string_view storedName, std::string_view wantedName) {
    if (isAscii(storedName) || isValidUtf8(storedName)) {
        return equalsIgnoringCase(storedName, wantedName);
    }
    return equalsIgnoringCase(decodeText(storedName), wantedName);
}

std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

}  // namespace platform
