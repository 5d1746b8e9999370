// The system log (syslog): where a service's faults are recorded for whoever runs it, even
// when nobody looks at its window.
#pragma once

#include <string_view>

namespace platform {

// One warning line in the system log, under the program's name.
void writeSystemLog(std::string_view text);

}  // namespace platform
