// Sending commands run through the platform's waiting run, after the names library's own
// lookup of the program.
#include "command_run.h"

#include "names/file_start.h"
#include "platform/program_start.h"

namespace names {

CommandResult runCommand(const std::vector<std::string>& commandLine,
                         std::chrono::seconds timeLimit) {
    CommandResult result;
    if (commandLine.empty()) {
        return result;
    }
    const std::string program = findExecutable(commandLine.front());
    if (program.empty()) {
        return result;
    }
    const platform::RunResult run =
        platform::runExecutable(program, {commandLine.begin() + 1, commandLine.end()}, timeLimit);
    result.duration = std::chrono::duration_cast<std::chrono::seconds>(run.duration);
    switch (run.outcome) {
        case platform::RunOutcome::NotStarted:
            break;
        case platform::RunOutcome::TimedOut:
            result.outcome = CommandOutcome::TimedOut;
            break;
        case platform::RunOutcome::Ended:
            result.exitCode = run.exitCode;
            result.outcome = run.exitCode == 0 ? CommandOutcome::Succeeded : CommandOutcome::Failed;
            break;
    }
    return result;
}

}  // namespace names
