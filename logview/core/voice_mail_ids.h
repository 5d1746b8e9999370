// The voice-mail user numbers whose messages a workstation shows (win.ini "VoiceMailID").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace logview {

// The ";"-separated entries as five-character user numbers: each entry right-aligned into
// "00000" ("12" → "00012"). Entries that are empty or hold anything but digits are left
// out; an entry of more than five digits stays as it is.
std::vector<std::string> parseVoiceMailIds(std::string_view setting);

// Does the text begin with one of the user numbers?
bool beginsWithVoiceMailId(std::string_view text, const std::vector<std::string>& ids);

}  // namespace logview
