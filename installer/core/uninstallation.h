// Removing an installation ("/d:" with its installed settings file): after the user agrees,
// everything the installation's list names is taken back, newest first — files and links
// deleted, win.ini and registry keys removed, the MIME type uninstalled, the default
// application dropped from mimeapps.list — then the list itself, and the directories the
// installation made, as far as they are empty. Files the user added later stay.
#pragma once

#include <string>

#include "install_list.h"
#include "installation.h"
#include "installer_ui.h"

namespace installer {

inline constexpr std::string_view kUninstallTitle = "Quillmar Deinstaller";

class Uninstallation {
public:
    Uninstallation(std::string installedSettingsPath, InstallerUi& ui, CommandRunner& runner)
        : settingsPath_(std::move(installedSettingsPath)), ui_(ui), runner_(runner) {}

    Outcome run();

private:
    void takeBack(const InstalledItem& item);

    std::string settingsPath_;
    InstallerUi& ui_;
    CommandRunner& runner_;
};

// The content of a mimeapps.list without the line "type=entry" in its
// [Default Applications] section, every other byte as it was; an entry among several is
// taken out of its list.
std::string withoutDefaultApplication(std::string_view content, const std::string& mimeType,
                                      const std::string& entryId);

// Removes the line "type=entry" from the [Default Applications] section of a mimeapps.list,
// leaving every other byte as it was; an entry among several is taken out of its list.
void removeDefaultApplication(const std::string& mimeAppsPath, const std::string& mimeType,
                              const std::string& entryId);

}  // namespace installer
