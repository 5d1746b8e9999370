// A pseudo-terminal that stands in for a serial port: its slave appears as ttyS<n> in a
// temporary directory that TELVANTA_COM_DIR names, and the test reads what the program
// wrote to the "line" from its master side.
#pragma once

#include <string>

#include "tests/support/temporary_directory.h"

namespace testing_support {

class PseudoTerminal {
public:
    // The device ttyS<deviceNumber> ("COM<deviceNumber + 1>"); throws when no pseudo-terminal
    // can be had.
    explicit PseudoTerminal(int deviceNumber);
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal();

    // The directory TELVANTA_COM_DIR names, for further files of the test.
    const TemporaryDirectory& directory() const { return directory_; }
    std::string devicePath() const { return devicePath_; }
    int master() const { return master_; }

    // What arrived on the line, waiting up to a second for `wanted` bytes.
    std::string readFromLine(std::size_t wanted) const;

private:
    TemporaryDirectory directory_;
    std::string devicePath_;
    int master_ = -1;
};

}  // namespace testing_support
