// The restart when the heartbeat stays away, as a hardware reset would do it: DTR and RTS of
// COM1 to COM4 dropped (a modem or an external watchdog on them sees the computer go), the
// file systems synced, and the processor restarted at once with reboot(2), without asking
// any program. TELVANTA_RESTART_COMMAND, when set, names a program that replaces all of
// this (tests, or an installation with its own way to restart).
#pragma once

namespace korvex {

// Returns only when the restart did not happen (a replaced command, or a refused reboot,
// which is logged).
void resetComputer();

}  // namespace korvex
