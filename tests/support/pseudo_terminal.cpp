#include "pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace testing_support {

PseudoTerminal::PseudoTerminal(int deviceNumber)
    : devicePath_(directory_.file("ttyS" + std::to_string(deviceNumber))),
      master_(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)) {
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    std::filesystem::create_symlink(ptsname(master_), devicePath_);
    setenv("TELVANTA_COM_DIR", directory_.path().c_str(), 1);
}

PseudoTerminal::~PseudoTerminal() {
    unsetenv("TELVANTA_COM_DIR");
    close(master_);
}

std::string PseudoTerminal::readFromLine(std::size_t wanted) const {
    std::string bytes;
    for (int attempt = 0; attempt < 200 && bytes.size() < wanted; ++attempt) {
        char chunk[4096];
        const ssize_t got = read(master_, chunk, sizeof(chunk));
        if (got > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return bytes;
}

}  // namespace testing_support
