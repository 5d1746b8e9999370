// The fake clock that engine tests drive, and the system clock's basic promises.
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

using platform::LocalTime;

TEST(FakeClock, AdvancesTicksUptimeAndLocalTimeTogether) {
    platform::FakeClock clock({2026, 12, 31, 4, 23, 59, 59, 500});
    const auto uptimeBefore = clock.uptime();
    clock.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(clock.tickCount(), 1500u);
    EXPECT_EQ(clock.uptime() - uptimeBefore, std::chrono::milliseconds(1500));
    EXPECT_EQ(clock.localTime(), (LocalTime{2027, 1, 1, 5, 0, 0, 1, 0}));
}

TEST(FakeClock, LeapDayAndWeekday) {
    platform::FakeClock clock({2028, 2, 28, 1, 12, 0, 0, 0});
    clock.advance(std::chrono::hours(24));
    EXPECT_EQ(clock.localTime(), (LocalTime{2028, 2, 29, 2, 12, 0, 0, 0}));
}

TEST(FakeClock, SettingTheTimeCanBeRefused) {
    platform::FakeClock clock;
    const LocalTime before = clock.localTime();
    clock.setMaySetTime(false);
    EXPECT_FALSE(clock.setLocalTime({2030, 6, 1, 6, 8, 30, 0, 0}));
    EXPECT_EQ(clock.localTime(), before);
    clock.setMaySetTime(true);
    EXPECT_TRUE(clock.setLocalTime({2030, 6, 1, 6, 8, 30, 0, 0}));
    EXPECT_EQ(clock.localTime().hour, 8);
    EXPECT_EQ(clock.tickCount(), 0u);
}

TEST(DayOfWeek, KnownDates) {
    EXPECT_EQ(platform::dayOfWeek(1999, 3, 7), 0);    // a Sunday
    EXPECT_EQ(platform::dayOfWeek(2026, 12, 13), 0);  // a Sunday
    EXPECT_EQ(platform::dayOfWeek(2000, 1, 1), 6);    // a Saturday
}

TEST(EpochSeconds, LocalTimeRoundTrip) {
    const LocalTime time{2026, 2, 28, 6, 18, 30, 42, 0};
    EXPECT_EQ(platform::fromEpochSeconds(platform::toEpochSeconds(time)), time);
}

TEST(SystemClock, TickCountIsMonotonicAndLocalTimeIsPlausible) {
    platform::Clock& clock = platform::systemClock();
    const std::uint64_t first = clock.tickCount();
    EXPECT_GE(clock.tickCount(), first);
    EXPECT_GT(clock.uptime().count(), 0);
    const LocalTime now = clock.localTime();
    EXPECT_GE(now.year, 2024);
    EXPECT_EQ(now.dayOfWeek, platform::dayOfWeek(now.year, now.month, now.day));
}

}  // namespace
