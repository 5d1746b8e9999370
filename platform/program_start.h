// Starting other programs: always with an argument vector, never through a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class StartResult { Started, NotFound, Failed };

// Starts an executable by path with the given arguments (argument 0 is the path). The
// started program runs on by itself; its exit is collected in the background.
StartResult startExecutable(const std::string& path, const std::vector<std::string>& arguments);

// Runs a program (a path, or a name looked up in PATH) and waits for it; its exit status,
// or nothing when it could not run or was killed.
std::optional<int> runExecutable(const std::string& path,
                                 const std::vector<std::string>& arguments);

// Starts one of the system's programs from the program directory, by its lower-case name
// ("tv_log", "smsedit").
StartResult startProgram(const std::string& name, const std::vector<std::string>& arguments);

}  // namespace platform
