// The scan-code table: make codes are key numbers.
#include "scan_codes.h"

namespace korvex {
namespace {

constexpr std::uint8_t kBreakBit = 0x80;
constexpr std::uint8_t kFirstGap = 0x54;
constexpr std::uint8_t kLastGap = 0x55;

}  // namespace

std::optional<KeyEvent> keyEventOf(std::uint8_t scanCode) {
    const std::uint8_t make = scanCode & ~kBreakBit;
    if (make == 0 || make > kHighestTypedKey || (make >= kFirstGap && make <= kLastGap)) {
        return std::nullopt;
    }
    return KeyEvent{make, (scanCode & kBreakBit) == 0};
}

}  // namespace korvex
