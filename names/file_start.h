// Starting a program or opening a document from a text of quoted arguments, without a shell.
#pragma once

#include <string>
#include <string_view>

namespace names {

// Splits the text as the call action is split (names/call_action.h). The first argument is
// the program: a path when it holds a '/', otherwise a name looked up in PATH and then in
// the program directory. A first argument that is no program but an existing file or an
// address with "://" is opened with its associated viewer ("xdg-open"), the rest ignored.
// True when a program was started.
bool startFile(std::string_view text);

// The full path of an executable name: a path with '/' as it is, else the first PATH entry
// or program directory file of that name that may be executed; empty when none.
std::string findExecutable(std::string_view name);

}  // namespace names
