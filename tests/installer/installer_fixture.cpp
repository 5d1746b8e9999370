// The installer's test world.
#include "installer_fixture.h"

#include <filesystem>

#include "installer/core/uninstallation.h"
#include "tests/installer/szdd_header.h"

namespace installer_testing {

namespace fs = std::filesystem;

std::optional<installer::Language> ScriptedUi::chooseLanguage() {
    journal.push_back("language");
    // Returns whatever the script holds, German unless a test changes it.
    return language;
}

bool ScriptedUi::acceptLicense(const std::string& text, installer::Language) {
    journal.push_back("licence: " + text);
    return acceptsLicence;
}

std::optional<std::string> ScriptedUi::askDirectory(const std::string& proposal,
                                                    installer::Language) {
    journal.push_back("directory: " + proposal);
    if (directories.empty()) {
        // With no scripted directories every proposal is accepted unchanged.
        return proposal;
    }
    // The counter advances on each call but the index stops at the last entry: with two entries,
    // calls one, two and three get entries 0, 1 and 1.
    const std::size_t index = std::min(directoryAnswer_++, directories.size() - 1);
    return directories[index];
}

void ScriptedUi::showMessage(const std::string& text, const std::string& title,
                             installer::BoxIcon) {
    journal.push_back("message " + title + ": " + text);
}

bool ScriptedUi::ask(const std::string& text, const std::string& title, installer::BoxIcon,
                     installer::Buttons) {
    journal.push_back("ask " + title + ": " + text);
    // Only the box's text reaches the script, so tests tell questions apart by wording.
    return answer(text);
}

std::vector<std::string> ScriptedUi::linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : journal) {
        // rfind from position 0 can only match at the start, making this a starts-with test.
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

InstallerWorld::InstallerWorld() {
    const std::string home = root_.file("home/");
    fs::create_directories(home);
    fs::create_directories(diskDirectory('1'));
    // The variables are process-wide and overwritten, so every world re-points home, XDG data and
    // config, and the Windows, system and unit directories into its own root.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + ".config").c_str(), 1);
    setenv("TELVANTA_WINDOWS_DIR", root_.file("windows").c_str(), 1);
    setenv("TELVANTA_SYSTEM_DIR", root_.file("system").c_str(), 1);
    setenv("TELVANTA_UNIT_DIR", root_.file("units").c_str(), 1);
    // Cleared so the run sees no TELVANTA_WININI; the product test then reads win.ini below the
    // home.
    unsetenv("TELVANTA_WININI");
    // The installer's own bytes; the product test expects exactly these in the installed
    // uninstaller.
    root_.write("disks/disk1/tv_install", "#!installer\n");
    root_.write("disks/disk1/DISK1", "");
    place_ = installer::placeOfInstaller(diskDirectory('1') + "tv_install");
    // Restart is replaced by a function that only returns a text.
    place_.restart = [] { return std::optional<std::string>("restart in a test"); };
}

std::string InstallerWorld::diskDirectory(char disk) const {
    return root_.file(std::string("disks/disk") + disk + "/");
}

std::string InstallerWorld::installationDirectory() const {
    return root_.file("home/Telvanta/");
}

void InstallerWorld::writeSettings(const std::string& text) const {
    root_.write("disks/disk1/tv_install.ini", text);
}

void InstallerWorld::writeOnDisk(char disk, const std::string& name,
                                 const std::string& bytes) const {
    root_.write(std::string("disks/disk") + disk + "/" + name, bytes);
}

installer::Outcome InstallerWorld::install(ScriptedUi& ui, installer::CommandRunner& runner) const {
    // A start without settings ends here with an error box, so tests see the failure in the
    // journal and no Installation is built.
    const installer::SetupStart start = installer::startSetup(place_);
    if (!start.settings.has_value()) {
        ui.showMessage(start.errorText, start.errorTitle, installer::BoxIcon::Error);
        return installer::Outcome::Failed;
    }
    installer::Installation installation(place_, *start.settings, ui, runner);
    return installation.run();
}

installer::Outcome InstallerWorld::uninstall(ScriptedUi& ui,
                                             installer::CommandRunner& runner) const {
    // Reads the settings copy from the installation directory, so it needs a completed
    // installation first.
    installer::Uninstallation uninstallation(installationDirectory() + "tv_install.ini", ui,
                                             runner);
    return uninstallation.run();
}

std::map<std::string, std::string> InstallerWorld::snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root_.path())) {
        const std::string path = entry.path().string();
        // The disk tree is skipped so only what installing and uninstalling change is compared.
        if (path.rfind(root_.file("disks"), 0) == 0) {
            continue;
        }
        // Links are tested first because is_directory follows them; a link is recorded by its
        // target rather than read through.
        if (entry.is_symlink()) {
            entries[path] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[path] = "directory";
        } else {
            // Cuts the root prefix off to get the relative path root_.read takes.
            entries[path] = root_.read(path.substr(root_.path().size()));
        }
    }
    return entries;
}

std::string compressed(const std::string& content, char missingCharacter) {
    std::string bytes = szddHeader(missingCharacter, static_cast<std::uint32_t>(content.size()));
    // Each chunk of up to 8 literals is preceded by a flag byte with one low bit set per literal:
    // "A-law bytes" (11 characters) gives a flag of 255 before 8 bytes, then 7 before the last 3.
    for (std::size_t i = 0; i < content.size(); i += 8) {
        const std::string chunk = content.substr(i, 8);
        bytes += static_cast<char>((1 << chunk.size()) - 1);
        bytes += chunk;
    }
    return bytes;
}

}  // namespace installer_testing
