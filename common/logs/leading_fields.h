// Splitting a log line at its commas, where the last field may itself hold commas (a text
// such as an SMS or a name): the first `count - 1` fields end at a comma, the last keeps the
// rest of the line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace logs {

inline std::vector<std::string> leadingFields(std::string_view line, std::size_t count) {
    std::vector<std::string> fields;
    while (fields.size() + 1 < count) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            break;
        }
        fields.emplace_back(line.substr(0, comma));
        line.remove_prefix(comma + 1);
    }
    fields.emplace_back(line);
    return fields;
}

}  // namespace logs
