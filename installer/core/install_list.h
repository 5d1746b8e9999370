// The list of what an installation created, kept in the installation directory, so that
// the uninstaller removes exactly that and nothing else.
//
// One line per item, "kind<TAB>value[<TAB>value]", appended before the item is made: an
// installation that stops half-way leaves nothing behind that the list does not name.
// Files and directories that existed before the installation are not listed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace installer {

inline constexpr std::string_view kInstallListName = "uninstall.lst";

enum class ItemKind {
    File,                // a file or link: path
    Directory,           // a directory, removed when empty: path
    ProfileKey,          // a key of an INI file (win.ini, mimeapps.list): file, section, key
    RegistryKey,         // a section of registry.ini: file, section
    MimePackage,         // a MIME type description installed through xdg-mime: its XML file
    DefaultApplication,  // the default program of a MIME type: mimeapps.list, type, entry
};

struct InstalledItem {
    ItemKind kind = ItemKind::File;
    std::vector<std::string> values;
};

class InstallList {
public:
    explicit InstallList(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // Appends an item; false when the list cannot be written.
    [[nodiscard]] bool add(ItemKind kind, const std::vector<std::string>& values) const;

    // Every item in the order it was added; lines that cannot be read are skipped.
    std::vector<InstalledItem> items() const;

private:
    std::string path_;
};

}  // namespace installer
