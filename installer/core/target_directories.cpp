// The installer's directories from the environment.
#include "target_directories.h"

#include <cstdlib>

#include "platform/directories.h"

namespace installer {
namespace {

// An unset variable and one set to the empty string both come back empty, so every caller treats
// the two alike and falls back.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// An XDG base directory: the variable when it holds an absolute path, else HOME + fallback.
std::string baseDirectory(const char* variable, const char* fallback) {
    const std::string value = environment(variable);
    // A relative value, such as "share", is ignored like an unset one, and the directory is built
    // under HOME instead.
    if (platform::isAbsolutePath(value)) {
        return platform::withTrailingSeparator(value);
    }
    return platform::withTrailingSeparator(environment("HOME")) + fallback;
}

std::string overridden(const char* variable, std::string fallback) {
    const std::string value = environment(variable);
    // Unlike baseDirectory, any non-empty value wins here, even a relative one; a trailing
    // separator is added either way.
    return platform::withTrailingSeparator(value.empty() ? std::move(fallback) : value);
}

}  // namespace

TargetDirectories targetDirectoriesFromEnvironment() {
    const std::string data = baseDirectory("XDG_DATA_HOME", ".local/share/");
    const std::string config = baseDirectory("XDG_CONFIG_HOME", ".config/");
    TargetDirectories directories;
    directories.windows = overridden("TELVANTA_WINDOWS_DIR", data + "telvanta/");
    directories.system = overridden("TELVANTA_SYSTEM_DIR", data + "telvanta/system/");
    directories.applications = data + "applications/";
    directories.desktopDirectories = data + "desktop-directories/";
    directories.mergedMenus = config + "menus/applications-merged/";
    directories.autostart = config + "autostart/";
    directories.sendTo = data + "nautilus/scripts/";
    // This default is system-wide rather than under the user's HOME, so it needs its own override
    // variable.
    directories.units = overridden("TELVANTA_UNIT_DIR", "/etc/systemd/system/");
    directories.winIni = platform::winIniPath();
    directories.mimeApps = config + "mimeapps.list";
    directories.registry = config + "telvanta/registry.ini";
    return directories;
}

}  // namespace installer
