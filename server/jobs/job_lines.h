// The lines of call.job and dial.job as the server reads and rewrites them.
//
//   call.job   attempts,due,number,subject[,announcement]
//   dial.job   attempts,due,number,target,(unused),station[,announcement (rest of the line)]
//
// A due field is a time of day "hh:mm", a date and time "dd.mm.yyyy hh:mm", or begins with
// two zeros ("00.00.0000 00:00") for at once; any other text counts as at once. The names
// library appends lines to these files while the server works on them, so the server only
// ever rewrites a line in place: the attempts field with its old width, the due field in
// its old form, and every other character of the line as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace server {

enum class DueForm { TimeOfDay, DateAndTime, AtOnce };

struct DueTime {
    DueForm form = DueForm::AtOnce;
    platform::LocalTime time;  // hour and minute; the date only for DateAndTime
};

DueTime parseDueTime(std::string_view field);

// A call job's due field: a time of day is due from that minute to the end of every day;
// a date and time from that moment on; anything else at once.
bool isCallJobDue(std::string_view field, const platform::LocalTime& now);
// A call-back job's due field: due unless a date and time lies after now.
bool isCallBackJobDue(std::string_view field, const platform::LocalTime& now);

// The attempts field of a line; nothing when it is not a decimal number.
std::optional<int> jobAttempts(std::string_view line);

// The line with `attempts` written in the old width of the attempts field (leading zeros,
// cut from the left) and the due field replaced by `due` in the field's own form (a time
// of day keeps that form; every other field becomes a date and time). The rest of the line
// keeps every character.
std::string rewriteJobLine(std::string_view line, int attempts, const platform::LocalTime& due);

// A local time `seconds` later, over midnight and month ends.
platform::LocalTime secondsLater(const platform::LocalTime& time, long long seconds);

// "dd.mm.yyyy hh:mm".
std::string dueDateText(const platform::LocalTime& time);

}  // namespace server
