// Restarting the computer, for the server's automatic restart.
//
// The restart asks systemd for a reboot that does not wait for programs that would delay
// it ("systemctl reboot --ignore-inhibitors"). TELVANTA_RESTART_COMMAND names a program
// that replaces it (tests, or installations with their own way to restart).
#pragma once

#include <optional>
#include <string>

namespace platform {

// Nothing when the restart is under way; otherwise the step that failed, as a short text.
[[nodiscard]] std::optional<std::string> restartComputer();

}  // namespace platform
