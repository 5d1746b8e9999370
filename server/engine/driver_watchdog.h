// The voice server's side of the watchdog driver, reached through its two I/O ports (served
// by the daemon korvex):
//
//   open:  read IO_SIM: 42h ('B') is the driver's signature; read IO_SIM + 1: bit 0 set means
//          another program runs the watchdog, which the server then leaves alone; else
//          write 01h, which starts the driver's watchdog
//   tick:  write 83h while a call is active (the driver restarts after 40 s without
//          heartbeat), else 03h (restart after its BOOTDELAY)
//   stop:  write 00h, before the update program starts and when the server ends
#pragma once

#include <cstdint>

#include "platform/profile_file.h"

namespace server {

// The driver's signature/key port (system.ini "KorVex"/"IO_SIM"), or 0 when the watchdog is
// not used: switched off ("Common"/"Watchdog" beginning with '0'), no driver signature, or
// run by another program.
std::uint16_t openDriverWatchdog(const platform::ProfileFile& settingsFile);
// Nothing for port 0.
void driverHeartbeat(std::uint16_t driverPort, int activeChannels);
void stopDriverWatchdog(std::uint16_t driverPort);

}  // namespace server
