// Splitting and merging the periods of a section.
#include "period_list.h"

#include <algorithm>
#include <optional>

namespace config {
namespace {

// Positions within a period key.
constexpr std::size_t kStartLength = 5;  // "hh:mm"
constexpr std::size_t kEndPosition = 6;
constexpr std::size_t kEndLength = 5;
constexpr std::size_t kShortestKey = kEndPosition + kEndLength;
constexpr std::string_view kStartOfDay = "00:00";
constexpr int kEndOfDay = 2400;  // hours × 100 + minutes

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "hh:mm" as hh * 100 + mm, when it has that form with the first digit '0' to '2' and the
// minutes' tens '0' to '5'.
std::optional<int> timeValue(std::string_view text) {
    if (text.size() != kStartLength || text[0] < '0' || text[0] > '2' || !isDigit(text[1]) ||
        text[2] != ':' || text[3] < '0' || text[3] > '5' || !isDigit(text[4])) {
        return std::nullopt;
    }
    return ((text[0] - '0') * 10 + (text[1] - '0')) * 100 + (text[3] - '0') * 10 + (text[4] - '0');
}

// The period's end, or nothing for a key too short or malformed to have one.
std::optional<int> endOf(const Period& period) {
    if (period.key.size() < kShortestKey) {
        return std::nullopt;
    }
    return timeValue(std::string_view(period.key).substr(kEndPosition, kEndLength));
}

std::string withEnd(const std::string& key, std::string_view end) {
    return key.substr(0, kEndPosition) + std::string(end) + key.substr(kShortestKey);
}

std::string withStart(const std::string& key, std::string_view start) {
    return std::string(start) + key.substr(kStartLength);
}

// The value of a period key; `defaultValue` when it is missing or empty, so that a split or
// merge never leaves a period without a value.
std::string valueOr(const platform::ProfileFile& file, std::string_view section,
                    std::string_view key, std::string_view defaultValue) {
    const std::string value = file.readString(section, key, "");
    return value.empty() ? std::string(defaultValue) : value;
}

}  // namespace

std::vector<Period> readPeriodsInFileOrder(const platform::ProfileFile& file,
                                           std::string_view section) {
    std::vector<Period> periods;
    for (std::string& key : file.readKeys(section)) {
        std::string value = file.readString(section, key, "");
        periods.push_back({std::move(key), std::move(value)});
    }
    return periods;
}

std::vector<Period> readPeriods(const platform::ProfileFile& file, std::string_view section) {
    std::vector<Period> periods = readPeriodsInFileOrder(file, section);
    std::ranges::stable_sort(periods, {}, &Period::key);
    return periods;
}

bool writePeriods(const platform::ProfileFile& file, std::string_view section,
                  const std::vector<Period>& periods) {
    return std::ranges::all_of(periods, [&](const Period& period) {
        return file.writeString(section, period.key, period.value);
    });
}

BoundaryChange addBoundary(const platform::ProfileFile& file, std::string_view section,
                           std::string_view entered) {
    const std::optional<int> time = timeValue(entered);
    if (!time) {
        return {BoundaryResult::FormatError, {}};
    }
    if (*time == 0 || *time > kEndOfDay) {
        return {BoundaryResult::OutOfDay, {}};
    }
    for (const Period& period : readPeriods(file, section)) {
        const std::optional<int> end = endOf(period);
        if (!end) {
            continue;
        }
        if (*end == *time) {
            return {BoundaryResult::Exists, {}};
        }
        if (*time < *end) {
            const std::string value = valueOr(file, section, period.key, kSplitValueDefault);
            std::string firstHalf = withEnd(period.key, entered);
            const bool written = file.deleteKey(section, period.key) &&
                                 file.writeString(section, firstHalf, value) &&
                                 file.writeString(section, withStart(period.key, entered), value);
            if (!written) {
                return {BoundaryResult::WriteFailed, {}};
            }
            return {BoundaryResult::Added, std::move(firstHalf)};
        }
    }
    return {BoundaryResult::OutOfDay, {}};
}

bool deletePeriod(const platform::ProfileFile& file, std::string_view section, std::size_t index) {
    const std::vector<Period> periods = readPeriods(file, section);
    if (periods.size() < 2 || index >= periods.size()) {
        return false;
    }
    const Period& removed = periods[index];
    if (removed.key.size() < kShortestKey) {
        return false;
    }
    if (index > 0) {
        const Period& before = periods[index - 1];
        const std::string end = removed.key.substr(kEndPosition, kEndLength);
        return file.deleteKey(section, removed.key) && file.deleteKey(section, before.key) &&
               file.writeString(section, withEnd(before.key, end), before.value);
    }
    const Period& after = periods[1];
    const std::string value = valueOr(file, section, after.key, kMergeValueDefault);
    return file.deleteKey(section, removed.key) && file.deleteKey(section, after.key) &&
           file.writeString(section, withStart(after.key, kStartOfDay), value);
}

}  // namespace config
