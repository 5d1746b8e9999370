// printf-style formatting into a string, for the system's fixed texts ("%02d.%02d",
// "Fehlercode %lXh"). The result is as long as the text needs; nothing is cut.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

template <typename... Values>
std::string formatText(const char* pattern, Values... values) {
    const int length = std::snprintf(nullptr, 0, pattern, values...);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern, values...);
    return text;
}

}  // namespace platform
