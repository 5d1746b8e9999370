// A private world for an installation: a disk tree, a user's home with its XDG directories,
// Windows, system and unit directories, all under one temporary directory; a user interface
// that answers from a script and writes everything it is shown into a journal; a command
// runner that records the helper programs it is asked to run.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "installer/core/installation.h"
#include "installer/core/installer_ui.h"
#include "tests/support/temporary_directory.h"

namespace installer_testing {

class ScriptedUi : public installer::InstallerUi {
public:
    std::optional<installer::Language> language = installer::Language::German;
    bool acceptsLicence = true;
    // The directories typed, in turn; nothing stands for "Abbruch". The last one repeats.
    std::vector<std::optional<std::string>> directories;
    // The answer to a question box, by its text.
    std::function<bool(const std::string& text)> answer = [](const std::string&) { return true; };
    std::vector<std::string> journal;
    std::vector<installer::CopyStatus> statuses;

    std::optional<installer::Language> chooseLanguage() override;
    bool acceptLicense(const std::string& text, installer::Language language) override;
    std::optional<std::string> askDirectory(const std::string& proposal,
                                            installer::Language language) override;
    void showMessage(const std::string& text, const std::string& title,
                     installer::BoxIcon icon) override;
    bool ask(const std::string& text, const std::string& title, installer::BoxIcon icon,
             installer::Buttons buttons) override;
    void beep() override { journal.push_back("beep"); }
    void showStatusWindow() override { journal.push_back("status window"); }
    void showStatus(const installer::CopyStatus& status) override { statuses.push_back(status); }

    // The journal lines that begin with a prefix.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;

private:
    std::size_t directoryAnswer_ = 0;
};

class RecordingRunner : public installer::CommandRunner {
public:
    std::vector<std::vector<std::string>> calls;
    int run(const std::vector<std::string>& arguments) override {
        calls.push_back(arguments);
        return 0;
    }
};

class InstallerWorld {
public:
    InstallerWorld();

    const testing_support::TemporaryDirectory& root() const { return root_; }
    // root + "disks/disk1/", where the installer and its settings lie.
    std::string diskDirectory(char disk) const;
    // Where the tests install to: root + "home/Telvanta/".
    std::string installationDirectory() const;
    const installer::InstallerPlace& place() const { return place_; }

    // Writes the settings file of the installer on disk 1.
    void writeSettings(const std::string& text) const;
    // Writes a file on a disk.
    void writeOnDisk(char disk, const std::string& name, const std::string& bytes) const;

    // Runs the installer as it starts: settings, then the dialogue.
    installer::Outcome install(ScriptedUi& ui, installer::CommandRunner& runner) const;
    installer::Outcome uninstall(ScriptedUi& ui, installer::CommandRunner& runner) const;

    // Every file, link and directory below the root outside the disk tree, with the bytes
    // of files and the targets of links, for before-and-after comparisons.
    std::map<std::string, std::string> snapshot() const;

private:
    testing_support::TemporaryDirectory root_;
    installer::InstallerPlace place_;
};

// A compressed (SZDD) file as compress.exe writes it, with literals only; `missingCharacter`
// is the last character of the expanded name.
std::string compressed(const std::string& content, char missingCharacter);

}  // namespace installer_testing
