#include "number_assignment.h"

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"

namespace config {

std::vector<std::string> timeProfileNames(const platform::ProfileFile& settingsFile) {
    std::vector<std::string> names = settingsFile.readKeys(settings::kTimeProfilesSection);
    if (names.empty()) {
        // A settings file that cannot be written still offers the fallback profile.
        [[maybe_unused]] const bool written =
            settingsFile.writeString(settings::kTimeProfilesSection, settings::kStandardTimeProfile,
                                     settings::kStandardTimeProfileFile);
        names.emplace_back(settings::kStandardTimeProfile);
    }
    return names;
}

NumberAssignment readNumberAssignment(const platform::ProfileFile& settingsFile) {
    const auto configValue = [&](const settings::Key& key) {
        return settingsFile.readString(key.section, key.name, key.configProgramDefault());
    };
    NumberAssignment assignment;
    assignment.eachNumber = configValue(settings::common::kModus).starts_with('1');
    assignment.allNumbersProfile = configValue(settings::common::kMsnAllProfile);
    assignment.msn1 = configValue(settings::common::kMsn1);
    assignment.msn1Profile = configValue(settings::common::kMsn1Profile);
    return assignment;
}

bool writeNumberAssignment(const platform::ProfileFile& settingsFile,
                           const NumberAssignment& assignment) {
    return settings::writeSetting(settingsFile, settings::common::kMsnAllProfile,
                                  assignment.allNumbersProfile) &&
           settings::writeSetting(settingsFile, settings::common::kMsn1Profile,
                                  assignment.msn1Profile) &&
           settings::writeSetting(settingsFile, settings::common::kMsn1, assignment.msn1) &&
           settings::writeSetting(settingsFile, settings::common::kModus,
                                  assignment.eachNumber ? "1" : "0");
}

}  // namespace config
