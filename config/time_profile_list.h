// The time profiles of telvanta.ini "Time-Profiles" (name = base name of its file in the
// program directory) as the overview lists, creates and deletes them. Every profile has a
// three-digit shortcut code computed from its name, with which a caller switches to it; no
// two profiles may share one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings/installation_paths.h"

namespace config {

// The overview's entries: name, tab, shortcut code; sorted.
std::vector<std::string> timeProfileEntries(const platform::ProfileFile& settingsFile);

// The file of a listed time profile: program directory + base name + ".ini"; nothing when
// the profile is not listed.
std::optional<std::string> timeProfileFilePath(const settings::InstallationPaths& paths,
                                               std::string_view name);

enum class NewTimeProfileResult {
    Created,
    AmbiguousCode,  // another profile has the same shortcut code
    NoFileName,     // no free file name or the settings file cannot be written
};

// Lists a new profile under a new, unused file name.
NewTimeProfileResult createTimeProfile(const settings::InstallationPaths& paths,
                                       std::string_view name);

enum class DeleteTimeProfileResult { Deleted, Protected, Failed };

// Removes the profile's file and its entry; "Benachrichtigung" is kept. Assignments that
// still name the profile stay as they are: the consistency check reports them.
DeleteTimeProfileResult deleteTimeProfile(const settings::InstallationPaths& paths,
                                          std::string_view name);

}  // namespace config
