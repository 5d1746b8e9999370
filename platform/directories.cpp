// Program directory, profile locations and the temporary directory.
#include "directories.h"

#include <unistd.h>

#include <array>
#include <cstdlib>

namespace platform {
namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string runningExecutablePath() {
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<std::size_t>(length))
                      : std::string();
}

std::string userConfigDirectory() {
    const std::string xdg = environment("XDG_CONFIG_HOME");
    if (isAbsolutePath(xdg)) {
        return withTrailingSeparator(xdg);
    }
    return withTrailingSeparator(environment("HOME")) + ".config/";
}

}  // namespace

std::string withTrailingSeparator(std::string path) {
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string directoryOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool isAbsolutePath(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

InstalledLayout installedLayout() {
    return {withTrailingSeparator(TELVANTA_INSTALLED_PROGRAMS),
            withTrailingSeparator(TELVANTA_INSTALLED_DATA)};
}

std::string executableDirectory() {
    return directoryOf(runningExecutablePath());
}

std::string programDirectoryFor(std::string_view executableDirectory,
                                const InstalledLayout& layout) {
    if (executableDirectory == layout.programs) {
        return layout.data;
    }
    return std::string(executableDirectory);
}

std::string programDirectory() {
    const std::string overridden = environment("TELVANTA_PROGDIR");
    if (!overridden.empty()) {
        return withTrailingSeparator(overridden);
    }
    return programDirectoryFor(executableDirectory(), installedLayout());
}

std::string winIniPath() {
    const std::string overridden = environment("TELVANTA_WININI");
    if (!overridden.empty()) {
        return overridden;
    }
    return userConfigDirectory() + "telvanta/win.ini";
}

std::string systemIniPath() {
    const std::string overridden = environment("TELVANTA_SYSTEMINI");
    return overridden.empty() ? std::string("/etc/telvanta/system.ini") : overridden;
}

std::string temporaryDirectory() {
    const std::string tmpdir = environment("TMPDIR");
    return withTrailingSeparator(tmpdir.empty() ? std::string("/tmp") : tmpdir);
}

}  // namespace platform
