// A time profile file: the eight day sections, Monday to Sunday and holidays, each with at
// least one period, and every period's call profile listed in "Call-Profiles".
#include <array>

#include "common/settings/settings_vocabulary.h"
#include "config/settings_checks.h"

namespace config {
namespace {

struct Day {
    const char* section;
    const char* noPeriods;
    const char* invalidProfile;  // the message up to the period key
};

constexpr const char* kInvalidProfileEnd = " ein ungültiges Anrufprofil zugeordnet.";

constexpr std::array<Day, 8> kDays = {{
    {"MO", "Für Montag sind keine Zeiteinstellungen vorhanden", "Am Montag ist dem Zeitraum "},
    {"DI", "Für Dienstag sind keine Zeiteinstellungen vorhanden", "Am Dienstag ist dem Zeitraum "},
    {"MI", "Für Mittwoch sind keine Zeiteinstellungen vorhanden", "Am Mittwoch ist dem Zeitraum "},
    {"DO", "Für Donnerstag sind keine Zeiteinstellungen vorhanden",
     "Am Donnerstag ist dem Zeitraum "},
    {"FR", "Für Freitag sind keine Zeiteinstellungen vorhanden", "Am Freitag ist dem Zeitraum "},
    {"SA", "Für Samstag sind keine Zeiteinstellungen vorhanden", "Am Samstag ist dem Zeitraum "},
    {"SO", "Für Sonntag sind keine Zeiteinstellungen vorhanden", "Am Sonntag ist dem Zeitraum "},
    {"FE", "Für Feiertage sind keine Zeiteinstellungen vorhanden",
     "Für Feiertage ist dem Zeitraum "},
}};

}  // namespace

std::optional<Finding> checkTimeProfile(const platform::ProfileFile& settings,
                                        const std::string& programDirectory, std::string_view name,
                                        std::string_view baseName) {
    const platform::ProfileFile profile(settings::timeProfileFile(programDirectory, baseName));
    const auto finding = [&](std::string message) {
        return Finding{"Konfiguration->Zeitprofil", "Profil <" + std::string(name) + ">",
                       std::move(message)};
    };
    // Day by day: first whether the day has periods, then the periods' call profiles.
    for (const Day& day : kDays) {
        const std::vector<std::string> periods = profile.readKeys(day.section);
        if (periods.empty()) {
            return finding(day.noPeriods);
        }
        for (const std::string& period : periods) {
            const std::string callProfile = profile.readString(day.section, period, "");
            if (!isListed(settings, settings::kCallProfilesSection, callProfile)) {
                return finding(day.invalidProfile + period + kInvalidProfileEnd);
            }
        }
    }
    return std::nullopt;
}

}  // namespace config
