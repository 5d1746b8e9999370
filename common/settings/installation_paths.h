// The directories and the main settings file of an installation, as every program finds
// them at start.
#pragma once

#include <string>

#include "platform/profile_file.h"

namespace settings {

struct InstallationPaths {
    std::string programDirectory;  // ends in '/'
    std::string workingDirectory;  // ends in '/'
    std::string helpDirectory;     // ends in '/'
    std::string settingsFile;      // program directory + "telvanta.ini"

    platform::ProfileFile settings() const { return platform::ProfileFile(settingsFile); }
};

// The program directory from the program's own path; the working directory from win.ini
// "Telvanta"/"WorkDir" and the help directory from "Help", both defaulting to the program
// directory.
InstallationPaths locateInstallation();

}  // namespace settings
