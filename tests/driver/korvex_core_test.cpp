// The watchdog's ports and seconds, driven directly: signature, control bits, the Enter key
// after ten seconds without heartbeat and the restart after the limit.
#include "driver/korvex_core.h"

#include <gtest/gtest.h>

#include "tests/driver/korvex_for_tests.h"
#include "tests/support/case_name.h"

namespace {

using testing_support::kEnterKeys;
using testing_support::RecordingKeys;

constexpr std::uint16_t kPort = 0x63E;
constexpr std::uint16_t kControl = 0x63F;

class KorvexCore : public testing::Test {
protected:
    void makeCore(const settings::KorvexSettings& settings) {
        core_ = std::make_unique<korvex::KorvexCore>(
            settings, korvex::KorvexActions{keys_,
                                            [this](std::uint16_t ioBase) {
                                                askedBase_ = ioBase;
                                                return dataTerminalReady_;
                                            },
                                            [this] { ++restarts_; }});
    }
    void SetUp() override { makeCore(testing_support::kDefaultKorvexSettings); }

    // Seconds pass while the time-out is scheduled; the number of seconds that passed.
    int elapse(int seconds) {
        int passed = 0;
        for (; passed < seconds && core_->timeoutPending(); ++passed) {
            core_->timeoutElapsed();
        }
        return passed;
    }

    // The second (counted from now) at which the restart came, or 0.
    int secondOfRestart(int longest) {
        for (int second = 1; second <= longest && core_->timeoutPending(); ++second) {
            core_->timeoutElapsed();
            if (restarts_ > 0) {
                return second;
            }
        }
        return 0;
    }

    RecordingKeys keys_;
    std::optional<bool> dataTerminalReady_;
    std::uint16_t askedBase_ = 0;
    int restarts_ = 0;
    std::unique_ptr<korvex::KorvexCore> core_;
};

TEST_F(KorvexCore, SignatureOnTheFirstPortAndEmptyPortsAround) {
    EXPECT_EQ(core_->readPort(kPort), 0x42);
    EXPECT_EQ(core_->readPort(kControl), 0x00);
    EXPECT_EQ(core_->readPort(kPort - 1), 0xFF);
    EXPECT_EQ(core_->readPort(kControl + 1), 0xFF);
    makeCore({0x300, 180, 0});
    EXPECT_EQ(core_->readPort(0x300), 0x42);
    EXPECT_EQ(core_->readPort(kPort), 0xFF);
}

TEST_F(KorvexCore, ControlPortReadsBackTheLowTwoBitsOfTheLastWrite) {
    for (const auto& [written, read] :
         {std::pair<int, int>{0x01, 0x01}, {0x83, 0x03}, {0x12, 0x02}, {0x00, 0x00}}) {
        core_->writePort(kControl, static_cast<std::uint8_t>(written));
        EXPECT_EQ(core_->readPort(kControl), read) << written;
        EXPECT_EQ(core_->controlByte(), written);
    }
}

TEST_F(KorvexCore, ControlPortShowsTheWatchedDtrLineOff) {
    makeCore({kPort, 180, 0x3F8});
    core_->writePort(kControl, 0x01);
    dataTerminalReady_ = false;
    EXPECT_EQ(core_->readPort(kControl), 0x09);
    EXPECT_EQ(askedBase_, 0x3F8);
    dataTerminalReady_ = true;
    EXPECT_EQ(core_->readPort(kControl), 0x01);
    dataTerminalReady_ = std::nullopt;  // no such port: nothing to report
    EXPECT_EQ(core_->readPort(kControl), 0x01);
    // A base below 100h watches nothing.
    makeCore({kPort, 180, 0xF8});
    dataTerminalReady_ = false;
    EXPECT_EQ(core_->readPort(kControl), 0x00);
}

TEST_F(KorvexCore, ByteOnTheFirstPortIsTypedAsScanCode) {
    core_->writePort(kPort, 0x1E);
    core_->writePort(kPort, 0x9E);
    EXPECT_EQ(keys_.codes, (std::vector<std::uint8_t>{0x1E, 0x9E}));
    EXPECT_FALSE(core_->timeoutPending());
}

TEST_F(KorvexCore, OnlyLowBitsZeroOneStartTheWatchdog) {
    core_->writePort(kControl, 0x03);
    EXPECT_FALSE(core_->timeoutPending());
    core_->writePort(kControl, 0x83);
    EXPECT_FALSE(core_->timeoutPending());
    core_->writePort(kControl, 0x81);
    EXPECT_TRUE(core_->timeoutPending());
}

TEST_F(KorvexCore, HeartbeatKeepsItQuiet) {
    core_->writePort(kControl, 0x01);
    for (int round = 0; round < 40; ++round) {
        EXPECT_EQ(elapse(9), 9);
        core_->writePort(kControl, round % 2 == 0 ? 0x03 : 0x83);
        EXPECT_EQ(core_->heartbeatCount(), 0u);
    }
    EXPECT_TRUE(keys_.codes.empty());
    EXPECT_EQ(restarts_, 0);
}

TEST_F(KorvexCore, WritingZeroStopsItAtTheNextSecond) {
    core_->writePort(kControl, 0x01);
    elapse(5);
    core_->writePort(kControl, 0x00);
    EXPECT_EQ(elapse(300), 1);
    EXPECT_FALSE(core_->timeoutPending());
    EXPECT_TRUE(keys_.codes.empty());
    EXPECT_EQ(restarts_, 0);
    // A heartbeat does not wake it; a start does.
    core_->writePort(kControl, 0x03);
    EXPECT_FALSE(core_->timeoutPending());
    core_->writePort(kControl, 0x01);
    EXPECT_TRUE(core_->timeoutPending());
}

struct SilenceCase {
    const char* name;
    std::uint8_t lastHeartbeat;
    std::uint32_t bootDelay;
    int restartSecond;  // seconds after the last heartbeat
};

const SilenceCase kSilenceCases[] = {
    {"DefaultDelay", 0x03, 180, 181},
    {"CallsActive", 0x83, 180, 41},
    {"ShortDelayWaitsForTheEnter", 0x03, 5, 11},
    {"CallsActiveBeatsAShorterDelay", 0x83, 20, 41},
    {"LongDelay", 0x03, 600, 601},
};

class KorvexSilence : public KorvexCore, public testing::WithParamInterface<SilenceCase> {};

TEST_P(KorvexSilence, EnterAfterTenSecondsThenRestartAfterTheLimit) {
    makeCore({kPort, GetParam().bootDelay, 0});
    core_->writePort(kControl, 0x01);
    elapse(3);
    core_->writePort(kControl, GetParam().lastHeartbeat);
    EXPECT_EQ(elapse(9), 9);
    EXPECT_TRUE(keys_.codes.empty());
    EXPECT_EQ(elapse(1), 1);
    EXPECT_EQ(keys_.codes, kEnterKeys);
    EXPECT_EQ(secondOfRestart(1000) + 10, GetParam().restartSecond);
    EXPECT_EQ(keys_.codes, kEnterKeys);
    // Coming back from the restart (a replaced command), the watchdog sleeps until started.
    EXPECT_FALSE(core_->timeoutPending());
    EXPECT_EQ(core_->readPort(kControl), 0x00);
    EXPECT_EQ(restarts_, 1);
}

INSTANTIATE_TEST_SUITE_P(Delays, KorvexSilence, testing::ValuesIn(kSilenceCases),
                         testing_support::caseName<SilenceCase>);

}  // namespace
