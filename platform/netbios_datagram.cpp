// Encoding of a NetBIOS broadcast datagram.
#include "netbios_datagram.h"

namespace platform {
namespace {

void appendNumber16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void appendNumber32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    appendNumber16(out, static_cast<std::uint16_t>(value >> 16));
    appendNumber16(out, static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace

std::vector<std::uint8_t> encodeBroadcastDatagram(const DatagramHeader& header,
                                                  const NetbiosName& source,
                                                  const NetbiosName& destination,
                                                  std::span<const std::uint8_t> userData) {
    const std::size_t lengthAfterOffset = 2 * kEncodedNetbiosNameLength + userData.size();
    std::vector<std::uint8_t> datagram;
    datagram.reserve(kNetbiosDatagramHeaderLength + lengthAfterOffset);
    datagram.push_back(kBroadcastDatagramType);
    datagram.push_back(kFirstFragmentFromBNode);
    appendNumber16(datagram, header.datagramId);
    appendNumber32(datagram, header.sourceAddress);
    appendNumber16(datagram, header.sourcePort);
    appendNumber16(datagram, static_cast<std::uint16_t>(lengthAfterOffset));
    appendNumber16(datagram, 0);  // PACKET_OFFSET
    for (const NetbiosName& name : {source, destination}) {
        const EncodedNetbiosName encoded = encodeFirstLevelName(name);
        datagram.insert(datagram.end(), encoded.begin(), encoded.end());
    }
    datagram.insert(datagram.end(), userData.begin(), userData.end());
    return datagram;
}

}  // namespace platform
