// The restart through systemd or the configured command.
#include "computer_restart.h"

#include <cstdlib>
#include <vector>

#include "program_start.h"

namespace platform {

// systemctl hands the reboot to systemd and returns; a command that hangs counts as failed.
constexpr std::chrono::seconds kRestartCommandLimit{60};

std::optional<std::string> restartComputer() {
    const char* configured = std::getenv("TELVANTA_RESTART_COMMAND");
    const bool useSystemd = configured == nullptr || *configured == '\0';
    const std::string program = useSystemd ? "systemctl" : configured;
    const std::vector<std::string> arguments =
        useSystemd ? std::vector<std::string>{"reboot", "--ignore-inhibitors"}
                   : std::vector<std::string>{};
    const RunResult run = runExecutable(program, arguments, kRestartCommandLimit);
    if (run.outcome == RunOutcome::Ended && run.exitCode == 0) {
        return std::nullopt;
    }
    return (useSystemd ? "systemctl reboot" : program) + " failed";
}

}  // namespace platform
