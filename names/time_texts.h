// Dates and times as the names library hands them to the programs.
//
// Date texts are written day.month.year. DOS file times (the date and time words of a
// directory entry) pack the local time as date = (year − 1980) << 9 | month << 5 | day and
// time = hour << 11 | minute << 5 | seconds / 2.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace names {

// Today's weekday, 1 = Monday … 7 = Sunday.
int weekdayNumber(const platform::LocalTime& time);

// The time of day as hours × 100 + minutes.
int timeOfDayNumber(const platform::LocalTime& time);

// "dd.mm.yyyy hh:mm:ss".
std::string dateString(const platform::LocalTime& time);

struct DosFileTime {
    std::uint16_t date = 0;
    std::uint16_t time = 0;
};

DosFileTime packDosFileTime(const platform::LocalTime& time);
platform::LocalTime unpackDosFileTime(DosFileTime dosTime);

// The local modification time of a file as a DOS file time, or nothing when it is missing.
std::optional<DosFileTime> dosFileTimeOf(const std::string& path);

// "dd.mm.yy" + separator + "hh:mm" (14 characters with a blank as separator).
std::string dosFileTimeText(DosFileTime dosTime, std::string_view separator);

}  // namespace names
