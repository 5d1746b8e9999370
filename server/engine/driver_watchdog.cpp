// The driver watchdog's start, heartbeat and stop on its control port.
#include "driver_watchdog.h"

#include <string_view>

#include "common/settings/korvex_settings.h"
#include "common/settings/settings_store.h"
#include "platform/directories.h"
#include "platform/simulated_ports.h"
#include "platform/watchdog_registers.h"

namespace server {
namespace {

using platform::watchdog_register::kHeartbeat;
using platform::watchdog_register::kHeartbeatDuringCalls;
using platform::watchdog_register::kRunningBit;
using platform::watchdog_register::kSignature;
using platform::watchdog_register::kStart;
using platform::watchdog_register::kStop;

// The driver is the daemon korvex here: the box names it and says what its absence costs.
constexpr std::string_view kMissingDriverTitle = "Schwerer Fehler";
constexpr std::string_view kMissingDriverText =
    "Watchdog-Dienst korvex nicht erreichbar, Keine Fernbedienung möglich!\n"
    " Programm beendet sich";

}  // namespace

std::uint16_t openDriverWatchdog(const platform::ProfileFile& settingsFile, ServerNotices& notices,
                                 MissingDriver missingDriver) {
    if (!settings::readSwitchSetting(settingsFile, settings::common::kWatchdog)) {
        return 0;
    }
    const std::uint16_t port =
        settings::readKorvexSettings(platform::ProfileFile(platform::systemIniPath())).port;
    if (platform::readPortByte(port) != kSignature) {
        if (missingDriver == MissingDriver::Report) {
            notices.showErrorBox(kMissingDriverTitle, kMissingDriverText);
        }
        return 0;
    }
    if ((platform::readPortByte(port + 1) & kRunningBit) != 0) {
        return 0;
    }
    platform::writePortByte(port + 1, kStart);
    return port;
}

void driverHeartbeat(std::uint16_t driverPort, int activeChannels) {
    if (driverPort != 0) {
        platform::writePortByte(driverPort + 1,
                                activeChannels > 0 ? kHeartbeatDuringCalls : kHeartbeat);
    }
}

void stopDriverWatchdog(std::uint16_t driverPort) {
    if (driverPort != 0) {
        platform::writePortByte(driverPort + 1, kStop);
    }
}

}  // namespace server
