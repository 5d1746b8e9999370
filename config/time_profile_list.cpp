#include "time_profile_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/settings/settings_vocabulary.h"
#include "names/file_helpers.h"
#include "names/time_profile_shortcut.h"
#include "platform/case_insensitive_path.h"

namespace config {
namespace {

constexpr std::string_view kNewFilePrefix = "time";
constexpr std::string_view kNewFileExtension = "ini";

// The base name of a full path: without directory and extension.
std::string baseName(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

}  // namespace

std::vector<std::string> timeProfileEntries(const platform::ProfileFile& settingsFile) {
    std::vector<std::string> entries;
    for (const std::string& name : settingsFile.readKeys(settings::kTimeProfilesSection)) {
        entries.push_back(name + '\t' + names::shortcutCode(name));
    }
    std::ranges::sort(entries);
    return entries;
}

std::optional<std::string> timeProfileFilePath(const settings::InstallationPaths& paths,
                                               std::string_view name) {
    const std::optional<std::string> base =
        paths.settings().lookup(settings::kTimeProfilesSection, name);
    if (!base) {
        return std::nullopt;
    }
    return settings::timeProfileFile(paths.programDirectory, *base);
}

NewTimeProfileResult createTimeProfile(const settings::InstallationPaths& paths,
                                       std::string_view name) {
    if (!names::timeProfileByShortcut(names::shortcutCode(name)).empty()) {
        return NewTimeProfileResult::AmbiguousCode;
    }
    const std::optional<std::string> file =
        names::findNewName(paths.programDirectory, kNewFilePrefix, kNewFileExtension);
    if (!file ||
        !paths.settings().writeString(settings::kTimeProfilesSection, name, baseName(*file))) {
        return NewTimeProfileResult::NoFileName;
    }
    return NewTimeProfileResult::Created;
}

DeleteTimeProfileResult deleteTimeProfile(const settings::InstallationPaths& paths,
                                          std::string_view name) {
    if (name == settings::kNotificationTimeProfile) {
        return DeleteTimeProfileResult::Protected;
    }
    if (const std::optional<std::string> file = timeProfileFilePath(paths, name)) {
        if (const std::optional<std::string> existing = platform::resolveExistingPath(*file)) {
            std::error_code error;
            std::filesystem::remove(*existing, error);
        }
    }
    return paths.settings().deleteKey(settings::kTimeProfilesSection, name)
               ? DeleteTimeProfileResult::Deleted
               : DeleteTimeProfileResult::Failed;
}

}  // namespace config
