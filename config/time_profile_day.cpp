// Filling and copying the days of a time profile file.
#include "time_profile_day.h"

#include <algorithm>
#include <cctype>

#include "common/settings/settings_vocabulary.h"

namespace config {
namespace {

bool sameDay(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool fillEmptyDay(const platform::ProfileFile& file, std::string_view day,
                  std::string_view startingCallProfile) {
    if (!file.readKeys(day).empty()) {
        return true;
    }
    const std::string_view fallback = sameDay(day, settings::kHolidayDaySection)
                                          ? settings::kSundaySection
                                          : settings::kWorkdayFallbackSection;
    const std::vector<Period> copied = readPeriodsInFileOrder(file, fallback);
    if (!copied.empty()) {
        return writePeriods(file, day, copied);
    }
    return file.writeString(day, settings::kWholeDayPeriod, startingCallProfile);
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
    std::vector<Period> periods = readPeriodsInFileOrder(file, day);
    if (periods.empty()) {
        periods = readPeriodsInFileOrder(file, sameDay(day, settings::kHolidayDaySection)
                                                   ? settings::kHolidayDaySection
                                                   : settings::kWorkdayFallbackSection);
    }
    return std::ranges::all_of(targets, [&](std::string_view target) {
        return file.deleteSection(target) && writePeriods(file, target, periods);
    });
}

}  // namespace config
