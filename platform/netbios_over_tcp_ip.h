// NetBIOS over TCP/IP (RFC 1001, RFC 1002) as far as the LAN call notification needs it.
//
//   enumerate adapters       the network interfaces (network_adapters.h)
//   adapter status           the host name as unique name and the workgroup as group name
//                            (netbios_name_table.h), the same on every adapter
//   send broadcast datagram  a BROADCAST DATAGRAM (netbios_datagram.h) to the adapter's
//                            broadcast address, UDP port 138, from the adapter's address
//
// The names are not defended on the network: the datagrams only need a sender's name.
// TELVANTA_NETBIOS_TARGET ("127.0.0.1:PORT") sends every datagram to that loopback address
// instead, for tests; any other value there makes every send fail, so that a test never
// broadcasts on a real network by mistake.
#pragma once

#include <cstdint>

#include "platform/netbios.h"

namespace platform {

class NetbiosOverTcpIp final : public Netbios {
public:
    NetbiosResult enumerateAdapters(std::vector<int>& adapters) override;
    NetbiosResult adapterStatus(int adapter, std::vector<NetbiosNameEntry>& names) override;
    NetbiosResult sendBroadcastDatagram(int adapter, std::uint8_t nameNumber,
                                        std::span<const std::uint8_t> userData) override;

private:
    std::uint16_t nextDatagramId_ = 1;
};

}  // namespace platform
