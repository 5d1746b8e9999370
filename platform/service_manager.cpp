// The notifications through libsystemd's sd_notify.
#include "service_manager.h"

#include <systemd/sd-daemon.h>

#include <algorithm>
#include <string>

namespace platform {

void notifyServiceReady() {
    sd_notify(0, "READY=1");
}

void notifyServiceAlive() {
    sd_notify(0, "WATCHDOG=1");
}

void notifyServiceStatus(std::string_view text) {
    std::string message = "STATUS=" + std::string(text);
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    sd_notify(0, message.c_str());
}

}  // namespace platform
