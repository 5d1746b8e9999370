// What the installer asks of its windows: the dialogs, message boxes and the status
// window. The program implements it with Qt windows; tests answer with a script.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "installer_messages.h"

namespace installer {

enum class BoxIcon { Error, Warning, Information, Question };
enum class Buttons { OkCancel, YesNo };

// What the status window shows while files are copied.
struct CopyStatus {
    std::string diskLine;     // "Diskette 1 von 2"
    std::string description;  // of the current file
    std::string sourceLine;   // "Quelle: path"
    std::string targetLine;   // "Ziel: path"
    int percent = 0;          // of the files of the current disk
};

class InstallerUi {
public:
    virtual ~InstallerUi() = default;

    // "Sprachauswahl": nothing for "Abbruch".
    virtual std::optional<Language> chooseLanguage() = 0;
    // "Lizenzvertrag": true for "Weiter".
    virtual bool acceptLicense(const std::string& text, Language language) = 0;
    // "InstallOptions": the directory typed, nothing for "Abbruch". Asked again after a
    // message when the directory is not usable.
    virtual std::optional<std::string> askDirectory(const std::string& proposal,
                                                    Language language) = 0;
    virtual void showMessage(const std::string& text, const std::string& title, BoxIcon icon) = 0;
    // True for "OK" or "Ja".
    virtual bool ask(const std::string& text, const std::string& title, BoxIcon icon,
                     Buttons buttons) = 0;
    virtual void beep() = 0;
    // The status window comes up when the copying begins.
    virtual void showStatusWindow() = 0;
    virtual void showStatus(const CopyStatus& status) = 0;
};

// Runs the helper programs of the desktop (xdg-mime, xdg-open): an argument vector, no
// shell. Tests record the calls or run the real programs with private XDG directories.
class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // The exit code; -1 when the program could not be run.
    virtual int run(const std::vector<std::string>& arguments) = 0;
};

}  // namespace installer
