// DTR of a serial port by its I/O base, from the serial driver's report.
#include "platform/serial_line_status.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace {

constexpr const char* kReport =
    "serinfo:1.0 driver revision:\n"
    "0: uart:16550A port:000003F8 irq:4 tx:1200 rx:0 RTS|DTR\n"
    "1: uart:16550A port:000002F8 irq:3 tx:0 rx:0 RTS|CTS|DSR\n"
    "2: uart:unknown port:000003E8 irq:4\n"
    "3: uart:16550A mmio:0xFE000000 irq:5 tx:0 rx:0 DTR\n";

struct StatusCase {
    const char* name;
    std::uint16_t base;
    std::optional<bool> dtr;
};

const StatusCase kStatusCases[] = {
    {"DtrOn", 0x3F8, true},
    {"DtrOffBesideDsr", 0x2F8, false},
    {"NoLinesShown", 0x3E8, false},
    {"NoSuchBase", 0x2E8, std::nullopt},
};

class SerialLineStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(SerialLineStatus, DtrOfThePortAtTheBase) {
    EXPECT_EQ(platform::dataTerminalReadyAt(kReport, GetParam().base), GetParam().dtr);
}

INSTANTIATE_TEST_SUITE_P(Report, SerialLineStatus, testing::ValuesIn(kStatusCases),
                         testing_support::caseName<StatusCase>);

}  // namespace
