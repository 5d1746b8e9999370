// The rules for a target the caller completed by typing digits: link.ini in the program
// directory, with its sections "shortcut" (short numbers and prefix replacements),
// "verboten" (forbidden leading parts), "erlaubt" (allowed leading parts with the length
// the number must have) and "freigeschaltet" (leading parts of costly numbers that callers
// may dial). Without link.ini a caller chooses no number at all; a costly number (see
// costly_numbers.h) is dialled only when link.ini names its costly prefix in full: in a
// short number or replacement of "shortcut", in the deciding key of "erlaubt" or in a key
// of "freigeschaltet".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/profile_file.h"

namespace server {

enum class DialRefusal {
    NoRules,       // there is no readable link.ini
    ByRules,       // link.ini forbids the number or does not allow it
    CostlyNumber,  // international, carrier selection, premium or special service
};

struct DialDecision {
    std::string number;  // the number to dial, or the one refused
    std::optional<DialRefusal> refusal;
};

// link.ini of the program directory; nothing when it is missing or cannot be read.
std::optional<platform::ProfileFile> openLinkFile(const std::string& programDirectory);

// The decision for the owner's `fixedPart` (the target up to its '*') completed by the
// caller's `typed` digits. `outsideLinePrefix` is the line's prefix for outside calls.
DialDecision checkDialRules(const std::optional<platform::ProfileFile>& linkFile,
                            std::string_view fixedPart, std::string_view typed,
                            std::string_view outsideLinePrefix);

// The decision for the notification number a logged-in user types for himself: as a
// completed target when link.ini exists; without link.ini his own telephone is trusted
// unless it is a costly number.
DialDecision checkNotificationNumber(const std::optional<platform::ProfileFile>& linkFile,
                                     std::string_view typed, std::string_view outsideLinePrefix);

// The reason of a refusal as the call's activity list names it.
std::string_view dialRefusalText(DialRefusal refusal);

// The activity entry's text of a refused number: "NUMBER: gesperrt (REASON)".
std::string dialRefusalEntry(const DialDecision& decision);

}  // namespace server
