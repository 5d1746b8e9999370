// The files and directories tv_log works with, fixed at its start.
#pragma once

#include <string>

#include "common/settings/installation_paths.h"

namespace logview {

struct ViewerPaths : settings::InstallationPaths {
    std::string callLog() const { return workingDirectory + "TELVANTA.LOG"; }
    std::string mailDirectory() const { return workingDirectory + "mail/"; }
    std::string telbook() const { return workingDirectory + "telbook.dat"; }
};

}  // namespace logview
