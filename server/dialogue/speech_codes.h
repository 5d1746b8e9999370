// The date and time of a message and the current time as speech codes: one character per
// prompt "ziff_<code>.pcm". '0'…'9', 'a' (10), 'b' (11), 'c' (12) are numbers; 'd' starts a
// date, 'h' is today, 'g' yesterday, 'f' before noon, 'n' afternoon, 'e' evening (first
// format) or after noon (second format), 'u' the hour word.
//
//   first format    yesterday 18:30  →  g e 6 u 3 0
//   second format   today 09:05      →  h 9 0 5 f
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"

namespace server {

enum class TimeFormat {
    Daytime,   // "before noon / afternoon / evening", hour, hour word, minutes
    Meridiem,  // hour, minutes, "before noon / after noon"
};

// The prompt set decides: a suffix whose first character has the low five bits 4 ('D' or
// 'd') speaks the second format.
TimeFormat timeFormatOf(std::string_view promptSetSuffix);

struct SpokenParts {
    bool date = true;
    bool time = true;
};

// The codes of a message from `message`, heard at `now`.
std::string messageTimeCodes(const platform::LocalTime& message, const platform::LocalTime& now,
                             SpokenParts parts, TimeFormat format);
// The codes of a time of day alone.
std::string timeCodes(int hour, int minute, TimeFormat format);

// The prompt of one code.
std::string speechCodePrompt(char code);

}  // namespace server
