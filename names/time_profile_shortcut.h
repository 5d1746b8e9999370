// Shortcut codes of time profiles and the personal time profiles of callers.
//
// Every time profile has a code of digits that a caller can type to switch to it. The code
// is not stored; it is computed from the profile's name with the letters of a telephone
// keypad, so that a caller can spell the name: the first letters and digits of the name
// give one digit each (A B C → 2, D E F → 3, … W X Y Z → 9, umlauts as their base letter,
// ß as S), everything else in the name is skipped, and a name with too few letters is
// filled up with '0'. "Urlaub" gives 875, "Nacht" 622, "Büro" 287, "Tag" 824.
//
// A phone-book entry may carry a personal time profile as such a code: when that entry
// calls in, the server uses the time profile whose code it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace names {

inline constexpr int kShortcutDigits = 3;

std::string shortcutCode(std::string_view name, int digits = kShortcutDigits);

// The time profile of telvanta.ini "Time-Profiles" whose code is `code`; empty when none.
std::string timeProfileByShortcut(std::string_view code);

// The personal time profile code of the phone-book entry with that telephone number, when
// the entry has one.
std::optional<std::string> personalShortcutByTelephone(std::string_view number);

}  // namespace names
