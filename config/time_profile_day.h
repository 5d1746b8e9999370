// The periods of one day of a time profile file and the changes the day editor makes to
// them. Every change is written to the file at once.
//
// A period's key has fixed character positions: "hh:mm-hh:mm Uhr", start and end; its value
// names the call profile. The editor keeps a day's periods gap-free from "00:00" to "24:00";
// the keys stay in the order they were written, and the lists here are sorted by time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace config {

struct Period {
    std::string key;          // "08:00-12:00 Uhr"
    std::string callProfile;  // the key's value
};

// The day's periods sorted by time (the fixed positions make the text order the time order).
std::vector<Period> readDay(const platform::ProfileFile& file, std::string_view day);

// Fills a day without keys the first time the editor shows it: from "SO" for holidays, from
// "MODO" for the other days, and else with the whole day for `startingCallProfile`. False
// when a write failed.
[[nodiscard]] bool fillEmptyDay(const platform::ProfileFile& file, std::string_view day,
                                std::string_view startingCallProfile);

enum class BoundaryResult {
    Added,        // the period that holds the time is split there
    FormatError,  // not "hh:mm" -> "Formatfehler bei der Zeitangabe"
    OutOfDay,     // 00:00 or later than 24:00: nothing happens
    Exists,       // "Zeitgrenze existiert schon!"
    WriteFailed,
};

struct BoundaryChange {
    BoundaryResult result;
    std::string firstHalf;  // the key of the period that now ends at the boundary
};

// Splits the period that holds `entered` ("08:00") in two with the same call profile.
BoundaryChange addBoundary(const platform::ProfileFile& file, std::string_view day,
                           std::string_view entered);

// Removes the period at `index` of the sorted list and lets its neighbour cover its time:
// the period before it, or for the first period the one after it. A day keeps its last
// period; false then and when a write failed.
[[nodiscard]] bool deletePeriod(const platform::ProfileFile& file, std::string_view day,
                                std::size_t index);

// The days the copy dialog checks in advance for a copy from `day`.
std::vector<std::string_view> defaultCopyTargets(std::string_view day);

// Replaces every target day's section by the periods of `day`.
[[nodiscard]] bool copyDay(const platform::ProfileFile& file, std::string_view day,
                           const std::vector<std::string_view>& targets);

}  // namespace config
