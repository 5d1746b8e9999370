#include "time_profile_day.h"

#include <algorithm>
#include <optional>

#include "common/settings/settings_vocabulary.h"

namespace config {
namespace {

// Positions within a period key.
constexpr std::size_t kStartLength = 5;  // "hh:mm"
constexpr std::size_t kEndPosition = 6;
constexpr std::size_t kEndLength = 5;
constexpr std::size_t kShortestKey = kEndPosition + kEndLength;
constexpr std::string_view kStartOfDay = "00:00";
constexpr std::string_view kMissingCallProfile = "standard";
constexpr int kEndOfDay = 2400;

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

bool sameDay(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

[[nodiscard]] bool writePeriods(const platform::ProfileFile& file, std::string_view day,
                                const std::vector<Period>& periods) {
    return std::ranges::all_of(periods, [&](const Period& period) {
        return file.writeString(day, period.key, period.callProfile);
    });
}

std::vector<Period> readUnsorted(const platform::ProfileFile& file, std::string_view day) {
    std::vector<Period> periods;
    for (std::string& key : file.readKeys(day)) {
        std::string callProfile = file.readString(day, key, "");
        periods.push_back({std::move(key), std::move(callProfile)});
    }
    return periods;
}

}  // namespace

std::vector<Period> readDay(const platform::ProfileFile& file, std::string_view day) {
    std::vector<Period> periods = readUnsorted(file, day);
    std::ranges::stable_sort(periods, {}, &Period::key);
    return periods;
}

bool fillEmptyDay(const platform::ProfileFile& file, std::string_view day,
                  std::string_view startingCallProfile) {
    if (!file.readKeys(day).empty()) {
        return true;
    }
    const std::string_view fallback = sameDay(day, settings::kHolidayDaySection)
                                          ? settings::kSundaySection
                                          : settings::kWorkdayFallbackSection;
    const std::vector<Period> copied = readUnsorted(file, fallback);
    if (!copied.empty()) {
        return writePeriods(file, day, copied);
    }
    return file.writeString(day, settings::kWholeDayPeriod, startingCallProfile);
}

BoundaryChange addBoundary(const platform::ProfileFile& file, std::string_view day,
                           std::string_view entered) {
    const std::optional<int> time = timeValue(entered);
    if (!time) {
        return {BoundaryResult::FormatError, {}};
    }
    if (*time == 0 || *time > kEndOfDay) {
        return {BoundaryResult::OutOfDay, {}};
    }
    for (const Period& period : readDay(file, day)) {
        const std::optional<int> end = endOf(period);
        if (!end) {
            continue;
        }
        if (*end == *time) {
            return {BoundaryResult::Exists, {}};
        }
        if (*time < *end) {
            std::string firstHalf = withEnd(period.key, entered);
            const bool written =
                file.deleteKey(day, period.key) &&
                file.writeString(day, firstHalf, period.callProfile) &&
                file.writeString(day, withStart(period.key, entered), period.callProfile);
            if (!written) {
                return {BoundaryResult::WriteFailed, {}};
            }
            return {BoundaryResult::Added, std::move(firstHalf)};
        }
    }
    return {BoundaryResult::OutOfDay, {}};
}

bool deletePeriod(const platform::ProfileFile& file, std::string_view day, std::size_t index) {
    const std::vector<Period> periods = readDay(file, day);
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
        return file.deleteKey(day, removed.key) && file.deleteKey(day, before.key) &&
               file.writeString(day, withEnd(before.key, end), before.callProfile);
    }
    const Period& after = periods[1];
    const std::string callProfile = file.readString(day, after.key, kMissingCallProfile);
    return file.deleteKey(day, removed.key) && file.deleteKey(day, after.key) &&
           file.writeString(day, withStart(after.key, kStartOfDay), callProfile);
}

std::vector<std::string_view> defaultCopyTargets(std::string_view day) {
    const std::vector<std::string_view> workdays = {"MO", "DI", "MI", "DO", "FR"};
    if (std::ranges::any_of(workdays, [&](std::string_view d) { return sameDay(d, day); })) {
        std::vector<std::string_view> others;
        std::ranges::copy_if(workdays, std::back_inserter(others),
                             [&](std::string_view d) { return !sameDay(d, day); });
        return others;
    }
    if (sameDay(day, settings::kSundaySection)) {
        return {settings::kHolidayDaySection};
    }
    if (sameDay(day, settings::kHolidayDaySection)) {
        return {settings::kSundaySection};
    }
    return {};
}

bool copyDay(const platform::ProfileFile& file, std::string_view day,
             const std::vector<std::string_view>& targets) {
    // Read before anything is deleted, so that a target naming the day itself loses nothing.
    std::vector<Period> periods = readUnsorted(file, day);
    if (periods.empty()) {
        periods = readUnsorted(file, sameDay(day, settings::kHolidayDaySection)
                                         ? settings::kHolidayDaySection
                                         : settings::kWorkdayFallbackSection);
    }
    return std::ranges::all_of(targets, [&](std::string_view target) {
        return file.deleteSection(target) && writePeriods(file, target, periods);
    });
}

}  // namespace config
