// The NetBIOS interface the LAN call notification uses: three commands on a LAN adapter
// number, each answering with a NetBIOS return code.
//
//   enumerate adapters       the adapter numbers there are
//   adapter status           the adapter's name table
//   send broadcast datagram  user data to every station, from a name of the name table
//
// NetbiosOverTcpIp (netbios_over_tcp_ip.h) answers them on Linux; tests put a recording
// stand-in in its place.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/netbios_name.h"

namespace platform {

// NetBIOS return codes (the values NetBIOS gives them).
enum class NetbiosResult : std::uint8_t {
    Ok = 0x00,
    BufferLength = 0x01,       // more user data than a datagram carries
    InvalidNameNumber = 0x13,  // no name of that number in the name table
    InvalidAdapter = 0x23,     // no adapter of that number
    SystemError = 0x40,        // the network refused the command
};

// Flags of a name table entry.
inline constexpr std::uint8_t kGroupNameFlag = 0x80;
inline constexpr std::uint8_t kRegisteredNameFlag = 0x04;

struct NetbiosNameEntry {
    NetbiosName name{};
    std::uint8_t number = 0;  // the name number the datagram commands take; 1 and up
    std::uint8_t flags = 0;
};

class Netbios {
public:
    virtual ~Netbios() = default;

    // The adapter numbers, written only on success.
    virtual NetbiosResult enumerateAdapters(std::vector<int>& adapters) = 0;
    // The adapter's name table in its order, written only on success.
    virtual NetbiosResult adapterStatus(int adapter, std::vector<NetbiosNameEntry>& names) = 0;
    // Broadcasts user data on the adapter, sent under the name with that number.
    virtual NetbiosResult sendBroadcastDatagram(int adapter, std::uint8_t nameNumber,
                                                std::span<const std::uint8_t> userData) = 0;
};

}  // namespace platform
