// The installer's settings file: the installer's own name with ".ini", next to it.
//
// [Anwendung] names the product, the background lines, the proposed directory, the program
// group, the uninstaller, the note, the restart offer and the file association; [Dateien]
// lists the files disk by disk ("source=target,description,mode[,expanded name]" and
// "DISKc" keys between the disks); [Verzeichnisse] "1", "2", … the subdirectories;
// [Disketten] the disk labels; [GruppenDateien], [SendTo] and [AutoStart] the menu items
// and shortcuts; [SYSTEM.INI] "386Enh" the watchdog driver; [Sprache] "English" the
// language character of the English files.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace installer {

// Where a file goes.
enum class TargetKind {
    SystemWhenPresent,  // "B": left alone when it is in the system directory, else "0"
    System,             // "S"
    Windows,            // "W"
    Installation,       // "0"
    Subdirectory,       // n > 0: subdirectory n of [Verzeichnisse]
};

// What happens to an existing target.
enum class FileMode {
    Keep,     // "N"
    Ask,      // "A": replace only when the user agrees
    Delete,   // "D": delete the target instead of copying
    Replace,  // anything else
};

struct FileEntry {
    std::string sourceName;    // the key: a file name on the disk
    std::optional<char> disk;  // set for a "DISKc" key, which starts disk c
    TargetKind target = TargetKind::Installation;
    int subdirectory = 0;  // 1 … for TargetKind::Subdirectory
    std::string description;
    FileMode mode = FileMode::Replace;
    std::string expandedName;  // empty: the name stored in a compressed file
};

struct NamedFile {
    std::string file;  // a file in the installation directory
    std::string name;  // its menu text or shortcut name
};

struct SetupSettings {
    std::string name;
    std::string text1;
    std::string text2;
    std::vector<std::string> productKeys;  // the first names the uninstall entry
    std::string font = "Arial";
    int fontHeight = 60;  // in pixels; the second line is half as high
    int diskCount = 1;
    std::string proposedDirectory;
    std::string groupName;
    std::string uninstaller;  // file name in the Windows directory; empty: none
    std::string note;
    bool restartAfterSetup = false;
    bool skipsExplorerCheck = false;  // "OSVersion" = "NT"
    std::string extension;            // without the dot; empty: no association
    std::string extensionProgram;     // file in the installation directory
    std::optional<char> englishCharacter;
    std::vector<FileEntry> files;
    std::vector<std::string> subdirectories;  // index 0 is subdirectory 1
    std::map<char, std::string> diskLabels;
    std::vector<NamedFile> groupItems;
    std::vector<NamedFile> sendTo;
    std::vector<NamedFile> autoStart;
    std::string driverFile;  // empty: no driver
};

// What is wrong with a settings file, for the message that stops the installation.
struct SettingsProblem {
    std::string section;
    std::string key;
    std::string reason;  // a German sentence
};

struct SettingsReading {
    std::optional<SetupSettings> settings;   // set when the file is complete and well formed
    std::optional<SettingsProblem> problem;  // set otherwise
};

// Reads and checks the whole settings file before anything is changed: the product name
// and keys, the numbers, every [Dateien] entry with its target and its subdirectory.
SettingsReading readSetupSettings(const platform::ProfileFile& file);

// The uninstaller's [Anwendung] "Name", cut like the installer cuts it.
std::string productName(const platform::ProfileFile& file);

}  // namespace installer
