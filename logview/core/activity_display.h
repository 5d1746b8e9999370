// What the activity list shows for an entry of a call: an image and a text.
//
//   type  image  text
//   ?     0      file path (heard)          +  1  file path (recorded)
//   -     2      file path (deleted)        *  3  file path with ".tif" (fax document)
//   !     4      file path, or "CAPI:" + text for kind "!"
//   @ 5, & 6, > 8  the text                 %  7  a user event
//   §     9      "Wecker " + text           =  10 "../" + text + ".bak"
//   <     11     "Raumüberwachung/Mikrofon" $  12 "Konto: " + text
//
// A file path is "../" and the folder of the kind character, then the text in lower case
// and ".pcm": "#" Bretter, "$" intern/tv, "%" Hallo, "*" Brett_in, "@" Mail, any other
// kind the program directory itself.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logview/core/call_log_line.h"

namespace logview {

struct ActivityRow {
    int image = 0;
    std::string text;
    std::string entryText;  // the entry's own text, without type and kind
};

// The name of a voice-mail user, or nothing for a user without a name.
using UserNameLookup = std::function<std::optional<std::string>(std::string_view userNumber)>;

// The row of an entry; nothing for a type the list does not show.
std::optional<ActivityRow> activityRow(const ActivityEntry& entry, const UserNameLookup& userName);

// The row selected first: the first whose entry text begins with "rec" when the line holds
// "+@rec", else the first. Nothing for no rows.
std::optional<std::size_t> preferredActivityRow(const std::vector<ActivityRow>& rows,
                                                std::string_view line);

}  // namespace logview
