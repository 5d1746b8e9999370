// System and fake clocks.
#include "clock.h"

#include <time.h>

namespace platform {
namespace {

std::uint64_t milliseconds(clockid_t id) {
    timespec now{};
    clock_gettime(id, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec / 1000000);
}

std::int64_t daysFromCivil(int year, int month, int day) {
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

std::int64_t toMilliseconds(const LocalTime& time) {
    const std::int64_t days = daysFromCivil(time.year, time.month, time.day);
    return ((days * 24 + time.hour) * 60 + time.minute) * 60000 + time.second * 1000 +
           time.millisecond;
}

LocalTime fromMilliseconds(std::int64_t total) {
    const std::int64_t days = total >= 0 ? total / 86400000 : (total - 86399999) / 86400000;
    std::int64_t rest = total - days * 86400000;
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    LocalTime time;
    time.year = static_cast<int>(date.year());
    time.month = static_cast<int>(static_cast<unsigned>(date.month()));
    time.day = static_cast<int>(static_cast<unsigned>(date.day()));
    time.dayOfWeek = dayOfWeek(time.year, time.month, time.day);
    time.hour = static_cast<int>(rest / 3600000);
    rest %= 3600000;
    time.minute = static_cast<int>(rest / 60000);
    rest %= 60000;
    time.second = static_cast<int>(rest / 1000);
    time.millisecond = static_cast<int>(rest % 1000);
    return time;
}

}  // namespace

int dayOfWeek(int year, int month, int day) {
    const std::chrono::weekday weekday{
        std::chrono::sys_days{std::chrono::days{daysFromCivil(year, month, day)}}};
    return static_cast<int>(weekday.c_encoding());
}

std::uint64_t SystemClock::tickCount() const {
    return milliseconds(CLOCK_MONOTONIC);
}

std::chrono::milliseconds SystemClock::uptime() const {
    return std::chrono::milliseconds(milliseconds(CLOCK_BOOTTIME));
}

LocalTime SystemClock::localTime() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    LocalTime time = fromEpochSeconds(now.tv_sec);
    time.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return time;
}

LocalTime fromEpochSeconds(std::int64_t seconds) {
    const time_t value = static_cast<time_t>(seconds);
    tm local{};
    localtime_r(&value, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
            local.tm_hour,        local.tm_min,     local.tm_sec,  0};
}

std::int64_t toEpochSeconds(const LocalTime& time) {
    tm local{};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(mktime(&local));
}

bool SystemClock::setLocalTime(const LocalTime& time) {
    const std::int64_t seconds = toEpochSeconds(time);
    if (seconds == -1) {
        return false;
    }
    const timespec target{static_cast<time_t>(seconds),
                          static_cast<long>(time.millisecond) * 1000000};
    return clock_settime(CLOCK_REALTIME, &target) == 0;
}

Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

FakeClock::FakeClock(const LocalTime& start) : localMilliseconds_(toMilliseconds(start)) {}

void FakeClock::advance(std::chrono::milliseconds step) {
    ticks_ += static_cast<std::uint64_t>(step.count());
    localMilliseconds_ += step.count();
}

std::chrono::milliseconds FakeClock::uptime() const {
    return uptimeAtStart_ + std::chrono::milliseconds(ticks_);
}

LocalTime FakeClock::localTime() const {
    return fromMilliseconds(localMilliseconds_);
}

bool FakeClock::setLocalTime(const LocalTime& time) {
    if (!maySetTime_) {
        return false;
    }
    localMilliseconds_ = toMilliseconds(time);
    return true;
}

}  // namespace platform
