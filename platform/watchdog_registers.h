// The two I/O ports of the watchdog driver, as the server writes them and the daemon korvex
// answers them: the first port reads the driver's signature, the second is the control port.
#pragma once

#include <cstdint>

namespace platform::watchdog_register {

inline constexpr std::uint8_t kSignature = 0x42;

// Control port bits.
inline constexpr std::uint8_t kRunningBit = 0x01;    // the watchdog is started
inline constexpr std::uint8_t kHeartbeatBit = 0x02;  // set with every heartbeat
inline constexpr std::uint8_t kStartMask = kRunningBit | kHeartbeatBit;
inline constexpr std::uint8_t kDtrOffBit = 0x08;
inline constexpr std::uint8_t kShortLimitBit = 0x80;  // calls are active: the shorter limit

// Control port values the server writes.
inline constexpr std::uint8_t kStart = kRunningBit;
inline constexpr std::uint8_t kHeartbeat = kRunningBit | kHeartbeatBit;
inline constexpr std::uint8_t kHeartbeatDuringCalls = kHeartbeat | kShortLimitBit;
inline constexpr std::uint8_t kStop = 0x00;

}  // namespace platform::watchdog_register
