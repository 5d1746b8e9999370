// PC keyboard scan codes (set 1) as Linux input events. The kernel numbers its keys after
// the set-1 make codes, so for 01h–53h and 56h–58h (Escape to F12) the key is the code
// itself; 54h and 55h have no key of their own, and E0h/E1h prefixes of extended keys and
// codes above 58h are not typed.
#pragma once

#include <cstdint>
#include <optional>

namespace korvex {

struct KeyEvent {
    std::uint16_t key = 0;  // Linux KEY_* number
    bool pressed = false;   // false: the key goes up (the code had bit 7 set)

    bool operator==(const KeyEvent&) const = default;
};

inline constexpr std::uint16_t kHighestTypedKey = 0x58;

std::optional<KeyEvent> keyEventOf(std::uint8_t scanCode);

}  // namespace korvex
