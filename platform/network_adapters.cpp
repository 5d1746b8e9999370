// IPv4 interfaces from getifaddrs(3).
#include "network_adapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform {
namespace {

std::uint32_t ipv4Address(const sockaddr* address) {
    return ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
}

}  // namespace

std::vector<NetworkAdapter> networkAdapters() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return {};
    }
    std::vector<NetworkAdapter> lans;
    std::vector<NetworkAdapter> loopbacks;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0) {
            continue;
        }
        NetworkAdapter adapter{entry->ifa_name, ipv4Address(entry->ifa_addr), 0};
        if ((entry->ifa_flags & IFF_LOOPBACK) != 0 && entry->ifa_netmask != nullptr) {
            adapter.broadcastAddress = adapter.address | ~ipv4Address(entry->ifa_netmask);
            loopbacks.push_back(adapter);
        } else if ((entry->ifa_flags & IFF_BROADCAST) != 0 && entry->ifa_broadaddr != nullptr) {
            adapter.broadcastAddress = ipv4Address(entry->ifa_broadaddr);
            lans.push_back(adapter);
        }
    }
    freeifaddrs(interfaces);
    lans.insert(lans.end(), loopbacks.begin(), loopbacks.end());
    return lans;
}

}  // namespace platform
