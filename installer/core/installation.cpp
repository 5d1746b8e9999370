// The installation dialogue.
#include "installation.h"

#include <strings.h>

#include <cstdlib>

#include "desktop_entries.h"
#include "driver_unit.h"
#include "file_association.h"
#include "file_copier.h"
#include "install_list.h"
#include "listed_files.h"
#include "platform/case_insensitive_path.h"
#include "platform/computer_restart.h"
#include "platform/directories.h"
#include "platform/file_attributes.h"
#include "platform/profile_file.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace installer {
namespace {

// Only the first line of the VERSION file is used, cut by firstCharacters to this many characters;
// a missing or empty file leaves SetupStart::version empty.
constexpr std::size_t kVersionCharacters = 9;
// The licence is cut to this many raw bytes before decodeText, so a longer file is shown only in
// part.
constexpr std::size_t kLicenceBytes = 5999;
// The typed directory is cut to this many characters before "~/" is expanded, so the expanded path
// can still be longer than this.
constexpr std::size_t kDirectoryCharacters = 98;
// Owner may read, write and run; everyone else may read and run. Used for the copied uninstaller.
constexpr mode_t kProgramPermissions = 0755;
// Used for both failures of startSetup, which come before any language is chosen, so it is never
// translated.
constexpr std::string_view kErrorTitle = "Fehler";

// The size check comes first so strncasecmp compares exactly the whole of both; "abc" against
// "ABCD" is false rather than a prefix match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The path is resolved to an existing file first; when none is found the result is empty without
// any read, otherwise it is whatever readFileBytes returns.
std::optional<std::string> readExisting(const std::string& path) {
    const auto existing = platform::resolveExistingPath(path);
    return existing.has_value() ? platform::readFileBytes(*existing) : std::nullopt;
}

// Usable as an installation directory: an absolute path below the root without "." or
// ".." components.
bool isUsableDirectory(const std::string& directory) {
    // Relative paths fail here, and so does "/" itself, which is absolute but not below the root.
    if (!platform::isAbsolutePath(directory) || directory == "/") {
        return false;
    }
    // The searches need a slash on both sides, which the trailing separator added by
    // chooseDirectory supplies: "/opt/.." arrives as "/opt/../" and is rejected, while
    // "/opt/a..b/" passes.
    return directory.find("/../") == std::string::npos &&
           directory.find("/./") == std::string::npos;
}

// "~/" at the start stands for the user's home directory, as in a shell.
std::string withHomeExpanded(const std::string& directory) {
    // HOME is used only when it is absolute; otherwise "~/x" stays as typed and is then rejected
    // as relative. With HOME=/home/u, "~/prog" becomes "/home/u/" + "prog".
    const char* home = std::getenv("HOME");
    if (directory.rfind("~/", 0) == 0 && home != nullptr && platform::isAbsolutePath(home)) {
        return platform::withTrailingSeparator(home) + directory.substr(2);
    }
    return directory;
}

}  // namespace

std::string settingsPathFor(const std::string& programPath) {
    // The dot counts as an extension only when it lies after the last slash and not right after
    // it. "/a/setup.exe" gives "/a/setup.ini", "/a.b/setup" gives "/a.b/setup.ini", and
    // "/a/.hidden" gives "/a/.hidden.ini".
    const std::size_t slash = programPath.rfind('/');
    const std::size_t dot = programPath.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
        return programPath.substr(0, dot) + ".ini";
    }
    return programPath + ".ini";
}

InstallerPlace placeOfInstaller(const std::string& installerPath) {
    InstallerPlace place;
    place.installerPath = installerPath;
    place.settingsPath = settingsPathFor(installerPath);
    place.sourceDirectory = platform::directoryOf(installerPath);
    place.directories = targetDirectoriesFromEnvironment();
    // Restarting is held as a function in the place, so a caller can put something else in its
    // stead; finish calls it only after the user agrees.
    place.restart = [] { return platform::restartComputer(); };
    return place;
}

std::string uninstallRegistrySection(const std::string& productKey) {
    // Product keys are appended as they stand; writeUninstallEntry passes the first one.
    return "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
           productKey;
}

SetupStart startSetup(const InstallerPlace& place) {
    SetupStart start;
    // Existence is checked before reading, so a missing file gets the fixed two-language message
    // rather than a complaint about the first key.
    if (!platform::fileStatus(place.settingsPath).has_value()) {
        start.errorText = messageText(Message::SettingsMissing, Language::German);
        start.errorTitle = kErrorTitle;
        return start;
    }
    const SettingsReading reading = readSetupSettings(platform::ProfileFile(place.settingsPath));
    if (!reading.settings.has_value()) {
        // Every failing return of readSetupSettings carries a problem, so this dereference follows
        // from settings being empty.
        const SettingsProblem& problem = *reading.problem;
        // The name is read again on its own because it may be present even when a later key
        // failed; without one, the settings path names the product in the message.
        const std::string product = productName(platform::ProfileFile(place.settingsPath));
        start.errorText = place.settingsPath + ", [" + problem.section + "] " + problem.key +
                          ":\n" + problem.reason + "\n\n" +
                          fillIn(messageText(Message::NotInstalled, Language::German),
                                 product.empty() ? place.settingsPath : product);
        start.errorTitle = kErrorTitle;
        return start;
    }
    start.settings = reading.settings;
    if (const auto version = readExisting(place.sourceDirectory + "VERSION")) {
        const auto lines = platform::splitLines(platform::decodeText(*version));
        if (!lines.empty()) {
            start.version = std::string(platform::firstCharacters(lines[0], kVersionCharacters));
        }
    }
    return start;
}

std::string Installation::text(Message message) const {
    return messageText(message, language_);
}

// "SETUP.EXE" becomes "setup" in the windows directory; a name that is only ".exe" keeps it,
// because the size must exceed four.
std::string Installation::uninstallerPath() const {
    std::string name = settings_.uninstaller;
    // Programs on this system carry no ".exe"; their names are in lower case.
    if (name.size() > 4 && equalsIgnoringCase(name.substr(name.size() - 4), ".exe")) {
        name.resize(name.size() - 4);
    }
    for (char& character : name) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    return place_.directories.windows + name;
}

// Each step runs only when every one before it succeeded, and the list is written throughout, so a
// failed run leaves a list naming all it created. The menu entries, association and shortcuts, and
// the driver unit, produce only warnings; recording in win.ini and the uninstall entry decide the
// outcome.
Outcome Installation::run() {
    if (!chooseLanguage() || !showLicense() || !chooseDirectory()) {
        return Outcome::Cancelled;
    }
    // This is a second object for the same list file that chooseDirectory added to; adding
    // appends, so those entries stay.
    const InstallList list(installationDirectory_ + std::string(kInstallListName));
    ui_.showStatusWindow();
    // No uninstaller named means nothing to copy, which counts as success.
    bool installed = !settings_.uninstaller.empty() ? copyUninstaller(list) : true;
    if (installed) {
        // From here on the installed copy of the settings is the one in use.
        const auto settingsBytes = platform::readFileBytes(place_.settingsPath);
        // The settings file keeps its name in the installation directory; with no slash in the
        // path, npos + 1 wraps to 0 and the whole path is taken. writeUninstallEntry puts this
        // path into UninstallString.
        installedSettingsPath_ =
            installationDirectory_ + place_.settingsPath.substr(place_.settingsPath.rfind('/') + 1);
        installed = settingsBytes.has_value() &&
                    writeListedFile(installedSettingsPath_, *settingsBytes, 0644, list) ==
                        WriteOutcome::Written;
    }
    if (installed) {
        const CopyJob job{
            settings_,          language_, place_.sourceDirectory, installationDirectory_,
            place_.directories, list};
        FileCopier copier(job, ui_);
        installed = copier.copyAll();
    }
    if (installed) {
        // The || stops at the first failure, so when the program group fails, the association and
        // shortcuts are not tried; one warning covers all three.
        if (!writeProgramGroup(settings_, installationDirectory_, place_.directories, list) ||
            !registerFileAssociation(settings_, installationDirectory_, place_.directories, list,
                                     runner_) ||
            !writeShortcuts(settings_, installationDirectory_, place_.directories, list)) {
            warnings_.push_back(text(Message::TargetNotCreated));
        }
        installed = recordInstallation(list);
    }
    if (installed) {
        if (auto warning = installDriverUnit(settings_, installationDirectory_, place_.directories,
                                             list, language_)) {
            warnings_.push_back(*warning);
        }
        installed = settings_.uninstaller.empty() || writeUninstallEntry(list);
    }
    finish(installed);
    return installed ? Outcome::Completed : Outcome::Failed;
}

// Without the [Sprache] English key no dialog is shown and the language stays German; cancelling
// the dialog makes run return Cancelled.
bool Installation::chooseLanguage() {
    if (!settings_.englishCharacter.has_value()) {
        return true;
    }
    const auto language = ui_.chooseLanguage();
    if (!language.has_value()) {
        return false;
    }
    language_ = *language;
    return true;
}

bool Installation::showLicense() {
    // The English licence file is the German name with "$" added.
    const std::string name = language_ == Language::English ? "VERTRAG$.TXT" : "VERTRAG.TXT";
    const auto licence = readExisting(place_.sourceDirectory + name);
    // A missing licence file skips the dialog and the installation goes on.
    if (!licence.has_value()) {
        return true;
    }
    const std::string text = platform::decodeText(licence->substr(0, kLicenceBytes));
    return ui_.acceptLicense(text, language_);
}

std::string Installation::proposedDirectory() const {
    const platform::ProfileFile winIni(place_.directories.winIni);
    // readSetupSettings refuses empty product keys, so front() always has an element. A directory
    // recorded in win.ini by an earlier installation is proposed instead of the settings' Pfad.
    const std::string& product = settings_.productKeys.front();
    const std::string recorded = equalsIgnoringCase(product, kDriverProductKey)
                                     ? winIni.readString(kDriverProductKey, "Pfad", "")
                                     : winIni.readString(kInstallationsSection, product, "");
    return recorded.empty() ? settings_.proposedDirectory : recorded;
}

// The loop asks again after each unusable or uncreatable directory, keeping the shortened answer
// as the next proposal, and leaves only by cancelling or with a directory that exists and is
// listed.
bool Installation::chooseDirectory() {
    std::string proposal = proposedDirectory();
    while (true) {
        const auto answer = ui_.askDirectory(proposal, language_);
        if (!answer.has_value()) {
            return false;
        }
        proposal = std::string(platform::firstCharacters(*answer, kDirectoryCharacters));
        const std::string directory = platform::withTrailingSeparator(withHomeExpanded(proposal));
        if (!isUsableDirectory(directory)) {
            ui_.showMessage(text(Message::InvalidPath), settings_.name, BoxIcon::Error);
            continue;
        }
        // The list lies in the installation directory, so the directories made before it
        // are listed once it can be written.
        const std::string path = platform::pathForCreation(directory);
        // The loop starts from the path without its trailing '/' and walks up while nothing exists
        // there, inserting at the front so the outermost comes first. For "/opt/a/b/" with only
        // /opt present, made is ["/opt/a", "/opt/a/b"].
        std::vector<std::string> made;
        for (std::string part = path.substr(0, path.size() - 1);
             part.size() > 1 && !platform::fileStatus(part).has_value();
             part = part.substr(0, part.rfind('/'))) {
            made.insert(made.begin(), part);
        }
        if (!platform::createDirectories(path)) {
            ui_.showMessage(text(Message::DirectoryNotCreated), settings_.name, BoxIcon::Error);
            continue;
        }
        installationDirectory_ = path;
        const InstallList list(installationDirectory_ + std::string(kInstallListName));
        bool listed = true;
        // After the first failure the && stops any further adding, and the dialog is shown again.
        for (const std::string& directoryMade : made) {
            listed = listed && list.add(ItemKind::Directory, {directoryMade});
        }
        for (const std::string& subdirectory : settings_.subdirectories) {
            // Each subdirectory of the settings is listed before it is made, so the list names it
            // even if making it fails.
            listed = listed && makeListedDirectory(installationDirectory_ + subdirectory, list);
        }
        if (!listed) {
            ui_.showMessage(text(Message::DirectoryNotCreated), settings_.name, BoxIcon::Error);
            continue;
        }
        return true;
    }
}

bool Installation::copyUninstaller(const InstallList& list) {
    // The uninstaller is the installer's own bytes, written under the windows directory, which is
    // made and listed first.
    const auto program = platform::readFileBytes(place_.installerPath);
    if (!program.has_value() || !makeListedDirectory(place_.directories.windows, list)) {
        return false;
    }
    return writeListedFile(uninstallerPath(), *program, kProgramPermissions, list) ==
           WriteOutcome::Written;
}

// For each product key the win.ini entry is listed before it is written, and the first failure
// ends the whole step.
bool Installation::recordInstallation(const InstallList& list) {
    const std::string& winIniPath = place_.directories.winIni;
    if (!makeListedDirectory(platform::directoryOf(winIniPath), list)) {
        return false;
    }
    const platform::ProfileFile winIni(winIniPath);
    for (const std::string& product : settings_.productKeys) {
        const bool driver = equalsIgnoringCase(product, kDriverProductKey);
        // The driver's product key is recorded as "Pfad" in its own section; every other key
        // becomes a key of the installations section holding the directory.
        const std::string section(driver ? kDriverProductKey : kInstallationsSection);
        const std::string key = driver ? "Pfad" : product;
        if (!list.add(ItemKind::ProfileKey, {winIniPath, section, key}) ||
            !winIni.writeString(section, key, installationDirectory_)) {
            return false;
        }
    }
    return true;
}

bool Installation::writeUninstallEntry(const InstallList& list) {
    const std::string& registryPath = place_.directories.registry;
    const std::string section = uninstallRegistrySection(settings_.productKeys.front());
    // The section is listed before it is written, so a failed write still leaves it for the
    // uninstaller.
    if (!makeListedDirectory(platform::directoryOf(registryPath), list) ||
        !list.add(ItemKind::RegistryKey, {registryPath, section})) {
        return false;
    }
    const platform::ProfileFile registry(registryPath);
    // The display name is the product name before its first '-', with trailing spaces removed:
    // "Editor 2.0 - Setup" gives "Editor 2.0".
    std::string displayName = settings_.name.substr(0, settings_.name.find('-'));
    while (!displayName.empty() && displayName.back() == ' ') {
        displayName.pop_back();
    }
    // The old section is deleted first so keys of an earlier entry do not remain beside the new
    // ones.
    return registry.deleteSection(section) &&
           registry.writeString(section, "DisplayName", displayName) &&
           registry.writeString(section, "UninstallString",
                                uninstallerPath() + " /d:" + installedSettingsPath_);
}

// Warnings come first, then the settings' note, then the outcome; on failure nothing else follows.
void Installation::finish(bool installed) {
    for (const std::string& warning : warnings_) {
        ui_.showMessage(warning, settings_.name, BoxIcon::Warning);
    }
    if (!settings_.note.empty()) {
        ui_.showMessage(settings_.note, settings_.name, BoxIcon::Information);
    }
    ui_.showMessage(
        fillIn(text(installed ? Message::Installed : Message::NotInstalled), settings_.name),
        settings_.name, installed ? BoxIcon::Information : BoxIcon::Error);
    if (!installed) {
        return;
    }
    if (const auto readme = platform::resolveExistingPath(installationDirectory_ + "readme.wri")) {
        // The exit code of xdg-open is not looked at.
        runner_.run({"xdg-open", *readme});
    }
    // The question is asked only when BootAfterSetup is set; a failed restart shows the failed
    // step it returns.
    if (settings_.restartAfterSetup && ui_.ask(text(Message::RestartQuestion), settings_.name,
                                               BoxIcon::Question, Buttons::YesNo)) {
        if (const auto failure = place_.restart()) {
            ui_.showMessage(*failure, "Exit Error", BoxIcon::Error);
        }
    }
}

}  // namespace installer
