// Party number structures of CAPI messages: building them for outgoing calls, keeping a
// channel's copy of a received one, and turning them into the number the user knows.
//
// A CAPI structure is one length byte and its content. Called party number content: the
// type-of-number/numbering-plan octet 0x80, then the digits. Calling party number content:
// the type/plan octet, the presentation octet (0x80 allowed, 0xA0 restricted), the digits.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The names library's number filter, applied to every number from the network before it
// is shown, logged or compared.
using NumberFilter = std::function<std::string(std::string_view)>;

enum class Presentation { Allowed, Restricted };

// The structure bytes (length byte first); empty for an empty number, which stands for
// the empty structure.
std::vector<std::uint8_t> buildCalledNumber(std::string_view digits);
std::vector<std::uint8_t> buildCallingNumber(std::string_view digits, Presentation presentation);

// A channel's own copy of a received party number structure.
class PartyNumber {
public:
    // The empty structure.
    PartyNumber() = default;

    // Copies a received structure. `available` are the bytes from the structure's length
    // byte to the end of the message; a length that runs past them is cut there, so a
    // malformed message cannot make the copy read beyond it. A null structure is empty.
    static PartyNumber fromStructure(const std::uint8_t* structure, std::size_t available);
    static PartyNumber fromBytes(std::span<const std::uint8_t> structure);

    bool empty() const { return content_.empty(); }
    // The content without the length byte.
    std::span<const std::uint8_t> content() const { return content_; }

private:
    std::vector<std::uint8_t> content_;
};

// The number a call was made to: the dialled number of an outgoing call when there is
// one, else the digits of the called party number from its second content byte on,
// filtered; empty when there are none.
std::string calledNumberText(std::string_view dialledNumber, const PartyNumber& calledNumber,
                             const NumberFilter& filter);

// The caller's number as shown to the user: empty without digits; with the numbering plan
// ISDN/telephony an international number gets "00" and a national number "0" in front;
// then filtered.
std::string callerNumberText(const PartyNumber& callingNumber, const NumberFilter& filter);

}  // namespace server
