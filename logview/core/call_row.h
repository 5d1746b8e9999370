// The texts of a call's row in the call list, with the names from the phone book.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "logview/core/call_log_line.h"
#include "names/phone_book.h"

namespace logview {

// "Datum", "Zeit", "Dauer", "Nummer", "Name", "MSN".
using CallRowTexts = std::array<std::string, 6>;

// The number "?" when the line has none; the name as the phone book knows the number
// ("? (name)" for a doubtful match, "?" for none); the own number replaced by its name
// when the phone book has one.
CallRowTexts callRowTexts(const CallLogLine& call, const names::PhoneBook& phoneBook,
                          std::string_view outsideLinePrefix);

// The name shown for a number: the phone book's name, "? (name)" or "?".
std::string shownName(std::string_view number, const names::PhoneBook& phoneBook,
                      std::string_view outsideLinePrefix);

}  // namespace logview
