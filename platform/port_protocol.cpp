// Encoding and decoding of port requests.
#include "port_protocol.h"

namespace platform {

PortRequestBytes encodePortRequest(const PortRequest& request) {
    return {static_cast<unsigned char>(request.access),
            static_cast<unsigned char>(request.port & 0xFF),
            static_cast<unsigned char>(request.port >> 8), request.value};
}

std::optional<PortRequest> decodePortRequest(const PortRequestBytes& bytes) {
    const auto access = static_cast<PortAccess>(bytes[0]);
    if (access != PortAccess::Read && access != PortAccess::Write) {
        return std::nullopt;
    }
    return PortRequest{access, static_cast<std::uint16_t>(bytes[1] | (bytes[2] << 8)), bytes[3]};
}

}  // namespace platform
