// sync(2) and reboot(2), or the configured command.
#include "computer_reset.h"

#include <sys/reboot.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/logger.h"
#include "platform/program_start.h"
#include "platform/serial_port.h"

namespace korvex {
namespace {

constexpr std::string_view kComponent = "korvex";
constexpr int kSerialPortsDropped = 4;
constexpr std::chrono::seconds kCommandLimit{60};

void dropSerialLines() {
    for (int number = 1; number <= kSerialPortsDropped; ++number) {
        if (const std::optional<std::string> path =
                platform::comPortPath("COM" + std::to_string(number))) {
            platform::dropModemLines(*path);
        }
    }
}

}  // namespace

void resetComputer() {
    const char* command = std::getenv("TELVANTA_RESTART_COMMAND");
    if (command != nullptr && *command != '\0') {
        const platform::RunResult run = platform::runExecutable(command, {}, kCommandLimit);
        if (run.outcome != platform::RunOutcome::Ended || run.exitCode != 0) {
            platform::log(platform::LogLevel::Error, kComponent,
                          std::string(command) + " ist fehlgeschlagen");
        }
        return;
    }
    dropSerialLines();
    sync();
    reboot(RB_AUTOBOOT);
    platform::log(platform::LogLevel::Error, kComponent,
                  std::string("Neustart abgelehnt: ") + std::strerror(errno));
}

}  // namespace korvex
