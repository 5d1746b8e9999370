// Running a sending command to its end: argument vector, no shell, limited time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace names {

enum class CommandOutcome { Succeeded, Failed, NotStarted, TimedOut };

struct CommandResult {
    CommandOutcome outcome = CommandOutcome::NotStarted;
    int exitCode = -1;  // for Failed: the exit code, or 128 + signal
    std::chrono::seconds duration{0};
};

// Starts the program (looked up as for the call action) with the arguments and waits for
// it; a program still running after `timeLimit` is killed.
CommandResult runCommand(const std::vector<std::string>& commandLine,
                         std::chrono::seconds timeLimit);

}  // namespace names
