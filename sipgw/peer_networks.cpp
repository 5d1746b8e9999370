// Parsing and matching peer addresses and networks.
#include "sipgw/peer_networks.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>

#include "platform/profile_syntax.h"
#include "platform/socket_address.h"

namespace sipgw {

using platform::trimmed;

namespace {

constexpr int kIpv4Bits = 32;
constexpr int kIpv6Bits = 128;

// Tries dotted IPv4 first, then IPv6. An IPv4-mapped IPv6 address is moved into the first four
// bytes with the rest zeroed, so it equals the plain IPv4 form. A single address gets the full
// prefix length.
std::optional<PeerNetwork> parseAddress(const std::string& text) {
    PeerNetwork network;
    if (::inet_pton(AF_INET, text.c_str(), network.address.data()) == 1) {
        network.prefixBits = kIpv4Bits;
        return network;
    }
    if (::inet_pton(AF_INET6, text.c_str(), network.address.data()) != 1) {
        return std::nullopt;
    }
    if (platform::isIpv4Mapped(network.address)) {
        std::copy_n(network.address.begin() + platform::kIpv4MappedAddressOffset, 4,
                    network.address.begin());
        std::fill(network.address.begin() + 4, network.address.end(), 0);
        network.prefixBits = kIpv4Bits;
        return network;
    }
    network.ipv6 = true;
    network.prefixBits = kIpv6Bits;
    return network;
}

bool prefixMatches(const PeerNetwork& network, const PeerNetwork& address) {
    if (network.ipv6 != address.ipv6) {
        return false;
    }
    const int wholeBytes = network.prefixBits / 8;
    if (!std::equal(network.address.begin(), network.address.begin() + wholeBytes,
                    address.address.begin())) {
        return false;
    }
    const int restBits = network.prefixBits % 8;
    if (restBits == 0) {
        return true;
    }
    const auto mask = static_cast<std::uint8_t>(0xff << (8 - restBits));
    return (network.address[wholeBytes] & mask) == (address.address[wholeBytes] & mask);
}

}  // namespace

// Without a slash, the full-length prefix from parseAddress stays. The prefix must be decimal
// digits only, from 0 to 32 for IPv4 or 0 to 128 for IPv6; "/" alone fails through bits.empty().
// Host bits beyond the prefix are kept as written.
std::optional<PeerNetwork> parsePeerNetwork(std::string_view text) {
    text = trimmed(text);
    const std::size_t slash = text.find('/');
    std::optional<PeerNetwork> network = parseAddress(std::string(text.substr(0, slash)));
    if (!network || slash == std::string_view::npos) {
        return network;
    }
    const std::string_view bits = text.substr(slash + 1);
    int prefix = -1;
    const auto [end, error] = std::from_chars(bits.data(), bits.data() + bits.size(), prefix);
    const int most = network->ipv6 ? kIpv6Bits : kIpv4Bits;
    if (bits.empty() || error != std::errc() || end != bits.data() + bits.size() || prefix < 0 ||
        prefix > most) {
        return std::nullopt;
    }
    network->prefixBits = prefix;
    return network;
}

// Entries are collected apart, so networks changes only when every entry parses. Blank entries are
// skipped, and a blank list yields an empty vector.
bool parsePeerNetworks(std::string_view list, std::vector<PeerNetwork>& networks,
                       std::string& badEntry) {
    std::vector<PeerNetwork> parsed;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view entry = trimmed(list.substr(start, comma - start));
        start = comma + 1;
        if (entry.empty()) {
            continue;
        }
        const std::optional<PeerNetwork> network = parsePeerNetwork(entry);
        if (!network) {
            badEntry = std::string(entry);
            return false;
        }
        parsed.push_back(*network);
    }
    networks = std::move(parsed);
    return true;
}

// The source must be a single address; text with a '/' or a host name makes the result false, as
// does an empty network list.
bool anyNetworkHolds(const std::vector<PeerNetwork>& networks, std::string_view address) {
    const std::optional<PeerNetwork> source = parseAddress(std::string(trimmed(address)));
    return source && std::ranges::any_of(networks, [&](const PeerNetwork& network) {
               return prefixMatches(network, *source);
           });
}

}  // namespace sipgw
