// An installation from start to end: the settings check, the language, the licence, the
// directory, the files, the menu entries and shortcuts, the file association, the record
// in win.ini, the driver's unit, the uninstall entry, the closing messages and the
// restart offer. Everything it asks or shows goes through InstallerUi.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "install_list.h"
#include "installer_ui.h"
#include "setup_settings.h"
#include "target_directories.h"

namespace installer {

// Where the installer runs and where it installs to.
struct InstallerPlace {
    std::string installerPath;    // the running installer, which becomes the uninstaller
    std::string settingsPath;     // the installer's path with the extension "ini"
    std::string sourceDirectory;  // the installer's directory, ends in '/'
    TargetDirectories directories;
    // Restarts the computer: nothing when under way, else the failed step.
    std::function<std::optional<std::string>()> restart;
};

// The place of an installer at a path, with the directories of the running user.
InstallerPlace placeOfInstaller(const std::string& installerPath);

// The settings file of a program: its path with the extension "ini".
std::string settingsPathFor(const std::string& programPath);

// What the start finds: the settings and the version, or the message that ends it.
struct SetupStart {
    std::optional<SetupSettings> settings;
    std::string version;    // "VERSION" in the installer's directory, up to 9 characters
    std::string errorText;  // set when settings is empty
    std::string errorTitle;
};
SetupStart startSetup(const InstallerPlace& place);

enum class Outcome { Completed, Failed, Cancelled };

class Installation {
public:
    Installation(const InstallerPlace& place, const SetupSettings& settings, InstallerUi& ui,
                 CommandRunner& runner)
        : place_(place), settings_(settings), ui_(ui), runner_(runner) {}

    Outcome run();

    // The directory installed to (ends in '/'), once chosen.
    const std::string& installationDirectory() const { return installationDirectory_; }

private:
    [[nodiscard]] bool chooseLanguage();
    [[nodiscard]] bool showLicense();
    [[nodiscard]] bool chooseDirectory();
    std::string proposedDirectory() const;
    [[nodiscard]] bool copyUninstaller(const InstallList& list);
    [[nodiscard]] bool recordInstallation(const InstallList& list);
    [[nodiscard]] bool writeUninstallEntry(const InstallList& list);
    void finish(bool installed);
    std::string text(Message message) const;
    std::string uninstallerPath() const;

    const InstallerPlace& place_;
    const SetupSettings& settings_;
    InstallerUi& ui_;
    CommandRunner& runner_;
    Language language_ = Language::German;
    std::string installationDirectory_;
    std::string installedSettingsPath_;
    std::vector<std::string> warnings_;
};

// The registry.ini section of a product's uninstall entry.
std::string uninstallRegistrySection(const std::string& productKey);

// The "Quillmar" key of win.ini where the installation directory of each product is kept.
inline constexpr std::string_view kInstallationsSection = "Quillmar";
// The driver's own product keeps its directory in win.ini [KORVEX] "Pfad" instead.
inline constexpr std::string_view kDriverProductKey = "KORVEX";

}  // namespace installer
