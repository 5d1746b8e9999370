// Telling the service manager how a service is doing (systemd's notification socket,
// NOTIFY_SOCKET): ready once it works, alive on every turn of its main loop (for
// WatchdogSec=), and a one-line status text. Outside a service nothing happens.
#pragma once

#include <string_view>

namespace platform {

void notifyServiceReady();
void notifyServiceAlive();
// Line ends in the text become blanks: the message is one assignment per line.
void notifyServiceStatus(std::string_view text);

}  // namespace platform
