// Building, copying and reading party number structures.
#include "party_number.h"

#include <algorithm>

#include "capi_structure.h"

namespace server {
namespace {

constexpr std::uint8_t kUnknownTypeIsdnPlan = 0x80;
constexpr std::uint8_t kCallingTypeOctet = 0x00;
constexpr std::uint8_t kPresentationAllowed = 0x80;
constexpr std::uint8_t kPresentationRestricted = 0xA0;
constexpr std::uint8_t kTelephonyPlan = 0x01;
constexpr std::uint8_t kInternationalType = 0x11;  // type/plan octet without its top bit
constexpr std::uint8_t kNationalType = 0x21;

// The length byte counts the fixed octets plus the digits: one octet and "123" give 4, the octet,
// then '1', '2', '3'.
std::vector<std::uint8_t> structure(std::initializer_list<std::uint8_t> octets,
                                    std::string_view digits) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(1 + octets.size() + digits.size());
    bytes.push_back(static_cast<std::uint8_t>(octets.size() + digits.size()));
    for (const std::uint8_t octet : octets) {
        bytes.push_back(octet);
    }
    bytes.insert(bytes.end(), digits.begin(), digits.end());
    return bytes;
}

// Copies bytes to chars one for one, with no digit check, so any byte value reaches the filter.
std::string textOf(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

}  // namespace

std::vector<std::uint8_t> buildCalledNumber(std::string_view digits) {
    if (digits.empty()) {
        return {};
    }
    // Longer digit strings are cut to 253 characters instead of being refused.
    return structure({kUnknownTypeIsdnPlan}, digits.substr(0, 253));
}

std::vector<std::uint8_t> buildCallingNumber(std::string_view digits, Presentation presentation) {
    if (digits.empty()) {
        return {};
    }
    const std::uint8_t presentationOctet =
        presentation == Presentation::Restricted ? kPresentationRestricted : kPresentationAllowed;
    // A calling number has two fixed octets, so its limit is one less: 252 digits.
    return structure({kCallingTypeOctet, presentationOctet}, digits.substr(0, 252));
}

// The length byte is dropped and only the content is kept, cut to the message by structureContent.
// A null or empty input gives an empty number.
PartyNumber PartyNumber::fromStructure(const std::uint8_t* structure, std::size_t available) {
    const std::span<const std::uint8_t> content = structureContent(structure, available);
    PartyNumber number;
    number.content_.assign(content.begin(), content.end());
    return number;
}

PartyNumber PartyNumber::fromBytes(std::span<const std::uint8_t> structure) {
    return fromStructure(structure.data(), structure.size());
}

std::string calledNumberText(std::string_view dialledNumber, const PartyNumber& calledNumber,
                             const NumberFilter& filter) {
    if (!dialledNumber.empty()) {
        return std::string(dialledNumber);
    }
    // Content of only the type/plan octet, or none, carries no digits.
    if (calledNumber.content().size() <= 1) {
        return {};
    }
    // The digits start after the single type/plan octet.
    return filter(textOf(calledNumber.content().subspan(1)));
}

std::string callerNumberText(const PartyNumber& callingNumber, const NumberFilter& filter) {
    const std::span<const std::uint8_t> content = callingNumber.content();
    // At least one byte must follow the type/plan and presentation octets.
    if (content.size() <= 2) {
        return {};
    }
    // Bit 7 is masked off before comparing: content 0x91 0x80 '4' '9' gives 0x11, plan 1, so the
    // result is "0049".
    const std::uint8_t typeAndPlan = content[0] & 0x7F;
    std::string prefix;
    // Other plans and other types get no prefix; type/plan 0x01 gives the digits as received.
    if ((typeAndPlan & 0x0F) == kTelephonyPlan) {
        if (typeAndPlan == kInternationalType) {
            prefix = "00";
        } else if (typeAndPlan == kNationalType) {
            prefix = "0";
        }
    }
    return filter(prefix + textOf(content.subspan(2)));
}

}  // namespace server
