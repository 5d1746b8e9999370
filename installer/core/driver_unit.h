// The watchdog driver's line: the systemd unit of the daemon named by [SYSTEM.INI] "386Enh".
//
// The driver file lies in the Windows directory. Its unit comes with the product as
// "DRIVER.service" in the installation directory; the installer points the unit's ExecStart
// at the installed driver and writes it into the unit directory. The unit is not enabled:
// the note at the end of the installation says how.
#pragma once

#include <optional>
#include <string>

#include "install_list.h"
#include "installer_messages.h"
#include "setup_settings.h"
#include "target_directories.h"

namespace installer {

// The unit text with the program of its ExecStart line replaced by the driver's path; the
// arguments stay.
std::string unitWithProgram(std::string_view unit, const std::string& program);

// Writes the unit; nothing when it is written or there is no driver, else a message for
// the user saying what is missing and how to finish the step by hand.
std::optional<std::string> installDriverUnit(const SetupSettings& settings,
                                             const std::string& installationDirectory,
                                             const TargetDirectories& directories,
                                             const InstallList& list, Language language);

}  // namespace installer
