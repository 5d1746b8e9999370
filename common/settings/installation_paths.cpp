// Start-up location of the program, working and help directories.
#include "installation_paths.h"

#include "common/settings/settings_vocabulary.h"
#include "platform/directories.h"

namespace settings {
namespace {

// A directory key of win.ini; missing or empty means the program directory.
std::string directorySetting(const platform::ProfileFile& winIni, const Key& key,
                             const std::string& programDirectory) {
    const std::string value = winIni.readString(key.section, key.name, programDirectory);
    return platform::withTrailingSeparator(value.empty() ? programDirectory : value);
}

}  // namespace

InstallationPaths locateInstallation() {
    InstallationPaths paths;
    paths.programDirectory = platform::programDirectory();
    paths.settingsFile = paths.programDirectory + std::string(kSettingsFileName);
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    paths.workingDirectory = directorySetting(winIni, winini::kWorkDir, paths.programDirectory);
    paths.helpDirectory = directorySetting(winIni, winini::kHelp, paths.programDirectory);
    return paths;
}

}  // namespace settings
