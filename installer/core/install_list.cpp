// Writing and reading the list of installed items.
#include "install_list.h"

#include <array>

#include "platform/text_file.h"

namespace installer {
namespace {

// Each kind's name is the first field of its record, and items() maps names back through this same
// table. A kind missing here is written with an empty name and never read back.
constexpr std::array<std::pair<ItemKind, std::string_view>, 6> kKindNames{{
    {ItemKind::File, "file"},
    {ItemKind::Directory, "directory"},
    {ItemKind::ProfileKey, "profile-key"},
    {ItemKind::RegistryKey, "registry-key"},
    {ItemKind::MimePackage, "mime-package"},
    {ItemKind::DefaultApplication, "default-application"},
}};

std::string_view kindName(ItemKind kind) {
    for (const auto& [known, name] : kKindNames) {
        if (known == kind) {
            return name;
        }
    }
    return {};
}

// Always yields at least one field: "a", tab, tab, "b" gives a, empty, b, and a trailing tab gives
// an empty last field.
std::vector<std::string> splitTabs(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

}  // namespace

// Writes one record per call: the kind's name, then each value after a tab. A value holding a tab
// or line break would split the record, so nothing is written and false is returned.
bool InstallList::add(ItemKind kind, const std::vector<std::string>& values) const {
    std::string line(kindName(kind));
    for (const std::string& value : values) {
        if (value.find_first_of("\t\r\n") != std::string::npos) {
            return false;
        }
        line += '\t';
        line += value;
    }
    return platform::appendTextRecord(path_, line + "\n") == platform::WriteResult::Written;
}

// A missing list gives no items. Lines with an unknown kind, or with no value after it, are
// skipped.
std::vector<InstalledItem> InstallList::items() const {
    std::vector<InstalledItem> items;
    const auto bytes = platform::readFileBytes(path_);
    if (!bytes.has_value()) {
        return items;
    }
    for (const std::string_view line : platform::splitLines(*bytes)) {
        std::vector<std::string> fields = splitTabs(line);
        for (const auto& [kind, name] : kKindNames) {
            if (fields.front() == name && fields.size() > 1) {
                fields.erase(fields.begin());
                items.push_back({kind, std::move(fields)});
                break;
            }
        }
    }
    return items;
}

}  // namespace installer
