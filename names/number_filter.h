// The number filter: telephone numbers reduced to the characters a number may hold.
//
// Numbers reach the system from the network, from users and from files. Before a number is
// shown, logged, compared, stored or put into a command line it passes this filter: blanks
// and the separators "()/-" are removed, and of the rest only digits, '*', '#' and a '+'
// at the very beginning are kept. Every other character is dropped, so a filtered number
// can never carry a quote, a blank or a path separator.
#pragma once

#include <string>
#include <string_view>

namespace names {

std::string filterNumber(std::string_view number);

// Does the text consist of digits only (and is it not empty)?
bool isDigits(std::string_view text);

// A number the server can dial: written only with number characters and the separators,
// and after filtering 1 to 30 characters of digits, '*' and '#' with at least one digit.
bool isValidNumber(std::string_view number);

}  // namespace names
