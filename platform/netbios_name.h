// NetBIOS names as NetBIOS over TCP/IP carries them (RFC 1001 section 14.1, RFC 1002
// section 4.1).
//
// A NetBIOS name is 16 bytes: up to 15 characters padded with blanks and a suffix byte
// that tells the service (0x00 for the workstation's own and its workgroup's name). On the
// wire each byte becomes two letters, 'A' plus its upper and its lower half-byte, behind a
// length byte of 32 and followed by the empty scope (a 0 byte): 34 bytes per name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr std::size_t kNetbiosNameLength = 16;
inline constexpr std::size_t kEncodedNetbiosNameLength = 34;

using NetbiosName = std::array<char, kNetbiosNameLength>;
using EncodedNetbiosName = std::array<std::uint8_t, kEncodedNetbiosNameLength>;

// The suffix of a workstation's name and of its workgroup.
inline constexpr std::uint8_t kWorkstationSuffix = 0x00;

// The name as the name table keeps it: the text in ASCII capitals, cut to 15 characters and
// padded with blanks, and the suffix as the 16th byte.
NetbiosName netbiosName(std::string_view text, std::uint8_t suffix);

// "*" followed by 15 blanks: the name a broadcast datagram is addressed to.
NetbiosName broadcastNetbiosName();

// The first-level encoding of a name with the empty scope.
EncodedNetbiosName encodeFirstLevelName(const NetbiosName& name);

}  // namespace platform
