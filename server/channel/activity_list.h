// The activity list of a call: entries of two code characters, a name and ",", recording
// what the caller heard and did. It is UTF-8 text like the logs it goes into, so a code
// such as "§_" is the character '§' there. It never grows beyond 26000 characters
// (characters, not bytes); an entry that would exceed that is dropped.
#pragma once

#include <string>
#include <string_view>

namespace server {

inline constexpr std::size_t kActivityListLimit = 26000;  // characters

// Appends the code (two characters, UTF-8: "?_", "%_", "§_"), the text and ","; false
// when the entry did not fit.
bool addActivity(std::string& activityList, std::string_view code, std::string_view text);

}  // namespace server
