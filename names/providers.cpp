// Provider names and the least-cost routing choice of a provider prefix.
#include "providers.h"

#include <optional>

#include "common/settings/holiday_file.h"
#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "platform/case_fold.h"
#include "platform/profile_file.h"

namespace names {
namespace {

constexpr std::string_view kProviderSection = "Provider";

platform::ProfileFile providerFile(const std::string& programDirectory) {
    return platform::ProfileFile(programDirectory + std::string(settings::kProviderFileName));
}

// hours × 100 + minutes from the two digits at `offset` and `offset + 3` of a period key.
std::optional<int> periodTime(std::string_view key, std::size_t offset) {
    if (key.size() < offset + 5 || !isDigits(key.substr(offset, 2)) ||
        !isDigits(key.substr(offset + 3, 2))) {
        return std::nullopt;
    }
    return std::stoi(std::string(key.substr(offset, 2))) * 100 +
           std::stoi(std::string(key.substr(offset + 3, 2)));
}

std::string tableNow(const platform::ProfileFile& lcr, const std::string& programDirectory,
                     const platform::LocalTime& now) {
    const bool workday =
        now.dayOfWeek >= 1 && now.dayOfWeek <= 5 && !settings::isHoliday(programDirectory, now);
    const std::string_view section =
        workday ? settings::kLcrWorkdaysSection : settings::kLcrWeekendSection;
    const int time = now.hour * 100 + now.minute;
    for (const std::string& key : lcr.readKeys(section)) {
        const std::optional<int> start = periodTime(key, 0);
        const std::optional<int> end = periodTime(key, 6);
        if (start && end && *start <= time && time < *end) {
            return lcr.readString(section, key, "");
        }
    }
    return {};
}

// The value of the longest key of the section that begins the number.
std::optional<std::string> longestPrefixValue(const platform::ProfileFile& file,
                                              std::string_view section, std::string_view number,
                                              bool skipProviderKey) {
    std::optional<std::string> best;
    std::size_t bestLength = 0;
    for (const std::string& key : file.readKeys(section)) {
        if (skipProviderKey && platform::startsWithIgnoringCase(key, "P")) {
            continue;
        }
        if (isDigits(key) && number.starts_with(key) && key.size() > bestLength) {
            best = file.readString(section, key, "");
            bestLength = key.size();
        }
    }
    return best;
}

std::string chosenProvider(std::string_view number, const std::string& programDirectory,
                           const platform::LocalTime& now) {
    const platform::ProfileFile lcr(programDirectory + std::string(settings::kLcrFileName));
    const bool local =
        !number.starts_with("0") ||
        longestPrefixValue(lcr, settings::kLcrLocalCallsSection, number, true).has_value();
    if (local) {
        return filterNumber(
            lcr.readString(settings::kLcrLocalCallsSection, settings::kLcrLocalProviderKey, ""));
    }
    const std::string table = tableNow(lcr, programDirectory, now);
    if (table.empty()) {
        return {};
    }
    return filterNumber(longestPrefixValue(lcr, settings::lcrTableSection(table), number, false)
                            .value_or(std::string()));
}

}  // namespace

std::vector<std::string> providerNames(const std::string& programDirectory, bool withStandard) {
    std::vector<std::string> names;
    if (withStandard) {
        names.emplace_back(kStandardProvider);
    }
    const platform::ProfileFile file = providerFile(programDirectory);
    for (const std::string& key : file.readKeys(kProviderSection)) {
        names.push_back(file.readString(kProviderSection, key, key));
    }
    return names;
}

std::string providerNameByNumber(std::string_view number, const std::string& programDirectory) {
    if (number.empty()) {
        return std::string(kStandardProvider);
    }
    return providerFile(programDirectory).readString(kProviderSection, number, number);
}

std::string providerNumberByName(std::string_view name, const std::string& programDirectory) {
    const platform::ProfileFile file = providerFile(programDirectory);
    for (const std::string& key : file.readKeys(kProviderSection)) {
        if (platform::equalsIgnoringCase(file.readString(kProviderSection, key, ""), name)) {
            return key;
        }
    }
    return {};
}

std::string insertProviderNumber(std::string_view number, const std::string& programDirectory,
                                 const platform::LocalTime& now) {
    std::string rest = filterNumber(number);
    const platform::ProfileFile settingsFile = namesContext().settings();
    if (rest.empty() || !settings::readFlagSetting(settingsFile, settings::common::kLcr)) {
        return rest;
    }
    const std::string outside = outsideLinePrefix();
    if (!outside.empty()) {
        // Behind an extension line, a number without the outside-line prefix is internal.
        if (!rest.starts_with(outside) || rest.size() == outside.size()) {
            return rest;
        }
        rest.erase(0, outside.size());
    }
    return outside + chosenProvider(rest, programDirectory, now) + rest;
}

std::string outsideLinePrefix() {
    return filterNumber(settings::readSetting(namesContext().settings(),
                                              settings::namesLibrary::kOutsideLinePrefix));
}

}  // namespace names
