// The directory of the title sockets, and whether it can be trusted.
//
// A program that finds another one by its title socket believes whatever answers there, so
// the directory must be the user's own and closed to everybody else. Otherwise another
// local user could create it first, listen under a program's title and receive its
// requests, or make a second start believe that the server runs already.
#pragma once

#include <string>

namespace platform {

struct SocketDirectory {
    std::string path;     // ends in '/'
    std::string problem;  // a German sentence; empty when the directory can be used
};

// $XDG_RUNTIME_DIR when set to an absolute path, else /tmp/telvanta-UID (created with mode
// 0700 when missing). Either must be a directory (not a symbolic link) owned by the user,
// with no permission for group or others.
SocketDirectory windowSocketDirectory();

}  // namespace platform
