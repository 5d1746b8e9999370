// The file association of [Anwendung] "Extension": a MIME type of the product for the
// extension, installed for the user through xdg-mime, opened by the program named for it.
//
// The type is "application/x-VENDOR-EXT" ("application/x-telvanta-pcm"), described by an
// XML file in the installation directory; a hidden desktop entry opens such files with the
// program, and xdg-mime makes it the type's default application in mimeapps.list.
#pragma once

#include <string>

#include "install_list.h"
#include "installer_ui.h"
#include "setup_settings.h"
#include "target_directories.h"

namespace installer {

std::string associatedMimeType(const SetupSettings& settings);

// The MIME package (shared-mime-info XML) describing the type.
std::string mimePackageText(const SetupSettings& settings);

// Writes and registers the association; false when a file could not be written. A failing
// xdg-mime leaves the files listed and is not an error of the installation: the files'
// type is then simply not known to the desktop.
[[nodiscard]] bool registerFileAssociation(const SetupSettings& settings,
                                           const std::string& installationDirectory,
                                           const TargetDirectories& directories,
                                           const InstallList& list, CommandRunner& runner);

}  // namespace installer
