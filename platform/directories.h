// Where the system's files lie on this computer.
//
// Every directory returned here ends in '/', because the programs use it as a prefix.
// Environment variables TELVANTA_PROGDIR, TELVANTA_WININI and TELVANTA_SYSTEMINI
// override the defaults, so tests and the demo run a private installation.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Where a package installs the system: its programs in one directory, and the files that the
// programs write beside them (settings, prompts, job lists) in a directory that may be written.
// Both end in '/'.
struct InstalledLayout {
    std::string programs;
    std::string data;
};

// The layout the build was configured for (/usr/lib/telvanta/ and /var/lib/telvanta/ in the
// Debian package).
InstalledLayout installedLayout();

// The directory of the running executable, where the system's programs lie side by side.
std::string executableDirectory();

// The program directory of a program that runs from `executableDirectory`: an installed
// program keeps its files in the layout's data directory, any other (a build tree, an unpacked
// copy) in its own directory.
std::string programDirectoryFor(std::string_view executableDirectory,
                                const InstalledLayout& layout);

// The program directory: TELVANTA_PROGDIR when set, else programDirectoryFor() the running
// executable and the installed layout.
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
