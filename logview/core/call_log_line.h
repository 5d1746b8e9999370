// One line of the call log telvanta.log, as the viewer reads it.
//
//   date,time,duration,own number,remote number,entry,entry,...,
//
// The first five fields describe the call; every further item up to a comma is an
// activity entry: a type character, a kind character and a text ("?_start", "+@rec001",
// "%_00012"). Text after the last comma is no entry. A line with fewer than five commas
// is no call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logview {

struct ActivityEntry {
    std::string type;  // one character, UTF-8 ("§" is two bytes)
    std::string kind;  // one character, UTF-8
    std::string text;
};

struct CallLogLine {
    std::string date;          // field 1, "07.03.1999"
    std::string time;          // field 2, "18:04:09"
    std::string duration;      // field 3, "75:03"
    std::string ownNumber;     // field 4; led by "R" or "V" for a call the server placed
    std::string remoteNumber;  // field 5; may be empty
    std::string activities;    // everything after field 5
};

// The call of a line (UTF-8, without its line end); nothing for fewer than five commas.
std::optional<CallLogLine> parseCallLogLine(std::string_view line);

// The entries of the activity text, in their order; items too short for a type and a
// kind character are left out.
std::vector<ActivityEntry> activityEntries(std::string_view activities);

// Does the line hold a recording ("+@" followed by "r" or "R")?
bool hasRecording(std::string_view line);

// Does the line hold a recording for one of the user numbers ("+@" followed by one)?
bool hasMessageForUsers(std::string_view line, const std::vector<std::string>& userNumbers);

// The colour code of the call's row: 1 for a call the server placed, 2 for a recording,
// 3 for a message to one of the user numbers, 0 otherwise.
int callRowColour(const CallLogLine& call, std::string_view line,
                  const std::vector<std::string>& userNumbers);

// Seconds of a duration field "minutes:seconds"; nothing when it is none.
std::optional<long> durationSeconds(std::string_view duration);

// Seconds since the epoch of the call's start from its date "dd.mm.yyyy" and time
// "hh:mm:ss" (local time); nothing when they are no date and time.
std::optional<long long> callStart(const CallLogLine& call);

}  // namespace logview
