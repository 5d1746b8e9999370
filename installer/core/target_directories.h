// Where the installer puts what it installs on this computer.
//
// The Windows and system directories of the installer's settings are directories of the
// user's own: TELVANTA_WINDOWS_DIR (default $XDG_DATA_HOME/telvanta/) takes the uninstaller
// and the "W" files, TELVANTA_SYSTEM_DIR (default $XDG_DATA_HOME/telvanta/system/) the
// "S" and "B" files. The program group and shortcuts are freedesktop files: menu entries in
// $XDG_DATA_HOME/applications, the group's menu in $XDG_CONFIG_HOME/menus/applications-merged
// with its directory entry in $XDG_DATA_HOME/desktop-directories, start-up entries in
// $XDG_CONFIG_HOME/autostart; a send-to shortcut is a file manager script (a link to the
// program in $XDG_DATA_HOME/nautilus/scripts, which passes the chosen files as arguments).
// The watchdog driver's line is its systemd unit in TELVANTA_UNIT_DIR (default
// /etc/systemd/system). Registry keys are sections of $XDG_CONFIG_HOME/telvanta/registry.ini.
#pragma once

#include <string>

namespace installer {

// Every directory ends in '/'.
struct TargetDirectories {
    std::string windows;
    std::string system;
    std::string applications;
    std::string desktopDirectories;
    std::string mergedMenus;
    std::string autostart;
    std::string sendTo;
    std::string units;
    std::string winIni;    // a file
    std::string mimeApps;  // a file: the user's default applications
    std::string registry;  // a file
};

// The directories of the running user, from the environment.
TargetDirectories targetDirectoriesFromEnvironment();

}  // namespace installer
