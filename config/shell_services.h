// What the main window asks of the computer around it: starting the system's other
// programs, whether a directory lies on a network file system, and the viewer for INI
// files. Tests replace each of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace config {

struct ShellServices {
    // Starts a program of the program directory by its name ("tv_serv"); whether it
    // started is not looked at.
    std::function<void(const std::string& name, const std::vector<std::string>& arguments)>
        startProgram;
    std::function<bool(const std::string& directory)> isOnNetworkFileSystem;
    // Opens the file with the desktop's program for INI files; false when there is none.
    std::function<bool(const std::string& path)> openIniFile;

    // The real computer.
    static ShellServices system();
};

}  // namespace config
