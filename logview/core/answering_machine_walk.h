// The answering-machine player's walk through the call log: for one line, the call's
// fields and the message the line names, if it is still the one recorded in that call.
//
// A line names a message by its first activity entry that begins with the marker ("+@rec"
// for the answering machine); the entry's kind character chooses the folder. A file whose
// time stamp lies more than 600 seconds after the call's start was recorded over by a later
// call and is skipped like a missing one.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace logview {

enum class WalkResult { Found, NotFound, End };

struct WalkLine {
    WalkResult result = WalkResult::End;
    // date, time, duration, called MSN, caller's number; empty at End
    std::array<std::string, 5> fields;
    std::string messagePath;  // the existing message at Found
};

inline constexpr long long kRecordingMargin = 600;  // seconds after the call's start

// Line n (0-based) of the call log's lines.
WalkLine walkLine(const std::vector<std::string>& lines, std::size_t n,
                  const std::string& workingDirectory, std::string_view marker);

// ">>|" and the start: the first line after `position` with a message, or End.
// "|<<": the first line before `position` with a message, stopping at line 0.
struct WalkStep {
    long position;  // the line shown last
    WalkLine line;
};
WalkStep walkForward(const std::vector<std::string>& lines, long position,
                     const std::string& workingDirectory, std::string_view marker);
WalkStep walkBack(const std::vector<std::string>& lines, long position,
                  const std::string& workingDirectory, std::string_view marker);

}  // namespace logview
