// The order of the consistency check.
#include "consistency_check.h"

#include <vector>

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "config/settings_checks.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"

namespace config {

bool fileExists(const std::string& path) {
    const std::optional<platform::FileStatus> status =
        platform::fileStatus(path, platform::PathLookup::IgnoringCase);
    return status && status->kind == platform::FileKind::Regular;
}

bool isListed(const platform::ProfileFile& settings, std::string_view section,
              std::string_view name) {
    // An empty name would ask for the section's key list instead of a value.
    return !name.empty() && !settings.readString(section, name, "").empty();
}

std::optional<Finding> findFirstProblem(const CheckedInstallation& installation) {
    const platform::ProfileFile& settings = installation.settings;
    // The file was just written by this program; every write is on disk already.
    platform::flushProfileCache();
    if (settings::readSetting(settings, settings::capi::kOwnNumber).empty()) {
        return Finding{"Konfiguration->Benachrichtigungen", "Eigene Rufnummer",
                       "Es ist noch keine eigene Rufnummer für Ihr System eingetragen worden"};
    }
    if (std::optional<Finding> finding = checkNumberAssignment(settings)) {
        return finding;
    }
    for (const std::string& name : settings.readKeys(settings::kTimeProfilesSection)) {
        const std::string baseName = settings.readString(settings::kTimeProfilesSection, name, "");
        if (std::optional<Finding> finding =
                checkTimeProfile(settings, installation.programDirectory, name, baseName)) {
            return finding;
        }
    }
    for (const std::string& name : settings.readKeys(settings::kCallProfilesSection)) {
        if (std::optional<Finding> finding =
                checkCallProfile(settings, installation.programDirectory, name)) {
            return finding;
        }
    }
    // The directory lists its menus sorted by name, so every run reports the same one first.
    for (const std::string& menuPath :
         platform::listMatching(installation.programDirectory + "*.mnu")) {
        if (std::optional<Finding> finding = checkMenu(settings, installation.programDirectory,
                                                       menuPath, installation.userExists)) {
            return finding;
        }
    }
    return std::nullopt;
}

}  // namespace config
