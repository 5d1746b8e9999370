// syslog(3) behind the platform layer.
#include "system_log.h"

#include <syslog.h>

#include <string>

namespace platform {

void writeSystemLog(std::string_view text) {
    const std::string line(text);
    syslog(LOG_WARNING, "%s", line.c_str());
}

}  // namespace platform
