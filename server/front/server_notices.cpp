// Faults go to the status bar and to the log.
#include "server_notices.h"

#include "platform/logger.h"

namespace server {

void ServerNotices::showFault(std::string_view text) {
    showStatusText(text);
    platform::log(platform::LogLevel::Warning, "server", text);
}

}  // namespace server
