// Faults go to the status bar and to the system log.
#include "server_notices.h"

#include "platform/system_log.h"

namespace server {

void reportFault(ServerNotices& notices, std::string_view text) {
    notices.showStatusText(text);
    platform::writeSystemLog(text);
}

}  // namespace server
