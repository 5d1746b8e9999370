// The call action: a command line the user configures (win.ini "Telvanta"/"AnrufAktion")
// that is started for an incoming call, with "&NR" replaced by the caller's number, "&NA" by
// the caller's phone-book name and "&MSN" by the called number.
//
// The caller's number and name come from outside, so they must never change which program
// runs or how its arguments are divided. The configured line is therefore split into
// arguments first; each placeholder is replaced inside its own argument, never in the
// program name (the first argument); numbers are reduced to number characters. The result
// travels between programs as one text in which every argument is quoted, and starting it
// splits that text back into exactly the same arguments and starts the program directly,
// without a shell.
//
// Splitting: blanks and tabs separate arguments; double quotes group text with blanks into
// one argument; inside or outside quotes a backslash before '"' or '\' stands for that
// character, before anything else it is a plain backslash.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace names {

std::vector<std::string> splitArguments(std::string_view commandLine);

// One text that splitArguments turns back into the same arguments.
std::string joinArguments(const std::vector<std::string>& arguments);

// The action text for a call; empty when no command line is configured.
std::string buildCallAction(std::string_view commandLine, std::string_view callerNumber,
                            std::string_view callerName, std::string_view calledNumber);

// The configured command line from win.ini.
std::string configuredCallAction();

}  // namespace names
