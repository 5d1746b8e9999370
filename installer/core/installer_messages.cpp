// The message table of the installer.
#include "installer_messages.h"

#include <array>

namespace installer {
namespace {

// One row of the table: a message and its text in each language.
struct MessageTexts {
    Message message;
    std::string_view german;
    std::string_view english;
};

// Message 100 is the same in both languages.
constexpr std::array kMessages{
    MessageTexts{Message::SettingsMissing,
                 "SETUP.INI nicht vorhanden. Installation wird abgebrochen!\n"
                 "SETUP.INI not found. Installatuion aborted!",
                 "SETUP.INI nicht vorhanden. Installation wird abgebrochen!\n"
                 "SETUP.INI not found. Installatuion aborted!"},
    MessageTexts{Message::InvalidPath, "Der angegebene Pfad ist ungültig!",
                 "The path given is not valid!"},
    MessageTexts{Message::OutOfMemory, "Zu wenig Hauptspeicher", "Not enough memory"},
    MessageTexts{Message::TargetNotCreated, "Fehler beim Anlegen der Zieldatei",
                 "Error creating the target file"},
    MessageTexts{Message::Installed, "'%s' wurde erfolgreich installiert.",
                 "'%s' was installed sucessfully."},
    MessageTexts{Message::NotInstalled, "'%s' konnte nicht installiert werden.",
                 "'%s' could not be installed."},
    MessageTexts{Message::NotExpanded, "%s\nkonnte nicht dekomprimiert werden\nNicht vorhanden?",
                 "%s\ncould not be decompressed\nMissing?"},
    MessageTexts{Message::RestartQuestion,
                 "Nach Beendigung der Installation muß der Computer noch neu gestartet werden, "
                 "damit die Installation vollständig ist! Soll dies nun geschehen?",
                 "The computer has to be restarted to complete the installation! Restart "
                 "now?"},
    MessageTexts{Message::DiskOfDisks, "Diskette %c von %d", "Disk %c of %d"},
    MessageTexts{Message::ReplaceQuestion,
                 "Von dieser Datei wird einer aktualisierte Version geliefert.\n"
                 "Darf die vorhandene Version überschrieben werden?\n\n"
                 "Im Zweifelsfall klicken Sie bitte JA!",
                 "An updated version of this file is supplied.\n"
                 "May the existing version be replaced?\n\n"
                 "If in doubt, please click YES!"},
    MessageTexts{Message::Target, "Ziel", "Target"},
    MessageTexts{Message::Source, "Quelle", "Source"},
    MessageTexts{Message::DiskDefective, "Die Installationsdiskette ist defekt.",
                 "The installation disk is defective."},
    MessageTexts{Message::DirectoryNotCreated, "Das Zielverzeichnis konnte nicht erstellt werden.",
                 "The target directory could not be created."},
    MessageTexts{Message::InsertDiskNumber, "Bitte legen Sie die Diskette mit der Nummer %c ein.",
                 "Please insert disk number %c."},
    MessageTexts{Message::InsertDiskLabel,
                 "Bitte legen Sie die Diskette mit dem Namen\n\n%s\n\nein.",
                 "Please insert the disk labelled\n\n%s\n\n"},
    MessageTexts{Message::SourceFileMissing, "Datei auf Installationsdiskette fehlt:",
                 "File missing on the installation disk:"},
};

}  // namespace

// The table is searched in order and the first matching row is used; a message without a row gives
// an empty string.
std::string messageText(Message message, Language language) {
    for (const MessageTexts& texts : kMessages) {
        if (texts.message == message) {
            return std::string(language == Language::English ? texts.english : texts.german);
        }
    }
    return {};
}

std::string fillIn(std::string text, std::string_view value) {
    // The loop stops when '%' is the last character, since no directive can follow it; a '%'
    // followed by anything other than s, c or d is skipped and the search resumes after it.
    for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size();
         at = text.find('%', at + 1)) {
        const char directive = text[at + 1];
        if (directive == 's' || directive == 'c' || directive == 'd') {
            // The two characters are replaced by the whole value, also for "%c" and "%d". Only the
            // first directive is filled: "Disk %c of %d" with "2" gives "Disk 2 of %d".
            // fillIn("'%s' was installed sucessfully.", "Editor") gives "'Editor' was installed
            // sucessfully."
            text.replace(at, 2, value);
            return text;
        }
    }
    return text;
}

}  // namespace installer
