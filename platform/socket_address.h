// IP addresses of sockets: IPv4 in its IPv6 form (::ffff:a.b.c.d, as a dual-stack socket and
// the kernel's IPv6 tables show it) and an address as the text log lines and settings use.
#pragma once

#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

using Ipv6Bytes = std::array<std::uint8_t, 16>;

// Where the IPv4 address lies in its IPv6 form: ten zero bytes, two 0xff bytes, the address.
inline constexpr std::size_t kIpv4MappedMarkerOffset = 10;
inline constexpr std::size_t kIpv4MappedAddressOffset = 12;

// The IPv6 form of the IPv4 address in `ipv4Bytes` (four bytes, network order).
Ipv6Bytes ipv4Mapped(const void* ipv4Bytes);
// Whether `address` is the IPv6 form of an IPv4 address; its bytes from
// kIpv4MappedAddressOffset are then that address.
bool isIpv4Mapped(const Ipv6Bytes& address);

// "192.0.2.7" or "2001:db8::7"; empty for a socket address of another family.
std::string addressText(const sockaddr& address);
// "192.0.2.7:5060" or "[2001:db8::7]:5060"; empty for another family.
std::string endpointText(const sockaddr& address);

}  // namespace platform
