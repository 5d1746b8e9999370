// Fields of the notification logs.
#include "logview/core/notification_log.h"

#include <vector>

#include "common/logs/leading_fields.h"

namespace logview {
namespace {

constexpr std::size_t kShownFields = 6;

}  // namespace

std::optional<NotificationLogRow> parseNotificationLogLine(std::string_view line) {
    std::vector<std::string> fields = logs::leadingFields(line, kShownFields + 1);
    if (fields.size() < kShownFields) {
        return std::nullopt;
    }
    return NotificationLogRow{fields[0] + " " + fields[1], fields[2], fields[3], fields[4],
                              fields[5]};
}

SmsDetails parseSmsDetails(std::string_view line) {
    std::vector<std::string> fields = logs::leadingFields(line, 8);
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
