// KorvexCore: the watchdog driver's two ports and its one-second time-out, free of sockets,
// clocks and devices, so that the daemon's loop and the tests drive it second by second.
//
//   port        read                              write v
//   IO_SIM      42h ('B', the signature)          types scan code v
//   IO_SIM + 1  the last v AND 3, with bit 3 set  heartbeat: count = 0; v AND 3 = 01 starts
//               while DTR of WATCHDTR is off      the time-out unless one is pending
//
//   time-out, every second while bit 0 of the last v is set: count + 1; at 10 the Enter key;
//   at 11 or later, once past the limit (40 s with bit 7 of v, else BOOTDELAY), the restart.
//   With bit 0 clear the time-out is not scheduled again: the watchdog sleeps.
//
// Bit 4 (put a full-screen DOS box back into a window with Alt+Enter) has nothing to act on
// here: no program takes the screen from the desktop that way, so the bit is only kept.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "common/settings/korvex_settings.h"
#include "driver/key_sink.h"

namespace korvex {

struct KorvexActions {
    KeySink& keys;
    // Whether DTR of the serial port at this I/O base is on; nothing when that is unknown.
    std::function<std::optional<bool>(std::uint16_t ioBase)> dataTerminalReady;
    std::function<void()> restartComputer;
};

class KorvexCore {
public:
    // What a port nobody owns reads, as on an empty PC bus.
    static constexpr std::uint8_t kEmptyPort = 0xFF;
    static constexpr std::uint32_t kEnterAfterSeconds = 10;
    static constexpr std::uint32_t kShortLimitSeconds = 40;

    KorvexCore(const settings::KorvexSettings& settings, KorvexActions actions);

    std::uint8_t readPort(std::uint16_t port) const;
    void writePort(std::uint16_t port, std::uint8_t value);

    // The one-second time-out is scheduled; the loop calls timeoutElapsed a second later.
    bool timeoutPending() const { return timeoutPending_; }
    void timeoutElapsed();

    std::uint8_t controlByte() const { return controlByte_; }
    std::uint32_t heartbeatCount() const { return heartbeatCount_; }

private:
    std::uint16_t controlPort() const { return settings_.port + 1; }
    std::uint8_t controlPortValue() const;
    void writeControl(std::uint8_t value);
    std::uint32_t restartLimit() const;
    void restart();

    settings::KorvexSettings settings_;
    KorvexActions actions_;
    std::uint8_t controlByte_ = 0;
    std::uint32_t heartbeatCount_ = 0;
    bool timeoutPending_ = false;
};

}  // namespace korvex
