// Shortcuts first, then the forbidden and the allowed leading parts.
#include "dial_rules.h"

#include <charconv>

#include "common/settings/settings_vocabulary.h"
#include "names/names_facade.h"

namespace server {
namespace {

std::optional<std::string> valueOf(const platform::ProfileFile& file, std::string_view section,
                                   std::string_view key) {
    const std::optional<std::string> value = file.lookup(section, key);
    if (!value || value->empty()) {
        return std::nullopt;
    }
    return value;
}

int leadingNumber(std::string_view text) {
    int number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

// A replacement of leading typed digits: "replacement,length". The target it makes is
// allowed without further checks when it has exactly that length; either way no shorter
// leading part is tried.
struct ShortcutResult {
    std::optional<std::string> allowed;
    std::string target;
};

ShortcutResult applyShortcuts(const platform::ProfileFile& file, const std::string& typed,
                              std::string target) {
    for (std::size_t length = typed.size(); length > 0; --length) {
        const std::optional<std::string> value =
            valueOf(file, settings::kLinkShortcutSection, typed.substr(0, length));
        const std::size_t comma = value ? value->find(',') : std::string::npos;
        if (comma == std::string::npos) {
            continue;  // no entry, or a plain short number: no replacement
        }
        target = names_facade::filterNumber(value->substr(0, comma) + typed.substr(length));
        const int wanted = leadingNumber(std::string_view(*value).substr(comma + 1));
        if (static_cast<int>(target.size()) == wanted) {
            return {target, target};
        }
        break;
    }
    return {std::nullopt, std::move(target)};
}

}  // namespace

std::optional<std::string> checkDialRules(const platform::ProfileFile& linkFile,
                                          std::string_view target, std::string_view typed) {
    const std::string filteredTyped = names_facade::filterNumber(std::string(typed));
    // A short number: the whole typed text is a key with a plain number as its value.
    if (const std::optional<std::string> shortNumber =
            valueOf(linkFile, settings::kLinkShortcutSection, filteredTyped);
        shortNumber && shortNumber->find(',') == std::string::npos) {
        return names_facade::filterNumber(*shortNumber);
    }
    const ShortcutResult shortcut = applyShortcuts(linkFile, filteredTyped, std::string(target));
    if (shortcut.allowed) {
        return shortcut.allowed;
    }
    const std::string& number = shortcut.target;
    for (std::size_t length = 1; length <= number.size(); ++length) {
        if (valueOf(linkFile, settings::kLinkForbiddenSection, number.substr(0, length))) {
            return std::nullopt;
        }
    }
    for (std::size_t length = number.size(); length > 0; --length) {
        const std::optional<std::string> allowedLength =
            linkFile.lookup(settings::kLinkAllowedSection, number.substr(0, length));
        if (allowedLength) {
            const int wanted = leadingNumber(*allowedLength);
            if (wanted != 0 && wanted == static_cast<int>(number.size())) {
                return number;
            }
            return std::nullopt;
        }
    }
    if (linkFile.readKeys(settings::kLinkAllowedSection).empty()) {
        return number;
    }
    return std::nullopt;
}

}  // namespace server
