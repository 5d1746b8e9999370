// Running xdg-mime and xdg-open.
#include "process_runner.h"

#include <chrono>

#include "platform/program_start.h"

namespace installer {
namespace {

// Passed to runExecutable for every program this runner starts.
constexpr std::chrono::seconds kTimeLimit{30};

}  // namespace

// The first argument names the program and the rest are passed to it. An empty vector, or any
// outcome other than Ended, gives -1, the same as a program that could not be run.
int ProcessRunner::run(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return -1;
    }
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    const platform::RunResult result = platform::runExecutable(arguments.front(), rest, kTimeLimit);
    return result.outcome == platform::RunOutcome::Ended ? result.exitCode : -1;
}

}  // namespace installer
