// The owner and mode check of the title socket directory.
#include "socket_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "directories.h"

namespace platform {
namespace {

// Why `directory` (without its trailing '/') cannot hold the title sockets; empty when it can.
std::string directoryProblem(const std::string& directory) {
    struct stat status {};
    if (lstat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return "Das Verzeichnis " + directory +
               " für die Fenster-Sockets fehlt oder ist kein Verzeichnis.";
    }
    if (status.st_uid != getuid()) {
        return "Das Verzeichnis " + directory +
               " für die Fenster-Sockets gehört einem anderen Benutzer.";
    }
    const unsigned openToOthers = status.st_mode & (S_IRWXG | S_IRWXO);
    if (openToOthers != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return "Das Verzeichnis " + directory +
               " für die Fenster-Sockets ist für andere Benutzer zugänglich (Rechte " + mode +
               ", erlaubt ist nur 0700).";
    }
    return {};
}

}  // namespace

SocketDirectory windowSocketDirectory() {
    std::string directory;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && isAbsolutePath(runtime)) {
        directory = runtime;
        while (directory.size() > 1 && directory.back() == '/') {
            directory.pop_back();
        }
    } else {
        directory = "/tmp/telvanta-" + std::to_string(getuid());
        mkdir(directory.c_str(), 0700);
    }
    return {withTrailingSeparator(directory), directoryProblem(directory)};
}

}  // namespace platform
