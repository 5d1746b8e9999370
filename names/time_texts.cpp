// Weekday, time number, date string and DOS file times.
#include "time_texts.h"

#include "platform/file_attributes.h"
#include "platform/text_format.h"

namespace names {
namespace {

constexpr int kDosEpochYear = 1980;

}  // namespace

int weekdayNumber(const platform::LocalTime& time) {
    // A dayOfWeek of 0 is Sunday and becomes 7; the other values are kept as they are.
    return time.dayOfWeek == 0 ? 7 : time.dayOfWeek;
}

int timeOfDayNumber(const platform::LocalTime& time) {
    // 14:05 gives 1405.
    return time.hour * 100 + time.minute;
}

std::string dateString(const platform::LocalTime& time) {
    return platform::formatText("%02d.%02d.%04d %02d:%02d:%02d", time.day, time.month, time.year,
                                time.hour, time.minute, time.second);
}

DosFileTime packDosFileTime(const platform::LocalTime& time) {
    // Years before 1980 are stored as 0, and & 0x7F keeps the year to seven bits. Seconds are
    // halved, so 13:45:31 packs as 13 << 11 | 45 << 5 | 15 = 28079 and reads back as 13:45:30.
    const int year = time.year < kDosEpochYear ? 0 : time.year - kDosEpochYear;
    return {static_cast<std::uint16_t>((year & 0x7F) << 9 | time.month << 5 | time.day),
            static_cast<std::uint16_t>(time.hour << 11 | time.minute << 5 | time.second / 2)};
}

platform::LocalTime unpackDosFileTime(DosFileTime dosTime) {
    platform::LocalTime time;
    time.year = kDosEpochYear + (dosTime.date >> 9);
    time.month = (dosTime.date >> 5) & 0x0F;
    time.day = dosTime.date & 0x1F;
    time.hour = dosTime.time >> 11;
    time.minute = (dosTime.time >> 5) & 0x3F;
    time.second = (dosTime.time & 0x1F) * 2;
    // A DOS time does not store the day of the week, so it is computed from the unpacked date.
    time.dayOfWeek = platform::dayOfWeek(time.year, time.month, time.day);
    return time;
}

std::optional<DosFileTime> dosFileTimeOf(const std::string& path) {
    const std::optional<platform::FileStatus> status =
        platform::fileStatus(path, platform::PathLookup::IgnoringCase);
    if (!status) {
        return std::nullopt;
    }
    struct tm local {};
    // The modification time is converted to local time. struct tm counts years from 1900 and
    // months from 0, hence the corrections below; fractions of a second are dropped.
    localtime_r(&status->modified.tv_sec, &local);
    return packDosFileTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday,
                            local.tm_hour, local.tm_min, local.tm_sec, 0});
}

std::string dosFileTimeText(DosFileTime dosTime, std::string_view separator) {
    const platform::LocalTime time = unpackDosFileTime(dosTime);
    // The year is cut to two digits with year % 100.
    return platform::formatText("%02d.%02d.%02d", time.day, time.month, time.year % 100) +
           std::string(separator) + platform::formatText("%02d:%02d", time.hour, time.minute);
}

}  // namespace names
