// Shortcuts first, then the forbidden and the allowed leading parts, then the costly
// prefixes.
#include "dial_rules.h"

#include <algorithm>
#include <charconv>

#include "common/settings/settings_vocabulary.h"
#include "names/names_facade.h"
#include "platform/text_file.h"
#include "server/dialogue/costly_numbers.h"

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

// What link.ini made of the number: whether it allows it, and how many leading characters
// of it link.ini itself names (a costly prefix among them counts as allowed by name).
struct RulesOutcome {
    std::string number;
    bool allowed = false;
    std::size_t namedLength = 0;
};

// A replacement of leading typed digits: "replacement,length". The number it makes is
// allowed without further checks when it has exactly that length; either way no shorter
// leading part is tried.
struct Replacement {
    std::string number;
    std::size_t replacementLength = 0;
    bool ofTheWantedLength = false;
};

std::optional<Replacement> replaceLeadingDigits(const platform::ProfileFile& file,
                                                const std::string& typed) {
    for (std::size_t length = typed.size(); length > 0; --length) {
        const std::optional<std::string> value =
            valueOf(file, settings::kLinkShortcutSection, typed.substr(0, length));
        const std::size_t comma = value ? value->find(',') : std::string::npos;
        if (comma == std::string::npos) {
            continue;  // no entry, or a plain short number: no replacement
        }
        const std::string replacement = value->substr(0, comma);
        std::string number = names_facade::filterNumber(replacement + typed.substr(length));
        const int wanted = leadingNumber(std::string_view(*value).substr(comma + 1));
        const bool ofTheWantedLength = static_cast<int>(number.size()) == wanted;
        return Replacement{std::move(number), names_facade::filterNumber(replacement).size(),
                           ofTheWantedLength};
    }
    return std::nullopt;
}

RulesOutcome judgeByLists(const platform::ProfileFile& file, std::string number,
                          std::size_t namedLength) {
    for (std::size_t length = 1; length <= number.size(); ++length) {
        if (valueOf(file, settings::kLinkForbiddenSection, number.substr(0, length))) {
            return {std::move(number), false, namedLength};
        }
    }
    for (std::size_t length = number.size(); length > 0; --length) {
        const std::optional<std::string> allowedLength =
            file.lookup(settings::kLinkAllowedSection, number.substr(0, length));
        if (allowedLength) {
            const int wanted = leadingNumber(*allowedLength);
            const bool allowed = wanted != 0 && wanted == static_cast<int>(number.size());
            return {std::move(number), allowed, std::max(namedLength, length)};
        }
    }
    const bool allowed = file.readKeys(settings::kLinkAllowedSection).empty();
    return {std::move(number), allowed, namedLength};
}

RulesOutcome judgeByRules(const platform::ProfileFile& file, std::string_view fixedPart,
                          const std::string& typed) {
    // A short number: the whole typed text is a key with a plain number as its value.
    if (const std::optional<std::string> shortNumber =
            valueOf(file, settings::kLinkShortcutSection, typed);
        shortNumber && shortNumber->find(',') == std::string::npos) {
        std::string number = names_facade::filterNumber(*shortNumber);
        const std::size_t namedLength = number.size();
        return {std::move(number), true, namedLength};
    }
    if (std::optional<Replacement> replacement = replaceLeadingDigits(file, typed)) {
        if (replacement->ofTheWantedLength) {
            return {std::move(replacement->number), true, replacement->replacementLength};
        }
        return judgeByLists(file, std::move(replacement->number), replacement->replacementLength);
    }
    return judgeByLists(file, names_facade::filterNumber(fixedPart) + typed, 0);
}

// The longest leading part of the number that "freigeschaltet" clears.
std::size_t clearedLength(const platform::ProfileFile& file, std::string_view number) {
    for (std::size_t length = number.size(); length > 0; --length) {
        if (valueOf(file, settings::kLinkClearedSection, number.substr(0, length))) {
            return length;
        }
    }
    return 0;
}

}  // namespace

std::optional<platform::ProfileFile> openLinkFile(const std::string& programDirectory) {
    const std::string path = programDirectory + std::string(settings::kLinkFileName);
    if (!platform::readFileBytes(path)) {
        return std::nullopt;
    }
    return platform::ProfileFile(path);
}

DialDecision checkDialRules(const std::optional<platform::ProfileFile>& linkFile,
                            std::string_view fixedPart, std::string_view typed,
                            std::string_view outsideLinePrefix) {
    const std::string filteredTyped = names_facade::filterNumber(typed);
    if (!linkFile) {
        return {names_facade::filterNumber(fixedPart) + filteredTyped, DialRefusal::NoRules};
    }
    RulesOutcome outcome = judgeByRules(*linkFile, fixedPart, filteredTyped);
    if (!outcome.allowed) {
        return {std::move(outcome.number), DialRefusal::ByRules};
    }
    const std::optional<std::size_t> costlyEnd =
        costlyPrefixEnd(outcome.number, names_facade::filterNumber(outsideLinePrefix));
    const std::size_t namedLength =
        std::max(outcome.namedLength, clearedLength(*linkFile, outcome.number));
    if (costlyEnd && *costlyEnd > namedLength) {
        return {std::move(outcome.number), DialRefusal::CostlyNumber};
    }
    return {std::move(outcome.number), std::nullopt};
}

DialDecision checkNotificationNumber(const std::optional<platform::ProfileFile>& linkFile,
                                     std::string_view typed, std::string_view outsideLinePrefix) {
    if (linkFile) {
        return checkDialRules(linkFile, "", typed, outsideLinePrefix);
    }
    std::string number = names_facade::filterNumber(typed);
    if (costlyPrefixEnd(number, names_facade::filterNumber(outsideLinePrefix))) {
        return {std::move(number), DialRefusal::CostlyNumber};
    }
    return {std::move(number), std::nullopt};
}

std::string_view dialRefusalText(DialRefusal refusal) {
    switch (refusal) {
        case DialRefusal::NoRules:
            return "keine link.ini";
        case DialRefusal::ByRules:
            return "link.ini";
        case DialRefusal::CostlyNumber:
            return "Auslands- oder Sondernummer";
    }
    return {};
}

std::string dialRefusalEntry(const DialDecision& decision) {
    return decision.number + ": gesperrt (" +
           std::string(decision.refusal ? dialRefusalText(*decision.refusal) : "") + ")";
}

}  // namespace server
