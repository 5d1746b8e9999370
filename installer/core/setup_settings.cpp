// Reading and checking the installer's settings file.
#include "setup_settings.h"

#include <cctype>

namespace installer {
namespace {

constexpr std::string_view kApplication = "Anwendung";
constexpr std::string_view kFiles = "Dateien";
constexpr std::string_view kDiskKeyPrefix = "DISK";
// Value lengths the installer reads with (characters + 1, as a buffer).
constexpr std::size_t kNameBuffer = 99;
constexpr std::size_t kGroupNameBuffer = 79;
constexpr std::size_t kExtensionProgramBuffer = 20;
// Subdirectory numbers run from 1 up to this at most; reading stops earlier at the first missing
// number.
constexpr int kMaximumSubdirectories = 999;

// Only spaces and tabs are removed; a value made only of them becomes empty.
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// Splitting by commas never gives zero fields: "" gives one empty field, and "a, b,,c" gives "a",
// "b", "", "c". The last substr gets npos - start as its length, which substr limits to the rest.
std::vector<std::string> splitFields(std::string_view value) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(',', start);
        fields.push_back(trimmed(value.substr(start, comma - start)));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// Only ASCII digits, with no sign; an empty text is not a number.
bool isNumber(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char character : text) {
        if (std::isdigit(static_cast<unsigned char>(character)) == 0) {
            return false;
        }
    }
    return true;
}

// Only the text is raised to upper case, so the prefix must already be in upper case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Each key becomes the file and its value the name, in the order readKeys gives them.
std::vector<NamedFile> namedFiles(const platform::ProfileFile& file, std::string_view section) {
    std::vector<NamedFile> result;
    for (const std::string& key : file.readKeys(section)) {
        result.push_back({key, file.readString(section, key, "")});
    }
    return result;
}

// Every refusal goes through here, so a failed reading always has empty settings and a problem.
SettingsReading problem(std::string_view section, std::string_view key, std::string reason) {
    return {std::nullopt, SettingsProblem{std::string(section), std::string(key), reason}};
}

// One [Dateien] entry; a reason when it is malformed.
std::optional<std::string> readFileEntry(const std::string& key, std::string_view value,
                                         std::size_t subdirectoryCount, FileEntry& entry) {
    entry.sourceName = key;
    // A key such as "disk2" marks where disk '2' begins; the value is not read. "DISK" and
    // "DISK12" are refused.
    if (startsWithIgnoringCase(key, kDiskKeyPrefix)) {
        if (key.size() != kDiskKeyPrefix.size() + 1) {
            return "Ein Diskettenschlüssel ist \"DISK\" und ein Zeichen.";
        }
        entry.disk = key.back();
        return std::nullopt;
    }
    if (key.find('/') != std::string::npos || key == "." || key == "..") {
        return "Der Dateiname darf kein Verzeichnis enthalten.";
    }
    const std::vector<std::string> fields = splitFields(value);
    if (fields.size() < 3) {
        return "Erwartet: Ziel,Beschreibung,Modus[,Name]";
    }
    const std::string& target = fields[0];
    // Letters are taken in either case. A number of up to three digits is a subdirectory, with 0
    // for the installation directory itself. "4" with three subdirectories is refused, and "0005"
    // is not a target at all.
    if (target == "B" || target == "b") {
        entry.target = TargetKind::SystemWhenPresent;
    } else if (target == "S" || target == "s") {
        entry.target = TargetKind::System;
    } else if (target == "W" || target == "w") {
        entry.target = TargetKind::Windows;
    } else if (isNumber(target) && target.size() <= 3) {
        entry.subdirectory = std::stoi(target);
        entry.target =
            entry.subdirectory == 0 ? TargetKind::Installation : TargetKind::Subdirectory;
        if (entry.subdirectory > static_cast<int>(subdirectoryCount)) {
            return "Das Ziel nennt ein Unterverzeichnis, das [Verzeichnisse] nicht kennt.";
        }
    } else {
        return "Das Ziel ist weder B, S, W noch eine Zahl.";
    }
    entry.description = fields[1];
    const std::string& mode = fields[2];
    // Any other mode, including an empty one, means Replace.
    entry.mode = mode == "N" || mode == "n"   ? FileMode::Keep
                 : mode == "A" || mode == "a" ? FileMode::Ask
                 : mode == "D" || mode == "d" ? FileMode::Delete
                                              : FileMode::Replace;
    if (fields.size() > 3) {
        entry.expandedName = fields[3];
        if (entry.expandedName.find('/') != std::string::npos) {
            return "Der Zielname darf kein Verzeichnis enthalten.";
        }
    }
    return std::nullopt;
}

}  // namespace

std::string productName(const platform::ProfileFile& file) {
    return file.readString(kApplication, "Name", "", kNameBuffer);
}

// Reading stops at the first problem, so only one is reported even when several keys are wrong.
SettingsReading readSetupSettings(const platform::ProfileFile& file) {
    SetupSettings settings;
    settings.name = productName(file);
    if (settings.name.empty()) {
        return problem(kApplication, "Name", "Der Produktname fehlt.");
    }
    settings.text1 = file.readString(kApplication, "Text1", "");
    settings.text2 = file.readString(kApplication, "Text2", "");
    // Empty pieces are dropped: "A,,B" gives the keys "A" and "B".
    for (const std::string& key : splitFields(file.readString(kApplication, "intern", ""))) {
        if (!key.empty()) {
            settings.productKeys.push_back(key);
        }
    }
    if (settings.productKeys.empty()) {
        return problem(kApplication, "intern", "Die Produktschlüssel fehlen.");
    }
    settings.font = file.readString(kApplication, "Font", "Arial");
    const std::string height = file.readString(kApplication, "Größe", "60");
    // The whole value must be digits, but only its first four are used: "12345" gives 1234, and
    // "0" is refused.
    if (!isNumber(height) || std::stoi(height.substr(0, 4)) == 0) {
        return problem(kApplication, "Größe", "Die Schrifthöhe ist keine Zahl.");
    }
    settings.fontHeight = std::stoi(height.substr(0, 4));
    const std::string disks = file.readString(kApplication, "Disketten", "1");
    // Only the first character counts: "12" gives one disk.
    if (disks.empty() || std::isdigit(static_cast<unsigned char>(disks[0])) == 0) {
        return problem(kApplication, "Disketten", "Die Zahl der Disketten ist keine Ziffer.");
    }
    settings.diskCount = disks[0] - '0';
    settings.proposedDirectory = file.readString(kApplication, "Pfad", "");
    settings.groupName = file.readString(kApplication, "GruppenName", "", kGroupNameBuffer);
    settings.uninstaller = file.readString(kApplication, "Uninstall", "");
    if (settings.uninstaller.find('/') != std::string::npos) {
        return problem(kApplication, "Uninstall", "Der Name darf kein Verzeichnis enthalten.");
    }
    settings.note = file.readString(kApplication, "Hinweis", "");
    // Only the exact values "1" and "NT" switch these on.
    settings.restartAfterSetup = file.readString(kApplication, "BootAfterSetup", "") == "1";
    settings.skipsExplorerCheck = file.readString(kApplication, "OSVersion", "") == "NT";
    settings.extension = file.readString(kApplication, "Extension", "");
    if (!settings.extension.empty()) {
        // The program is read from the key that the extension itself names: Extension=abc reads
        // the key "abc".
        settings.extensionProgram =
            file.readString(kApplication, settings.extension, "", kExtensionProgramBuffer);
        if (settings.extensionProgram.empty()) {
            return problem(kApplication, settings.extension,
                           "Das Programm für die Dateiendung fehlt.");
        }
    }
    const std::string english = file.readString("Sprache", "English", "");
    // lookup tells a present key from a missing one, which readString's empty default cannot; a
    // present key must hold exactly one character.
    if (file.lookup("Sprache", "English").has_value()) {
        if (english.size() != 1) {
            return problem("Sprache", "English", "Das Sprachzeichen ist nicht ein Zeichen.");
        }
        settings.englishCharacter = english[0];
    }
    // The numbers must follow each other: with keys 1, 2 and 4 only two subdirectories are read.
    // Empty, absolute and any path containing ".." are refused.
    for (int number = 1; number <= kMaximumSubdirectories; ++number) {
        const auto subdirectory = file.lookup("Verzeichnisse", std::to_string(number));
        if (!subdirectory.has_value()) {
            break;
        }
        if (subdirectory->empty() || subdirectory->front() == '/' ||
            subdirectory->find("..") != std::string::npos) {
            return problem("Verzeichnisse", std::to_string(number),
                           "Das Unterverzeichnis ist kein Pfad unter dem Zielverzeichnis.");
        }
        settings.subdirectories.push_back(*subdirectory);
    }
    for (const std::string& key : file.readKeys(kFiles)) {
        FileEntry entry;
        if (const auto reason = readFileEntry(key, file.readString(kFiles, key, ""),
                                              settings.subdirectories.size(), entry)) {
            return problem(kFiles, key, *reason);
        }
        settings.files.push_back(entry);
    }
    if (settings.files.empty()) {
        return problem(kFiles, "", "Die Liste der Dateien fehlt.");
    }
    for (const NamedFile& label : namedFiles(file, "Disketten")) {
        // Only one-character keys name a disk; other keys in this section are ignored.
        if (label.file.size() == 1) {
            settings.diskLabels[label.file[0]] = label.name;
        }
    }
    settings.groupItems = namedFiles(file, "GruppenDateien");
    settings.sendTo = namedFiles(file, "SendTo");
    settings.autoStart = namedFiles(file, "AutoStart");
    const std::pair<std::string_view, const std::vector<NamedFile>*> namedLists[] = {
        {"GruppenDateien", &settings.groupItems},
        {"SendTo", &settings.sendTo},
        {"AutoStart", &settings.autoStart}};
    // In all three lists each entry needs a name, and neither the file nor the name may contain
    // '/'.
    for (const auto& [section, list] : namedLists) {
        for (const NamedFile& item : *list) {
            if (item.file.find('/') != std::string::npos ||
                item.name.find('/') != std::string::npos || item.name.empty()) {
                return problem(section, item.file,
                               "Der Eintrag braucht einen Namen, beide ohne \"/\".");
            }
        }
    }
    settings.driverFile = file.readString("SYSTEM.INI", "386Enh", "");
    if (settings.driverFile.find('/') != std::string::npos) {
        return problem("SYSTEM.INI", "386Enh", "Der Treiber ist ein Dateiname ohne Verzeichnis.");
    }
    return {settings, std::nullopt};
}

}  // namespace installer
