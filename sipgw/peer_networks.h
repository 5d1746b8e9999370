// The SIP peers the gateway takes requests from: IP addresses and networks (CIDR), IPv4 or
// IPv6, as the settings name them and as a request's source is matched against them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sipgw {

struct PeerNetwork {
    bool ipv6 = false;
    std::array<std::uint8_t, 16> address{};  // IPv4 in the first four bytes
    int prefixBits = 0;

    bool operator==(const PeerNetwork&) const = default;
};

// "192.0.2.7", "192.0.2.0/24", "2001:db8::1", "2001:db8::/32"; an IPv4 address written as
// IPv6 (::ffff:192.0.2.7) counts as IPv4. Nothing for anything else, host names included.
std::optional<PeerNetwork> parsePeerNetwork(std::string_view text);

// A comma-separated list; false and the first entry that is none when one is not.
bool parsePeerNetworks(std::string_view list, std::vector<PeerNetwork>& networks,
                       std::string& badEntry);

// True when the address (as parsePeerNetwork reads a single address) lies in one of the
// networks.
bool anyNetworkHolds(const std::vector<PeerNetwork>& networks, std::string_view address);

}  // namespace sipgw
