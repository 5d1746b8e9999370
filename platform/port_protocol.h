// The wire format between the watchdog daemon and its clients: one request of four bytes
// per port access, answered with one byte.
//
//   request: access ('R' read, 'W' write), port low byte, port high byte, value (0 on a read)
//   answer:  the byte read, or the byte written as its acknowledgement
//
// A client waits for the answer of a write too, so that two writes reach the ports in the
// order they were made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

enum class PortAccess : char { Read = 'R', Write = 'W' };

struct PortRequest {
    PortAccess access = PortAccess::Read;
    std::uint16_t port = 0;
    std::uint8_t value = 0;

    bool operator==(const PortRequest&) const = default;
};

inline constexpr std::size_t kPortRequestSize = 4;
using PortRequestBytes = std::array<unsigned char, kPortRequestSize>;

PortRequestBytes encodePortRequest(const PortRequest& request);
// Nothing when the first byte names no access.
std::optional<PortRequest> decodePortRequest(const PortRequestBytes& bytes);

}  // namespace platform
