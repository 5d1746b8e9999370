// The number filter and the checks built on it.
#include "number_filter.h"

#include <algorithm>

namespace names {
namespace {

constexpr std::size_t kMaximumDialledLength = 30;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSeparator(char c) {
    return c == ' ' || c == '(' || c == ')' || c == '/' || c == '-';
}

}  // namespace

std::string filterNumber(std::string_view number) {
    std::string filtered;
    for (const char c : number) {
        if (isDigit(c) || c == '*' || c == '#' || (c == '+' && filtered.empty())) {
            filtered += c;
        }
    }
    return filtered;
}

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool isValidNumber(std::string_view number) {
    const bool onlyNumberCharacters = std::all_of(number.begin(), number.end(), [](char c) {
        return isDigit(c) || c == '*' || c == '#' || isSeparator(c);
    });
    const std::string filtered = filterNumber(number);
    return onlyNumberCharacters && !filtered.empty() && filtered.size() <= kMaximumDialledLength &&
           std::any_of(filtered.begin(), filtered.end(), isDigit);
}

}  // namespace names
