// The commands of the server's tool bar and tray menu that start the other programs.
#pragma once

#include <string>

class QWidget;

namespace server {

enum class ProgramCommand {
    Configuration = 3013,  // "tv_conf nosplash"
    Logs = 3014,           // "tv_log nosplash"
    CallList = 3015,       // "tv_phone nosplash"
    ShortMessage = 3032,   // "smsedit", a program outside the system
    Manual = 3047,         // "TV32.HTM" in the help directory
};

// Starts the program; whether it started is not looked at, except for the manual, whose
// two failures are shown in a box in front of `parent`.
void runProgramCommand(ProgramCommand command, const std::string& helpDirectory, QWidget* parent);

}  // namespace server
