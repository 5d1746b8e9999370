// The external watchdog on a serial port (win.ini "WatchCom", "COMn"): every second the
// server sends 1500 bytes 55h ('U'), a steady stream that stops when the server does. A
// port that still holds 1024 bytes or more gets nothing that second, so a slow or stuck
// line does not pile up the stream.
#pragma once

#include <memory>

#include "platform/profile_file.h"
#include "platform/serial_port.h"

namespace server {

// The port named by "WatchCom", opened for the server alone; nothing when the name is empty,
// is no "COMn" (a printer port, say) or the port cannot be opened and set up.
std::unique_ptr<platform::SerialLine> openSerialWatch(const platform::ProfileFile& winIni);
// Nothing without a port.
void serialHeartbeat(platform::SerialLine* line);

}  // namespace server
