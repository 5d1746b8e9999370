// The driver watchdog's start, heartbeat and stop on its control port.
#include "driver_watchdog.h"

#include "common/settings/korvex_settings.h"
#include "common/settings/settings_store.h"
#include "platform/directories.h"
#include "platform/simulated_ports.h"

namespace server {
namespace {

constexpr std::uint8_t kSignature = 0x42;
constexpr std::uint8_t kRunningBit = 0x01;
constexpr std::uint8_t kStart = 0x01;
constexpr std::uint8_t kHeartbeat = 0x03;
constexpr std::uint8_t kHeartbeatDuringCalls = 0x83;
constexpr std::uint8_t kStop = 0x00;

}  // namespace

std::uint16_t openDriverWatchdog(const platform::ProfileFile& settingsFile) {
    if (settings::readSetting(settingsFile, settings::common::kWatchdog).starts_with('0')) {
        return 0;
    }
    const std::uint16_t port =
        settings::readKorvexSettings(platform::ProfileFile(platform::systemIniPath())).port;
    if (platform::readPortByte(port) != kSignature ||
        (platform::readPortByte(port + 1) & kRunningBit) != 0) {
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
