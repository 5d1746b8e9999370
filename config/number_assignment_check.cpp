// The assignment of time profiles to the own numbers, by "Common" "Modus": one profile for
// all numbers ('0'), one for MSN 1 ('1'), or per-controller lists ('2' controller 1 only,
// '3' controllers 1 to 4).
#include <string>

#include "common/settings/settings_vocabulary.h"
#include "config/settings_checks.h"

namespace config {
namespace {

constexpr const char* kPlace = "Hauptfenster";
constexpr const char* kProfileGone = "Das eingestellte Zeitprofil existiert nicht mehr.";

bool isTimeProfile(const platform::ProfileFile& settings, std::string_view name) {
    return isListed(settings, settings::kTimeProfilesSection, name);
}

// The configuration program shows "Standard" for a missing assignment and writes it so.
std::string assignedProfile(const platform::ProfileFile& settings, const settings::Key& key) {
    return settings.readString(key.section, key.name, key.configProgramDefault());
}

// The first own number in a controller's list whose time profile does not exist.
std::optional<std::string> invalidControllerEntry(const platform::ProfileFile& settings,
                                                  int controller) {
    const std::string section = settings::controllerSection(controller);
    for (const std::string& number : settings.readKeys(section)) {
        if (!isTimeProfile(settings, settings.readString(section, number, ""))) {
            return number;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Finding> checkNumberAssignment(const platform::ProfileFile& settings) {
    // Without a stored mode the assignment is not examined.
    const std::string mode =
        settings.readString(settings::kCommonSection, settings::common::kModus.name, "");
    const char modeCharacter = mode.empty() ? '\0' : mode.front();
    switch (modeCharacter) {
        case '0':
            if (!isTimeProfile(settings,
                               assignedProfile(settings, settings::common::kMsnAllProfile))) {
                return Finding{kPlace, "Zeitprofil für <Alle Rufnummern gleich>", kProfileGone};
            }
            return std::nullopt;
        case '1':
            if (settings.readString(settings::kCommonSection, settings::common::kMsn1.name, "")
                    .empty()) {
                return Finding{kPlace, "MSN 1", "Es wurde noch keine MSN angegeben."};
            }
            if (!isTimeProfile(settings,
                               assignedProfile(settings, settings::common::kMsn1Profile))) {
                return Finding{kPlace, "Zeitprofil für MSN 1", kProfileGone};
            }
            return std::nullopt;
        case '2':
            if (const std::optional<std::string> number = invalidControllerEntry(settings, 1)) {
                return Finding{kPlace, "MSN-Liste für Zeitprofile",
                               "Zeitprofil für MSN " + *number + " ungültig."};
            }
            return std::nullopt;
        case '3':
            for (int controller = 1; controller <= 4; ++controller) {
                if (const std::optional<std::string> number =
                        invalidControllerEntry(settings, controller)) {
                    return Finding{kPlace, "MSN-Liste für Zeitprofile",
                                   "Zeitprofil für MSN " + *number + " des Controllers " +
                                       std::to_string(controller) + " ungültig."};
                }
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace config
