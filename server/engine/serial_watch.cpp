// Opening the serial watch and its heartbeat.
#include "serial_watch.h"

#include <optional>
#include <string>

#include "common/settings/settings_store.h"

namespace server {
namespace {

constexpr std::size_t kHeartbeatBytes = 1500;
constexpr char kHeartbeatByte = 0x55;
constexpr std::size_t kFullQueue = 1024;

}  // namespace

std::unique_ptr<platform::SerialLine> openSerialWatch(const platform::ProfileFile& winIni) {
    const std::optional<std::string> path =
        platform::comPortPath(settings::readSetting(winIni, settings::winini::kWatchCom));
    if (!path) {
        return nullptr;
    }
    return platform::SerialPort::open(*path);
}

void serialHeartbeat(platform::SerialLine* line) {
    if (line != nullptr && line->queuedOutput() < kFullQueue) {
        static const std::string heartbeat(kHeartbeatBytes, kHeartbeatByte);
        line->send(heartbeat);
    }
}

}  // namespace server
