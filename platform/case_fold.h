// Case-insensitive comparison of names (settings sections and keys, file names).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Folds ASCII letters and the Latin-1 letters of UTF-8 text (Ä, Ö, Ü, É, …) to lower case.
// Every other byte stays as it is, so the result has the input's length.
std::string foldCase(std::string_view text);

// The opposite: ASCII and Latin-1 letters in capitals (ä → Ä); letters whose capital lies
// outside Latin-1 (ß, ÿ) stay. The result has the input's length.
std::string upperCase(std::string_view text);

bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace platform
