// The voice server's side of the watchdog driver, reached through its two I/O ports (served
// by the daemon korvex):
//
//   open:  read IO_SIM: 42h ('B') is the driver's signature (without it, and when asked to,
//          the missing driver is reported in a box); read IO_SIM + 1: bit 0 set means
//          another program runs the watchdog, which the server then leaves alone; else
//          write 01h, which starts the driver's watchdog
//   tick:  write 83h while a call is active (the driver restarts after 40 s without
//          heartbeat), else 03h (restart after its BOOTDELAY)
//   stop:  write 00h, before the update program starts and when the server ends
#pragma once

#include <cstdint>

#include "platform/profile_file.h"
#include "server/front/server_notices.h"

namespace server {

// Whether a driver that does not answer with its signature is worth a box. The server's
// start does without the watchdog silently.
enum class MissingDriver { Ignore, Report };

// The driver's signature/key port (system.ini "KorVex"/"IO_SIM"), or 0 when the watchdog is
// not used: switched off ("Common"/"Watchdog" beginning with '0'), no driver signature, or
// run by another program. With MissingDriver::Report, no signature shows the box "Schwerer
// Fehler" through `notices`.
std::uint16_t openDriverWatchdog(const platform::ProfileFile& settingsFile, ServerNotices& notices,
                                 MissingDriver missingDriver);
// Nothing for port 0.
void driverHeartbeat(std::uint16_t driverPort, int activeChannels);
void stopDriverWatchdog(std::uint16_t driverPort);

}  // namespace server
