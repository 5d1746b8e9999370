// Program start for the call action and the other texts the programs hand over.
#include "file_start.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "names/call_action.h"
#include "names/names_context.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/program_start.h"

namespace names {
namespace {

bool isExecutableFile(const std::string& path) {
    const std::optional<platform::FileStatus> status = platform::fileStatus(path);
    return status && status->kind == platform::FileKind::Regular && access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> searchDirectories() {
    std::vector<std::string> directories;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty()) {
            directories.emplace_back(std::string(entry) + "/");
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    directories.push_back(namesContext().programDirectory);
    return directories;
}

bool isDocument(const std::string& target) {
    return target.find("://") != std::string::npos ||
           platform::resolveExistingPath(target).has_value();
}

}  // namespace

std::string findExecutable(std::string_view name) {
    if (name.empty()) {
        return {};
    }
    if (name.find('/') != std::string_view::npos) {
        return std::string(name);
    }
    for (const std::string& directory : searchDirectories()) {
        const std::string candidate = directory + std::string(name);
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

bool startFile(std::string_view text) {
    std::vector<std::string> arguments = splitArguments(text);
    if (arguments.empty()) {
        return false;
    }
    const std::string program = findExecutable(arguments.front());
    if (!program.empty() && isExecutableFile(program)) {
        arguments.erase(arguments.begin());
        return platform::startExecutable(program, arguments) == platform::StartResult::Started;
    }
    if (isDocument(arguments.front())) {
        const std::string viewer = findExecutable("xdg-open");
        return !viewer.empty() && platform::startExecutable(viewer, {arguments.front()}) ==
                                      platform::StartResult::Started;
    }
    return false;
}

}  // namespace names
