// Keypad codes of time profile names and the lookups built on them.
#include "time_profile_shortcut.h"

#include "common/settings/settings_vocabulary.h"
#include "names/names_context.h"
#include "names/telbook_file.h"
#include "platform/case_fold.h"

namespace names {
namespace {

// Digit for each letter a … z in order, indexed by letter − 'a': 'u' is index 20 and gives '8'.
constexpr std::string_view kKeypad = "22233344455566677778889999";  // A … Z

// The keypad digit of the character starting at `text`, and how many bytes it takes.
std::pair<char, std::size_t> keypadDigit(std::string_view text) {
    // The caller passes only non-empty text. ASCII digits stand for themselves and take one byte.
    const char first = text.front();
    if (first >= '0' && first <= '9') {
        return {first, 1};
    }
    // Only the first byte is folded. An upper-case ASCII letter must come out lower-case to pass
    // the range check, so 'N' and 'n' both reach index 13, which is '6'.
    const std::string folded = platform::foldCase(text.substr(0, 1));
    if (folded[0] >= 'a' && folded[0] <= 'z') {
        return {kKeypad[static_cast<std::size_t>(folded[0] - 'a')], 1};
    }
    // The umlauts and ß take more than one byte in UTF-8, so they are matched as prefixes and
    // their whole length is returned for the caller to skip.
    for (const auto& [letter, digit] : {std::pair<std::string_view, char>{"ä", '2'},
                                        {"Ä", '2'},
                                        {"ö", '6'},
                                        {"Ö", '6'},
                                        {"ü", '8'},
                                        {"Ü", '8'},
                                        {"ß", '7'}}) {
        if (text.starts_with(letter)) {
            return {digit, letter.size()};
        }
    }
    // Anything else gives no digit and advances one byte, so an unlisted multi-byte character is
    // passed over byte by byte.
    return {'\0', 1};
}

}  // namespace

// Digits are collected until `digits` are found or the name runs out, and the rest is padded with
// '0'. "Büro" gives 2, then 8 for the two-byte ü, then 7, and stops; "Ab" gives "22", padded to
// "220". A `digits` of zero or below yields an empty string.
std::string shortcutCode(std::string_view name, int digits) {
    std::string code;
    while (!name.empty() && static_cast<int>(code.size()) < digits) {
        const auto [digit, length] = keypadDigit(name);
        if (digit != '\0') {
            code += digit;
        }
        // The min keeps remove_prefix inside the view when a matched length is longer than what is
        // left.
        name.remove_prefix(std::min(length, name.size()));
    }
    code.resize(static_cast<std::size_t>(std::max(digits, 0)), '0');
    return code;
}

std::string timeProfileByShortcut(std::string_view code) {
    // A code of the wrong length can match no profile, so the settings file is not read.
    if (code.size() != static_cast<std::size_t>(kShortcutDigits)) {
        return {};
    }
    const platform::ProfileFile settingsFile = namesContext().settings();
    // Profiles are tried in the order readKeys returns them; when two names share a code, the
    // first one wins.
    for (const std::string& profile : settingsFile.readKeys(settings::kTimeProfilesSection)) {
        if (shortcutCode(profile) == code) {
            return profile;
        }
    }
    return {};
}

std::optional<std::string> personalShortcutByTelephone(std::string_view number) {
    const TelbookFile::Match hasTelephone = withTelephone(std::string(number));
    const std::optional<TelbookRecord> entry =
        TelbookFile(namesContext().telbookPath()).find([&](const TelbookRecord& record) {
            // A record with the number but no code is passed over, so a later record with the same
            // number and a code is still found.
            return !record.timeProfileShortcut.empty() && hasTelephone(record);
        });
    if (!entry) {
        return std::nullopt;
    }
    return entry->timeProfileShortcut;
}

}  // namespace names
