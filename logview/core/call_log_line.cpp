// Fields and entries of a call-log line.
#include "logview/core/call_log_line.h"

#include <array>
#include <charconv>

#include "logview/core/voice_mail_ids.h"
#include "platform/clock.h"

namespace logview {
namespace {

constexpr std::size_t kCallFields = 5;
constexpr std::string_view kRecordingMarker = "+@";

// Length in bytes of the UTF-8 character that begins with `lead`.
std::size_t characterLength(unsigned char lead) {
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// The first character of the text and its rest; nothing for an empty text or a cut one.
std::optional<std::pair<std::string, std::string_view>> firstCharacter(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const std::size_t length = characterLength(static_cast<unsigned char>(text.front()));
    if (length > text.size()) {
        return std::nullopt;
    }
    return std::pair{std::string(text.substr(0, length)), text.substr(length)};
}

std::optional<int> numberField(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// The numbers of "a<separator>b<separator>c"; nothing unless there are exactly three.
std::optional<std::array<int, 3>> threeNumbers(std::string_view text, char separator) {
    std::array<int, 3> numbers{};
    for (std::size_t index = 0; index < numbers.size(); ++index) {
        const std::size_t end = index + 1 < numbers.size() ? text.find(separator) : text.size();
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<int> number = numberField(text.substr(0, end));
        if (!number) {
            return std::nullopt;
        }
        numbers[index] = *number;
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return numbers;
}

}  // namespace

std::optional<CallLogLine> parseCallLogLine(std::string_view line) {
    std::array<std::string, kCallFields> fields;
    for (std::string& field : fields) {
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        field = std::string(line.substr(0, comma));
        line.remove_prefix(comma + 1);
    }
    return CallLogLine{fields[0], fields[1], fields[2], fields[3], fields[4], std::string(line)};
}

std::vector<ActivityEntry> activityEntries(std::string_view activities) {
    std::vector<ActivityEntry> entries;
    for (std::size_t comma = activities.find(','); comma != std::string_view::npos;
         comma = activities.find(',')) {
        const std::string_view item = activities.substr(0, comma);
        activities.remove_prefix(comma + 1);
        const auto type = firstCharacter(item);
        const auto kind = type ? firstCharacter(type->second) : std::nullopt;
        if (kind) {
            entries.push_back({type->first, kind->first, std::string(kind->second)});
        }
    }
    return entries;
}

bool hasRecording(std::string_view line) {
    for (std::size_t at = line.find(kRecordingMarker); at != std::string_view::npos;
         at = line.find(kRecordingMarker, at + 1)) {
        const std::size_t next = at + kRecordingMarker.size();
        if (next < line.size() && (line[next] == 'r' || line[next] == 'R')) {
            return true;
        }
    }
    return false;
}

bool hasMessageForUsers(std::string_view line, const std::vector<std::string>& userNumbers) {
    for (std::size_t at = line.find(kRecordingMarker); at != std::string_view::npos;
         at = line.find(kRecordingMarker, at + 1)) {
        if (beginsWithVoiceMailId(line.substr(at + kRecordingMarker.size()), userNumbers)) {
            return true;
        }
    }
    return false;
}

int callRowColour(const CallLogLine& call, std::string_view line,
                  const std::vector<std::string>& userNumbers) {
    if (call.ownNumber.starts_with('R') || call.ownNumber.starts_with('V')) {
        return 1;
    }
    if (hasRecording(line)) {
        return 2;
    }
    return hasMessageForUsers(line, userNumbers) ? 3 : 0;
}

std::optional<long> durationSeconds(std::string_view duration) {
    const std::size_t colon = duration.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> minutes = numberField(duration.substr(0, colon));
    const std::optional<int> seconds = numberField(duration.substr(colon + 1));
    if (!minutes || !seconds) {
        return std::nullopt;
    }
    return static_cast<long>(*minutes) * 60 + *seconds;
}

std::optional<long long> callStart(const CallLogLine& call) {
    const std::optional<std::array<int, 3>> date = threeNumbers(call.date, '.');
    const std::optional<std::array<int, 3>> time = threeNumbers(call.time, ':');
    if (!date || !time) {
        return std::nullopt;
    }
    platform::LocalTime local;
    local.day = (*date)[0];
    local.month = (*date)[1];
    local.year = (*date)[2];
    local.hour = (*time)[0];
    local.minute = (*time)[1];
    local.second = (*time)[2];
    local.dayOfWeek = platform::dayOfWeek(local.year, local.month, local.day);
    return platform::toEpochSeconds(local);
}

}  // namespace logview
