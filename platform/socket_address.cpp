// IPv4-mapped IPv6 addresses and socket addresses as text.
#include "platform/socket_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>

namespace platform {

Ipv6Bytes ipv4Mapped(const void* ipv4Bytes) {
    Ipv6Bytes address{};
    address[kIpv4MappedMarkerOffset] = 0xff;
    address[kIpv4MappedMarkerOffset + 1] = 0xff;
    std::memcpy(address.data() + kIpv4MappedAddressOffset, ipv4Bytes, 4);
    return address;
}

bool isIpv4Mapped(const Ipv6Bytes& address) {
    const auto marker = address.begin() + kIpv4MappedMarkerOffset;
    return std::all_of(address.begin(), marker, [](std::uint8_t byte) { return byte == 0; }) &&
           marker[0] == 0xff && marker[1] == 0xff;
}

std::string addressText(const sockaddr& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.sa_family == AF_INET) {
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
        return ::inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof text) != nullptr ? text : "";
    }
    if (address.sa_family == AF_INET6) {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
        return ::inet_ntop(AF_INET6, &ipv6.sin6_addr, text, sizeof text) != nullptr ? text : "";
    }
    return {};
}

std::string endpointText(const sockaddr& address) {
    if (address.sa_family == AF_INET) {
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
        return addressText(address) + ":" + std::to_string(ntohs(ipv4.sin_port));
    }
    if (address.sa_family == AF_INET6) {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
        return "[" + addressText(address) + "]:" + std::to_string(ntohs(ipv6.sin6_port));
    }
    return {};
}

}  // namespace platform
