// The ShowMSN filter: which called numbers are announced on this computer.
#pragma once

#include <cstddef>
#include <string_view>

namespace settings {

// The filter reads at most this many characters of the list, and each entry counts with
// at most this many characters.
inline constexpr std::size_t kShowMsnListLimit = 929;
inline constexpr std::size_t kShowMsnEntryLimit = 29;

// Is a call to `number` announced under the ShowMSN list (win.ini [Telvanta] "ShowMSN",
// read by the caller)? An empty list accepts every number. Otherwise the list holds entries
// separated by ';'; the number is accepted when it begins with one of them, compared in
// capitals. Empty entries match nothing.
bool showMsnAccepts(std::string_view list, std::string_view number);

}  // namespace settings
