// The activity list of a call: entries of two code characters, a name and ",", recording
// what the caller heard and did. It never grows beyond 26000 characters; an entry that
// would exceed that is dropped.
#pragma once

#include <string>
#include <string_view>

namespace server {

inline constexpr std::size_t kActivityListLimit = 26000;

// Appends code1, code2, text and ","; false when the entry did not fit.
bool addActivity(std::string& activityList, char code1, char code2, std::string_view text);

}  // namespace server
