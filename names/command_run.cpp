// posix_spawn and a polling wait with a deadline.
#include "command_run.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "names/file_start.h"

extern char** environ;

namespace names {
namespace {

constexpr std::chrono::milliseconds kPollInterval{20};

int exitCodeOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& commandLine,
                         std::chrono::seconds timeLimit) {
    CommandResult result;
    if (commandLine.empty()) {
        return result;
    }
    const std::string program = findExecutable(commandLine.front());
    std::vector<std::string> arguments = commandLine;
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (program.empty() ||
        posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return result;
    }
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        result.duration = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
        if (done == child) {
            result.exitCode = exitCodeOf(status);
            result.outcome =
                result.exitCode == 0 ? CommandOutcome::Succeeded : CommandOutcome::Failed;
            return result;
        }
        if (done < 0 && errno != EINTR) {
            result.outcome = CommandOutcome::Failed;
            return result;
        }
        if (elapsed >= timeLimit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            result.outcome = CommandOutcome::TimedOut;
            return result;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace names
