// Priority of the CAPI receive thread by the names of the setting "COMMON"/"Priority".
#pragma once

#include <string_view>

namespace server {

// Applies to the calling thread: "Normal" (niceness 0), "AboveNormal" (-5), "Highest"
// (-10) or "TimeCritical" (real-time round-robin scheduling). The names compare exactly;
// any other value leaves the priority as it is. Failing to raise the priority, as without
// the privilege, is ignored.
void applyThreadPriority(std::string_view name);

}  // namespace server
