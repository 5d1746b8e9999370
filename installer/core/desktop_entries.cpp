// Desktop entries, the group's menu and the send-to links.
#include "desktop_entries.h"

#include <unistd.h>

#include <cctype>

#include "listed_files.h"

namespace installer {
namespace {

// Read and write for the owner, read for everyone else; every directory entry, application entry
// and menu file written here gets it.
constexpr mode_t kEntryPermissions = 0644;

// A value of a desktop entry: backslashes and line ends escaped.
std::string entryValue(std::string_view text) {
    std::string value;
    for (const char character : text) {
        switch (character) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            // Carriage returns are dropped rather than escaped, so a CR LF line end comes out as
            // one escaped newline, the same as a bare LF.
            case '\r':
                break;
            default:
                value += character;
        }
    }
    return value;
}

// Escapes &, <, > and the double quote for the menu file's text. Each input character is handled
// once, so an input "&lt;" becomes "&amp;lt;" and nothing is escaped twice.
std::string xmlText(std::string_view text) {
    std::string escaped;
    for (const char character : text) {
        switch (character) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += character;
        }
    }
    return escaped;
}

// Nests one submenu, named after the group, inside the Applications menu and includes each given
// desktop file id in the given order. The name, directory file and ids all pass through xmlText.
std::string groupMenuText(const std::string& menuName, const std::string& directoryFile,
                          const std::vector<std::string>& entryIds) {
    std::string text =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
        "<Menu>\n"
        "  <Name>Applications</Name>\n"
        "  <Menu>\n"
        "    <Name>" +
        xmlText(menuName) +
        "</Name>\n"
        "    <Directory>" +
        xmlText(directoryFile) +
        "</Directory>\n"
        "    <Include>\n";
    for (const std::string& id : entryIds) {
        text += "      <Filename>" + xmlText(id) + "</Filename>\n";
    }
    text +=
        "    </Include>\n"
        "  </Menu>\n"
        "</Menu>\n";
    return text;
}

// Only Written counts as success; NotCreated and WriteFailed both give false.
bool writeEntry(const std::string& path, const std::string& text, const InstallList& list) {
    return writeListedFile(path, text, kEntryPermissions, list) == WriteOutcome::Written;
}

// A file name without its extension: "tv_log" for "tv_log", "setup" for "setup.exe".
std::string stem(const std::string& file) {
    // rfind takes the last dot, so "a.b.c" gives "a.b". A dot at position 0 is not treated as an
    // extension, so ".profile" stays whole.
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

// Keeps ASCII letters, digits and '_' in lower case and turns each run of other bytes into one
// '-': "Tele Log 2.0" gives "tele-log-2-0". A leading run adds nothing because part is still
// empty, and a trailing one is stripped below. Text with nothing kept gives "item", so the result
// is never empty.
std::string idPart(std::string_view text) {
    std::string part;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if ((std::isalnum(byte) != 0 || character == '_') && byte < 0x80) {
            part += static_cast<char>(std::tolower(byte));
        } else if (!part.empty() && part.back() != '-') {
            part += '-';
        }
    }
    while (!part.empty() && part.back() == '-') {
        part.pop_back();
    }
    return part.empty() ? std::string("item") : part;
}

// Only the first product key is used, and there must be at least one, since front() on an empty
// vector is undefined.
std::string vendorPrefix(const SetupSettings& settings) {
    return idPart(settings.productKeys.front());
}

// The first pass only decides whether any reserved character occurs. The second copies the
// argument, always doubling '%' and, only when quoting, putting a backslash before the double
// quote, backquote, '$' and backslash. For example, "/opt/My App/a$b" holds a space, so it becomes
// the quoted "/opt/My App/a\$b", and entryValue then doubles that backslash. "/opt/app/run" comes
// back unchanged.
std::string execArgument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string result;
    bool quoted = false;
    for (const char character : argument) {
        if (kReserved.find(character) != std::string_view::npos) {
            quoted = true;
        }
    }
    for (const char character : argument) {
        if (quoted &&
            (character == '"' || character == '`' || character == '$' || character == '\\')) {
            result += '\\';
        }
        result += character == '%' ? std::string("%%") : std::string(1, character);
    }
    // The Exec value is itself a string value, whose backslashes are escaped once more.
    return entryValue(quoted ? "\"" + result + "\"" : result);
}

// With a MIME type, " %f" follows the program on the Exec line, and the type is written unescaped
// and ended by ';'. The result is "Exec=/p %f" and then "MimeType=application/x-a-b;". Without a
// type, Exec carries the program alone.
std::string applicationEntryText(const ApplicationEntry& entry) {
    std::string text = "[Desktop Entry]\nType=Application\nName=" + entryValue(entry.name) +
                       "\nExec=" + execArgument(entry.program);
    if (!entry.mimeType.empty()) {
        text += " %f\nMimeType=" + entry.mimeType + ";";
    }
    text += "\n";
    if (!entry.workingDirectory.empty()) {
        text += "Path=" + entryValue(entry.workingDirectory) + "\n";
    }
    text += "Terminal=false\n";
    if (entry.hidden) {
        text += "NoDisplay=true\n";
    }
    return text;
}

// Without group items nothing is created. Otherwise three directories are made first, then the
// directory entry, then one entry per item, and the menu last, so it names only entries already
// written. The first failure returns false and leaves earlier files in place. Vendor "telvanta"
// with group "Tele Log" gives "telvanta-tele-log.directory" and "telvanta-tele-log.menu".
bool writeProgramGroup(const SetupSettings& settings, const std::string& installationDirectory,
                       const TargetDirectories& directories, const InstallList& list) {
    if (settings.groupItems.empty()) {
        return true;
    }
    const std::string vendor = vendorPrefix(settings);
    const std::string groupName = settings.groupName.empty() ? settings.name : settings.groupName;
    const std::string directoryFile = vendor + "-" + idPart(groupName) + ".directory";
    if (!makeListedDirectory(directories.applications, list) ||
        !makeListedDirectory(directories.desktopDirectories, list) ||
        !makeListedDirectory(directories.mergedMenus, list) ||
        !writeEntry(directories.desktopDirectories + directoryFile,
                    "[Desktop Entry]\nType=Directory\nName=" + entryValue(groupName) + "\n",
                    list)) {
        return false;
    }
    std::vector<std::string> ids;
    for (const NamedFile& item : settings.groupItems) {
        // The id comes from the file name without its extension: "tv_log.exe" gives
        // "telvanta-tv_log.desktop".
        const std::string id = vendor + "-" + idPart(stem(item.file)) + ".desktop";
        ApplicationEntry entry;
        entry.name = item.name;
        entry.program = installationDirectory + item.file;
        entry.workingDirectory = installationDirectory;
        if (!writeEntry(directories.applications + id, applicationEntryText(entry), list)) {
            return false;
        }
        ids.push_back(id);
    }
    return writeEntry(directories.mergedMenus + vendor + "-" + idPart(groupName) + ".menu",
                      groupMenuText(groupName, directoryFile, ids), list);
}

// Autostart entries are named after the item's display name, not its file. Send-to items become
// symbolic links to the installed program. Each directory is created only when it has items.
bool writeShortcuts(const SetupSettings& settings, const std::string& installationDirectory,
                    const TargetDirectories& directories, const InstallList& list) {
    const std::string vendor = vendorPrefix(settings);
    if (!settings.autoStart.empty() && !makeListedDirectory(directories.autostart, list)) {
        return false;
    }
    for (const NamedFile& item : settings.autoStart) {
        ApplicationEntry entry;
        entry.name = item.name;
        entry.program = installationDirectory + item.file;
        entry.workingDirectory = installationDirectory;
        const std::string path =
            directories.autostart + vendor + "-" + idPart(item.name) + ".desktop";
        if (!writeEntry(path, applicationEntryText(entry), list)) {
            return false;
        }
    }
    if (!settings.sendTo.empty() && !makeListedDirectory(directories.sendTo, list)) {
        return false;
    }
    for (const NamedFile& item : settings.sendTo) {
        // A shortcut of the same name is replaced, as the shell's send-to folder would.
        const std::string link = directories.sendTo + item.name;
        ::unlink(link.c_str());
        const std::string program = installationDirectory + item.file;
        // The link is listed before it is made. A failed listing creates no link, while a failed
        // symlink leaves the link listed. The unlink result above is ignored, since usually no
        // link exists yet.
        if (!list.add(ItemKind::File, {link}) || ::symlink(program.c_str(), link.c_str()) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace installer
