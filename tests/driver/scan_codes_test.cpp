// Scan codes of set 1 as Linux key events.
#include "driver/scan_codes.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include "tests/support/case_name.h"

namespace {

struct ScanCase {
    const char* name;
    std::uint8_t code;
    std::optional<korvex::KeyEvent> event;
};

const ScanCase kScanCases[] = {
    {"EnterDown", 0x1C, korvex::KeyEvent{KEY_ENTER, true}},
    {"EnterUp", 0x9C, korvex::KeyEvent{KEY_ENTER, false}},
    {"AltDown", 0x38, korvex::KeyEvent{KEY_LEFTALT, true}},
    {"Escape", 0x01, korvex::KeyEvent{KEY_ESC, true}},
    {"KeypadDot", 0x53, korvex::KeyEvent{KEY_KPDOT, true}},
    {"Key102nd", 0x56, korvex::KeyEvent{KEY_102ND, true}},
    {"F12Up", 0xD8, korvex::KeyEvent{KEY_F12, false}},
    {"NoKey54", 0x54, std::nullopt},
    {"NoKey55", 0x55, std::nullopt},
    {"Zero", 0x00, std::nullopt},
    {"ZeroUp", 0x80, std::nullopt},
    {"ExtendedPrefix", 0xE0, std::nullopt},
    {"BeyondF12", 0x59, std::nullopt},
};

class ScanCodes : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanCodes, KeyEventOfTheCode) {
    EXPECT_EQ(korvex::keyEventOf(GetParam().code), GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(Codes, ScanCodes, testing::ValuesIn(kScanCases),
                         testing_support::caseName<ScanCase>);

}  // namespace
