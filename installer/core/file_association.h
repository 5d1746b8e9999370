// The file association of [Anwendung] "Extension": a MIME type of the product for the
// extension, installed for the user through xdg-mime, opened by the program named for it.
//
// The type is described by the MIME package "VENDOR-EXT.xml" in the installation directory:
// the one the product's files brought along, or else one the installer writes for the type
// "application/x-VENDOR-EXT"; a hidden desktop entry opens such files with the
// program, and xdg-mime makes it the type's default application in mimeapps.list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "install_list.h"
#include "installer_ui.h"
#include "setup_settings.h"
#include "target_directories.h"

namespace installer {

// The type the installer gives the extension when the product brings no package.
std::string associatedMimeType(const SetupSettings& settings);

// The type a MIME package describes, or nothing when it names none.
std::optional<std::string> packagedMimeType(std::string_view package);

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
