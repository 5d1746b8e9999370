// Fields of the notification logs.
#include "logview/core/notification_log.h"

#include <vector>

namespace logview {
namespace {

constexpr std::size_t kShownFields = 6;

// The first `count` comma-separated fields; the last one holds the rest of the line.
std::vector<std::string> leadingFields(std::string_view line, std::size_t count) {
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

}  // namespace

std::optional<NotificationLogRow> parseNotificationLogLine(std::string_view line) {
    std::vector<std::string> fields = leadingFields(line, kShownFields + 1);
    if (fields.size() < kShownFields) {
        return std::nullopt;
    }
    return NotificationLogRow{fields[0] + " " + fields[1], fields[2], fields[3], fields[4],
                              fields[5]};
}

SmsDetails parseSmsDetails(std::string_view line) {
    std::vector<std::string> fields = leadingFields(line, 8);
    fields.resize(8);
    return {fields[0] + "," + fields[1],
            fields[2],
            fields[3],
            fields[4],
            fields[5],
            fields[6],
            fields[7]};
}

NamedNumber splitNamedNumber(std::string_view text) {
    const std::size_t open = text.rfind('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return {"", std::string(text)};
    }
    std::string_view name = text.substr(0, open);
    while (name.ends_with(' ')) {
        name.remove_suffix(1);
    }
    return {std::string(name), std::string(text.substr(open + 1, close - open - 1))};
}

}  // namespace logview
