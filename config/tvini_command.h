// tvini: reads and writes settings files from the shell.
//
//   tvini FILE SECTION                   lists the keys of a section
//   tvini FILE SECTION KEY               prints a value (exit 1 when missing)
//   tvini FILE SECTION KEY VALUE         writes a value
//   tvini --delete FILE SECTION [KEY]    removes a key, or the whole section
// FILE "win.ini" means the user's win.ini.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tvini {

enum ExitCode { kSuccess = 0, kMissing = 1, kUsage = 2, kWriteFailed = 3 };

// The usage, shown for --help and after a wrong command line.
extern const char* const kUsageText;

// Runs one command with its arguments (without the program name) and returns the exit code.
int run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& error);

}  // namespace tvini
