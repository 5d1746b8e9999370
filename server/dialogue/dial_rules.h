// The rules for a target the caller completed by typing digits: link.ini in the program
// directory, with its sections "shortcut" (short numbers and prefix replacements),
// "verboten" (forbidden leading parts) and "erlaubt" (allowed leading parts with the
// length the number must have).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/profile_file.h"

namespace server {

// The number to dial for `target` (the target with the caller's digits in place of its
// '*'), `typed` being the digits the caller typed; nothing when the rules refuse it.
std::optional<std::string> checkDialRules(const platform::ProfileFile& linkFile,
                                          std::string_view target, std::string_view typed);

}  // namespace server
