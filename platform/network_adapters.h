// The computer's IPv4 network interfaces as LAN adapters, numbered by their place in the
// list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct NetworkAdapter {
    std::string interfaceName;
    std::uint32_t address = 0;           // host byte order
    std::uint32_t broadcastAddress = 0;  // host byte order
};

// The IPv4 interfaces that are up and can broadcast, in the system's order, and after
// them the loopback interface, whose broadcast reaches only this computer. So adapter 0
// is the first LAN, and a computer without one still has an adapter. Interfaces that can
// reach only one peer (point to point) cannot broadcast and are left out.
std::vector<NetworkAdapter> networkAdapters();

}  // namespace platform
