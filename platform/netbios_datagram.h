// The NetBIOS datagram service's BROADCAST DATAGRAM (RFC 1002 section 4.4.1), sent whole
// in one UDP datagram to port 138.
//
//   offset  bytes  field
//        0      1  MSG_TYPE       0x12, broadcast datagram
//        1      1  FLAGS          0x02: first fragment, no more, sent by a B node
//        2      2  DGM_ID         a number of the sender's choosing
//        4      4  SOURCE_IP      the sending adapter's address
//        8      2  SOURCE_PORT    138
//       10      2  DGM_LENGTH     bytes after PACKET_OFFSET: both names and the user data
//       12      2  PACKET_OFFSET  0, the datagram is not fragmented
//       14     34  SOURCE_NAME    first-level encoded (netbios_name.h)
//       48     34  DESTINATION_NAME
//       82      n  USER_DATA      at most 512 bytes
// Numbers are in network byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/netbios_name.h"

namespace platform {

inline constexpr std::uint16_t kNetbiosDatagramPort = 138;
inline constexpr std::uint8_t kBroadcastDatagramType = 0x12;
inline constexpr std::uint8_t kFirstFragmentFromBNode = 0x02;
inline constexpr std::size_t kNetbiosDatagramHeaderLength = 14;
// The most user data one NetBIOS datagram carries.
inline constexpr std::size_t kMaximumDatagramUserData = 512;

struct DatagramHeader {
    std::uint16_t datagramId = 0;
    std::uint32_t sourceAddress = 0;  // IPv4 address, host byte order
    std::uint16_t sourcePort = kNetbiosDatagramPort;
};

// The whole datagram. The caller keeps the user data within kMaximumDatagramUserData.
std::vector<std::uint8_t> encodeBroadcastDatagram(const DatagramHeader& header,
                                                  const NetbiosName& source,
                                                  const NetbiosName& destination,
                                                  std::span<const std::uint8_t> userData);

}  // namespace platform
