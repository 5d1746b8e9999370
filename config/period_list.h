// The periods of one section of a settings file: a day of a time profile file, a day type of
// LCR.INI. Each key is one period, each value what applies in it (a call profile, an LCR
// table). The editors keep a section's periods gap-free from "00:00" to "24:00" and change
// them only by splitting a period at a new boundary and by merging a period into its
// neighbour; both are here, and every change is written to the file at once.
//
// A period's key has fixed character positions: "hh:mm-hh:mm", start and end, followed by
// anything (" Uhr"), which the changes keep. The keys stay in the order they were written;
// the lists here are sorted by time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace config {

struct Period {
    std::string key;    // "08:00-12:00 Uhr"
    std::string value;  // the key's value
};

// The value a split gives both halves when the split period has none (missing or empty).
inline constexpr std::string_view kSplitValueDefault = "Standard";
// The value a merge into the first period keeps when the following period has none.
inline constexpr std::string_view kMergeValueDefault = "standard";

// The section's periods sorted by time (the fixed positions make the text order the time
// order).
std::vector<Period> readPeriods(const platform::ProfileFile& file, std::string_view section);
// The section's periods in file order.
std::vector<Period> readPeriodsInFileOrder(const platform::ProfileFile& file,
                                           std::string_view section);
// Appends the periods to the section; false when a write failed.
[[nodiscard]] bool writePeriods(const platform::ProfileFile& file, std::string_view section,
                                const std::vector<Period>& periods);

enum class BoundaryResult {
    Added,        // the period that holds the time is split there
    FormatError,  // not "hh:mm" -> "Formatfehler bei der Zeitangabe"
    OutOfDay,     // 00:00, later than 24:00 or no period holds it: nothing happens
    Exists,       // "Zeitgrenze existiert schon!"
    WriteFailed,
};

struct BoundaryChange {
    BoundaryResult result;
    std::string firstHalf;  // the key of the period that now ends at the boundary
};

// Splits the period that holds `entered` ("08:00") in two with the same value.
BoundaryChange addBoundary(const platform::ProfileFile& file, std::string_view section,
                           std::string_view entered);

// Removes the period at `index` of the sorted list and lets its neighbour cover its time:
// the period before it, or for the first period the one after it. A section keeps its last
// period; false then and when a write failed.
[[nodiscard]] bool deletePeriod(const platform::ProfileFile& file, std::string_view section,
                                std::size_t index);

}  // namespace config
