// The program group, start-up entries and send-to shortcuts as freedesktop files.
//
// The group is a submenu of the applications menu: a menu file merged into the user's
// menu, a directory entry with the group's name, and one desktop entry per item. Desktop
// file ids begin with the product's vendor prefix (the first product key in lower case), so
// that two products never share a name.
#pragma once

#include <string>
#include <string_view>

#include "install_list.h"
#include "setup_settings.h"
#include "target_directories.h"

namespace installer {

// The product's prefix of desktop file ids and MIME types: lower case letters, digits, '_'
// and '-' only ("Telvanta" -> "telvanta").
std::string vendorPrefix(const SetupSettings& settings);

// A file name made of lower case letters, digits, '_' and '-' from any text.
std::string idPart(std::string_view text);

// One argument of an Exec line, quoted when it needs to be.
std::string execArgument(std::string_view argument);

// The text of a desktop entry of an application.
struct ApplicationEntry {
    std::string name;
    std::string program;           // full path
    std::string workingDirectory;  // empty: none
    std::string mimeType;          // empty: none; with one, the program takes a file (%f)
    bool hidden = false;           // not shown in menus (only for opening files)
};
std::string applicationEntryText(const ApplicationEntry& entry);

// Writes the program group, the start-up entries and the send-to links; false when one of
// them could not be written.
[[nodiscard]] bool writeProgramGroup(const SetupSettings& settings,
                                     const std::string& installationDirectory,
                                     const TargetDirectories& directories, const InstallList& list);
[[nodiscard]] bool writeShortcuts(const SetupSettings& settings,
                                  const std::string& installationDirectory,
                                  const TargetDirectories& directories, const InstallList& list);

}  // namespace installer
