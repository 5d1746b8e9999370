// Where the system's files lie on this computer.
//
// Every directory returned here ends in '/', because the programs use it as a prefix.
// Environment variables TELVANTA_PROGDIR, TELVANTA_WININI and TELVANTA_SYSTEMINI
// override the defaults, so tests and the demo run a private installation.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The directory of the running program (TELVANTA_PROGDIR when set).
std::string programDirectory();

// The user profile that stands in for win.ini (TELVANTA_WININI, else
// $XDG_CONFIG_HOME/telvanta/win.ini, else ~/.config/telvanta/win.ini).
std::string winIniPath();

// The driver settings that stand in for SYSTEM.INI (TELVANTA_SYSTEMINI, else
// /etc/telvanta/system.ini).
std::string systemIniPath();

// $TMPDIR, else /tmp.
std::string temporaryDirectory();

// The path with one '/' at its end; an empty path stays empty.
std::string withTrailingSeparator(std::string path);

// The directory part of a path up to and including its last '/'; empty when it has none.
std::string directoryOf(std::string_view path);

// A stored path is absolute when it begins with '/'.
bool isAbsolutePath(std::string_view path);

}  // namespace platform
