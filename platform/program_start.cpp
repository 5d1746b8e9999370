// posix_spawn without a shell; a detached waiter thread collects each child.
#include "program_start.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <thread>

#include "directories.h"

extern char** environ;

namespace platform {

StartResult startExecutable(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> argumentStrings;
    argumentStrings.push_back(path);
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentStrings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    const int error = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        return (error == ENOENT || error == ENOTDIR) ? StartResult::NotFound : StartResult::Failed;
    }
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return StartResult::Started;
}

std::optional<int> runExecutable(const std::string& path,
                                 const std::vector<std::string>& arguments) {
    std::vector<std::string> argumentStrings;
    argumentStrings.push_back(path);
    argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentStrings) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawnp(&child, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

StartResult startProgram(const std::string& name, const std::vector<std::string>& arguments) {
    std::string lowerName = name;
    std::transform(lowerName.begin(), lowerName.end(), lowerName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return startExecutable(programDirectory() + lowerName, arguments);
}

}  // namespace platform
