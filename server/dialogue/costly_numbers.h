// Numbers that cost the line's owner more than an ordinary call and that a caller must not
// choose by himself: international numbers, a carrier chosen by prefix (behind which any
// number, abroad too, can follow), and the German premium and special-service ranges.
//
//   "+", "00"     international
//   "010"         carrier selection (010xx, 0100yy)
//   "012"         innovative services
//   "0137", "0138" mass-call and televoting numbers
//   "018"         service numbers (0180), international virtual networks (0181), user groups
//   "019"         former premium (0190) and online-service numbers (0191 to 0194)
//   "0700"        personal numbers, forwarded anywhere at the caller's cost
//   "0900"        premium-rate numbers
//   "118"         directory enquiries, which connect onward
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace server {

// How many leading characters of `number` make it costly; nothing for an ordinary number.
// A number that begins with the outside-line prefix is judged by what follows the prefix
// (the count includes the prefix); any other number as it stands.
std::optional<std::size_t> costlyPrefixEnd(std::string_view number,
                                           std::string_view outsideLinePrefix);

}  // namespace server
