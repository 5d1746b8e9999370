// Starting other programs: always with an argument vector, never through a shell.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace platform {

enum class StartResult { Started, NotFound, Failed };

// Starts an executable by path with the given arguments (argument 0 is the path). The
// started program runs on by itself; its exit is collected in the background.
StartResult startExecutable(const std::string& path, const std::vector<std::string>& arguments);

enum class RunOutcome { NotStarted, Ended, TimedOut };

struct RunResult {
    RunOutcome outcome = RunOutcome::NotStarted;
    // Ended: the exit code, 128 + the signal that ended the program, or -1 when its end
    // could not be waited for.
    int exitCode = -1;
    std::chrono::milliseconds duration{0};
};

// Runs a program (a path, or a name looked up in PATH) with the given arguments (argument 0
// is the path) and waits for its end; a program still running after `timeLimit` is killed.
RunResult runExecutable(const std::string& path, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds timeLimit);

// Starts one of the system's programs by its lower-case name ("tv_log", "smsedit"): from the
// program directory when it lies there, else from the running program's own directory.
StartResult startProgram(const std::string& name, const std::vector<std::string>& arguments);

}  // namespace platform
