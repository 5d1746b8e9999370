// Time as the system sees it: the millisecond tick count, the computer's uptime and the
// local date and time.
//
// Engine code takes a Clock instead of asking the operating system, so tests can run a
// whole call without waiting: a FakeClock moves only when told to.
#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// A local date and time, as the system's log lines and profiles use it.
struct LocalTime {
    int year = 1970;
    int month = 1;      // 1 … 12
    int day = 1;        // 1 … 31
    int dayOfWeek = 4;  // 0 = Sunday … 6 = Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const LocalTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds of a monotonic counter; only differences mean something.
    virtual std::uint64_t tickCount() const = 0;
    // Time since the computer started, suspended time included.
    virtual std::chrono::milliseconds uptime() const = 0;
    virtual LocalTime localTime() const = 0;
    // Sets the computer's clock; false when that is not allowed, and nothing changes.
    [[nodiscard]] virtual bool setLocalTime(const LocalTime& time) = 0;
};

// The operating system's clocks (CLOCK_MONOTONIC, CLOCK_BOOTTIME, local time).
class SystemClock final : public Clock {
public:
    std::uint64_t tickCount() const override;
    std::chrono::milliseconds uptime() const override;
    LocalTime localTime() const override;
    bool setLocalTime(const LocalTime& time) override;
};

// The one system clock of the process.
Clock& systemClock();

// A clock for tests: starts at the given local time and moves only by advance().
class FakeClock final : public Clock {
public:
    explicit FakeClock(const LocalTime& start = {2026, 1, 5, 1, 12, 0, 0, 0});

    void advance(std::chrono::milliseconds step);
    // Whether setLocalTime succeeds, as a process without the privilege would fail.
    void setMaySetTime(bool allowed) { maySetTime_ = allowed; }

    std::uint64_t tickCount() const override { return ticks_; }
    std::chrono::milliseconds uptime() const override;
    LocalTime localTime() const override;
    bool setLocalTime(const LocalTime& time) override;

private:
    std::uint64_t ticks_ = 0;
    std::chrono::milliseconds uptimeAtStart_{3600000};
    std::int64_t localMilliseconds_;  // local time as milliseconds since 1970 (no zone)
    bool maySetTime_ = true;
};

// Seconds since 1970 of a local date and time (daylight saving decided by the system).
std::int64_t toEpochSeconds(const LocalTime& time);
// The local date and time of seconds since 1970 (a file's modification time, say).
LocalTime fromEpochSeconds(std::int64_t seconds);

// Day of the week of a calendar date (0 = Sunday).
int dayOfWeek(int year, int month, int day);

}  // namespace platform
