// posix_spawn without a shell; a detached waiter thread collects each started child, a
// waiting run polls for its end.
#include "program_start.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <thread>

#include "directories.h"

extern char** environ;

namespace platform {

namespace {

// Argument 0 and the arguments as the exec functions take them: a null-terminated array of
// pointers into strings this object owns.
class ArgumentVector {
public:
    ArgumentVector(const std::string& path, const std::vector<std::string>& arguments)
        : strings_{path} {
        strings_.insert(strings_.end(), arguments.begin(), arguments.end());
        for (std::string& argument : strings_) {
            pointers_.push_back(argument.data());
        }
        pointers_.push_back(nullptr);
    }
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

    char* const* data() const { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// How often a waiting run looks whether its program has ended.
constexpr std::chrono::milliseconds kRunPollInterval{20};

int exitCodeOf(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace

StartResult startExecutable(const std::string& path, const std::vector<std::string>& arguments) {
    ArgumentVector argv(path, arguments);
    pid_t child = 0;
    const int error = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        return (error == ENOENT || error == ENOTDIR) ? StartResult::NotFound : StartResult::Failed;
    }
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return StartResult::Started;
}

RunResult runExecutable(const std::string& path, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds timeLimit) {
    RunResult result;
    ArgumentVector argv(path, arguments);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return result;
    }
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        result.duration = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
        if (done == child) {
            result.outcome = RunOutcome::Ended;
            result.exitCode = exitCodeOf(status);
            return result;
        }
        if (done < 0 && errno != EINTR) {
            result.outcome = RunOutcome::Ended;
            return result;
        }
        if (elapsed >= timeLimit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            result.outcome = RunOutcome::TimedOut;
            return result;
        }
        std::this_thread::sleep_for(kRunPollInterval);
    }
}

StartResult startProgram(const std::string& name, const std::vector<std::string>& arguments) {
    std::string lowerName = name;
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // An installed system keeps its programs apart from its program directory; a copy in
    // the program directory (an update, a private installation) comes first.
    const std::string inProgramDirectory = programDirectory() + lowerName;
    if (access(inProgramDirectory.c_str(), X_OK) == 0) {
        return startExecutable(inProgramDirectory, arguments);
    }
    return startExecutable(executableDirectory() + lowerName, arguments);
}

}  // namespace platform
