// Numbers out of SIP user parts.
#include "sipgw/sip_numbers.h"

namespace sipgw {

namespace {

constexpr std::size_t kLongestNumber = 32;
constexpr std::size_t kLongestExtension = 2;

bool isSeparator(char character) {
    return character == '-' || character == '.' || character == '(' || character == ')' ||
           character == ' ';
}

}  // namespace

PartyNumber numberOfUser(std::string_view user) {
    user = user.substr(0, user.find(';'));  // parameters such as phone-context
    PartyNumber number;
    const bool plus = !user.empty() && user.front() == '+';
    if (plus) {
        user.remove_prefix(1);
    }
    for (const char character : user) {
        if (character >= '0' && character <= '9') {
            number.digits.push_back(character);
        } else if (!isSeparator(character)) {
            return {};
        }
    }
    if (plus || number.digits.starts_with("00")) {
        number.kind = NumberKind::International;
        number.digits.erase(0, plus ? 0 : 2);
    } else if (number.digits.starts_with("0")) {
        number.kind = NumberKind::National;
        number.digits.erase(0, 1);
    }
    if (number.digits.empty() || number.digits.size() > kLongestNumber) {
        return {};
    }
    return number;
}

bool passesAsExtension(const PartyNumber& number) {
    // The line shows a national number with "0" before it, an international one with "00".
    const std::size_t prefix = number.kind == NumberKind::National        ? 1
                               : number.kind == NumberKind::International ? 2
                                                                          : 0;
    return !number.digits.empty() && prefix + number.digits.size() <= kLongestExtension;
}

std::string calledOwnNumber(std::string_view dialled, const std::vector<std::string>& ownNumbers) {
    const std::string digits = numberOfUser(dialled).digits;  // without any prefix
    for (const std::string& own : ownNumbers) {
        if (digits.size() >= own.size() && digits.ends_with(own)) {
            return own;
        }
    }
    return ownNumbers.empty() ? digits : ownNumbers.front();
}

}  // namespace sipgw
