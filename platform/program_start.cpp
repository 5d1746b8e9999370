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

std::optional<int> runExecutable(const std::string& path,
                                 const std::vector<std::string>& arguments) {
    ArgumentVector argv(path, arguments);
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
