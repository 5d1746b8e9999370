// The watchdog driver's settings in system.ini, section "KorVex", as the daemon korvex and
// the voice server both read them.
#pragma once

#include <cstdint>

#include "platform/profile_file.h"

namespace settings {

struct KorvexSettings {
    std::uint16_t port = 0;       // signature/key port; the control port is port + 1
    std::uint32_t bootDelay = 0;  // seconds without a heartbeat before the restart
    std::uint16_t dtrPort = 0;    // I/O base of a serial port to watch; below 256: none
};

// The settings, each missing one by its default. A value that is not a number of its kind
// (hexadecimal ports, decimal seconds) counts as missing: a typing error must not move the
// ports or shorten the restart delay to nothing. "WATCHDTR" may name any register of the
// serial port (its modem control register 3FC for COM1, say): the base is that address with
// the low three bits cleared.
KorvexSettings readKorvexSettings(const platform::ProfileFile& systemIni);

}  // namespace settings
