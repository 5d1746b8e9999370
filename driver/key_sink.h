// Where the watchdog's keys go: the system's keyboard input (uinput), or a recorder in tests.
#pragma once

#include <cstdint>

namespace korvex {

class KeySink {
public:
    virtual ~KeySink() = default;
    // One scan code of the PC keyboard (set 1): below 80h a key goes down, the same code
    // OR 80h lets it go up again.
    virtual void typeScanCode(std::uint8_t code) = 0;
};

}  // namespace korvex
