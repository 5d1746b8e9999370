// The modem lines of the PC's serial ports as the kernel's serial driver reports them in
// /proc/tty/driver/serial (readable by root), one line per port with its I/O base:
//
//   0: uart:16550A port:000003F8 irq:4 tx:0 rx:0 RTS|DTR
//
// Reading them there does not open the port, which would raise DTR by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Whether DTR of the port at this I/O base is on; nothing when no port has that base or the
// report cannot be read.
std::optional<bool> dataTerminalReadyAt(std::uint16_t ioBase);

// The same, from the text of the report.
std::optional<bool> dataTerminalReadyAt(std::string_view report, std::uint16_t ioBase);

}  // namespace platform
