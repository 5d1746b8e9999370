// What the selection dialog "Neue Zuweisung auswählen" offers: the keys of a settings
// section, or the voice-mail users. An entry may hold a tab; the part before it is what
// is chosen, the part after it explains the entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace config {

// The keys of the section without those that contain "_del" or "_name"; for "Bretter"
// each board number, a tab and the board's name. "Standard" alone when the section has no
// keys.
std::vector<std::string> sectionEntries(const platform::ProfileFile& file,
                                        std::string_view section);

// Every voice-mail user of the phone book file: the user number, a tab and the name.
std::vector<std::string> voiceMailUserEntries(const std::string& telbookPath);

// The part of an entry before its first tab.
std::string_view chosenPart(std::string_view entry);

}  // namespace config
