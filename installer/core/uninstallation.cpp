// The uninstaller.
#include "uninstallation.h"

#include <unistd.h>

#include "install_list.h"
#include "platform/directories.h"
#include "platform/file_attributes.h"
#include "platform/locked_rewrite.h"
#include "platform/profile_file.h"
#include "platform/text_file.h"

namespace installer {
namespace {

// Compared against the trimmed line, so the header must match exactly, including case and
// brackets.
constexpr std::string_view kDefaultApplications = "[Default Applications]";

std::string question(const std::string& name) {
    // The name appears once in each language; an empty Name in the settings still gives a complete
    // question.
    return "Do you really want to remove " + name +
           "?\n(All files in application-directory will be deleted and the registry will be "
           "cleaned.)\nYou must end all applications to allow a correct deinstallation.\n\n"
           "Soll die Anwendung " +
           name +
           " wirklich von diesem Rechner entfernt werden?\n(Es werden alle Dateien im "
           "Verzeichnis dieser Applikation entfernt, die Registry und andere Systemdateien "
           "bereinigt.)\nBitte beenden Sie alle Programme, damit die Deinstallation "
           "fehlerfrei funktionieren kann.";
}

// Only spaces and tabs are trimmed, not line endings, so callers strip '\r' and '\n' before
// calling this.
std::string_view trimmedLine(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    return line;
}

// An INI file left with sections and blank lines only is removed: nothing in it is worth
// keeping, and the installation made its content.
bool hasNoKeys(std::string_view content) {
    for (const std::string_view line : platform::splitLines(content)) {
        const std::string_view text = trimmedLine(line);
        // A comment line such as "; note" also counts as content, so a file holding only comments
        // is kept.
        if (!text.empty() && text.front() != '[') {
            return false;
        }
    }
    return true;
}

// Deleting a section leaves the blank line that separated it from the one before at the
// end of the file; it goes too, and so does a file left without keys.
void tidyProfile(const std::string& path) {
    static_cast<void>(platform::rewriteLocked(
        path, platform::WhenMissing::LeaveAlone,
        [](std::string_view current) -> std::optional<std::string> {
            std::string content(current);
            // Each pass removes one final line ending. For example, "a=1\n\n\n" becomes "a=1\n\n"
            // and then "a=1\n", and "a=1\r\n\r\n" becomes "a=1\r\n". One final newline always
            // stays.
            while (content.ends_with("\r\n\r\n") || content.ends_with("\n\n")) {
                content.resize(content.size() - (content.ends_with("\r\n") ? 2 : 1));
            }
            return content;
        }));
    // This runs after the rewrite. A file is deleted only when no key or comment line is left in
    // it.
    static_cast<void>(platform::removeLockedIf(path, hasNoKeys));
}

}  // namespace

std::string withoutDefaultApplication(std::string_view content, const std::string& mimeType,
                                      const std::string& entryId) {
    std::string result;
    bool inDefaults = false;
    std::size_t start = 0;
    while (start < content.size()) {
        // Each line keeps its original ending in line, so lines that are not touched are copied
        // byte for byte; a last line without a newline runs to the end of the content.
        const std::size_t end = content.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
        const std::string_view line = content.substr(start, next - start);
        const std::string_view text = trimmedLine(line.substr(0, line.find_first_of("\r\n")));
        start = next;
        if (!text.empty() && text.front() == '[') {
            // Any section header resets the flag, so only lines directly under the exact [Default
            // Applications] header are edited.
            inDefaults = text == kDefaultApplications;
        } else if (inDefaults && text.substr(0, mimeType.size() + 1) == mimeType + "=") {
            // The value is a list "a.desktop;b.desktop;": only this product's entry goes.
            std::string kept;
            // For example, "text/x-q=a.desktop;q.desktop" with entry q.desktop keeps "a.desktop;".
            // Empty items from ";;" are dropped, and a last item without ';' gains one.
            std::string_view entries = text.substr(mimeType.size() + 1);
            while (!entries.empty()) {
                const std::size_t semicolon = entries.find(';');
                const std::string_view entry = entries.substr(0, semicolon);
                if (!entry.empty() && entry != entryId) {
                    kept += std::string(entry) + ";";
                }
                entries = semicolon == std::string_view::npos ? std::string_view()
                                                              : entries.substr(semicolon + 1);
            }
            if (!kept.empty()) {
                // A rebuilt line loses its leading blanks and always ends in "\n", even in a file
                // that uses "\r\n".
                result += mimeType + "=" + kept + "\n";
            }
            // When no entry is left, the whole line is dropped instead of leaving "type=".
            continue;
        }
        result += line;
    }
    return result;
}

void removeDefaultApplication(const std::string& mimeAppsPath, const std::string& mimeType,
                              const std::string& entryId) {
    static_cast<void>(
        platform::rewriteLocked(mimeAppsPath, platform::WhenMissing::LeaveAlone,
                                [&](std::string_view current) -> std::optional<std::string> {
                                    return withoutDefaultApplication(current, mimeType, entryId);
                                }));
    // Tidying follows the edit, so a mimeapps.list emptied of keys is removed as well.
    tidyProfile(mimeAppsPath);
}

Outcome Uninstallation::run() {
    const std::string name =
        platform::ProfileFile(settingsPath_).readString("Anwendung", "Name", "");
    // A missing settings file stops with a German error before the user is asked anything.
    if (!platform::fileStatus(settingsPath_).has_value()) {
        ui_.showMessage(messageText(Message::SettingsMissing, Language::German), "Fehler",
                        BoxIcon::Error);
        return Outcome::Failed;
    }
    if (!ui_.ask(question(name), std::string(kUninstallTitle), BoxIcon::Question, Buttons::YesNo)) {
        // Answering No leaves everything in place.
        return Outcome::Cancelled;
    }
    const InstallList list(platform::directoryOf(settingsPath_) + std::string(kInstallListName));
    const std::vector<InstalledItem> items = list.items();
    // Reverse order undoes the newest item first. Directories wait for the second pass, because
    // they can only be removed once the files in them are gone.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->kind != ItemKind::Directory) {
            takeBack(*it);
        }
    }
    ::unlink(list.path().c_str());
    // Reverse order removes nested directories before their parents. rmdir fails on a non-empty
    // directory, so files the user added keep theirs.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->kind == ItemKind::Directory) {
            takeBack(*it);
        }
    }
    // Success is reported even when single steps failed, because takeBack ignores every result.
    ui_.showMessage("Deinstallation durchgeführt.\nDeinstallation successful.",
                    std::string(kUninstallTitle), BoxIcon::Information);
    return Outcome::Completed;
}

void Uninstallation::takeBack(const InstalledItem& item) {
    const std::vector<std::string>& values = item.values;
    switch (item.kind) {
        case ItemKind::File:
            ::unlink(values[0].c_str());
            return;
        case ItemKind::Directory:
            ::rmdir(values[0].c_str());
            return;
        case ItemKind::ProfileKey:
            // The values are path, section and key; entries with any other count are skipped.
            if (values.size() == 3) {
                const platform::ProfileFile file(values[0]);
                static_cast<void>(file.deleteKey(values[1], values[2]));
                // A section whose last key was just deleted is removed as well.
                if (file.readKeys(values[1]).empty()) {
                    static_cast<void>(file.deleteSection(values[1]));
                }
                tidyProfile(values[0]);
            }
            return;
        case ItemKind::RegistryKey:
            // The values are path and section; the whole section goes.
            if (values.size() == 2) {
                static_cast<void>(platform::ProfileFile(values[0]).deleteSection(values[1]));
                tidyProfile(values[0]);
            }
            return;
        case ItemKind::MimePackage:
            runner_.run({"xdg-mime", "uninstall", "--mode", "user", values[0]});
            return;
        case ItemKind::DefaultApplication:
            if (values.size() == 3) {
                removeDefaultApplication(values[0], values[1], values[2]);
            }
            return;
    }
}

}  // namespace installer
