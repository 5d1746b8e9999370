// The days of a time profile file beyond the split and merge of their periods
// (period_list.h): filling a day the editor shows for the first time, and copying a day.
//
// Each day is a section ("MO" … "SO", "FE" for holidays) of periods "hh:mm-hh:mm Uhr" whose
// values name call profiles.
#pragma once

#include <string_view>
#include <vector>

#include "config/period_list.h"
#include "platform/profile_file.h"

namespace config {

// Fills a day without keys the first time the editor shows it: from "SO" for holidays, from
// "MODO" for the other days, and else with the whole day for `startingCallProfile`. False
// when a write failed.
[[nodiscard]] bool fillEmptyDay(const platform::ProfileFile& file, std::string_view day,
                                std::string_view startingCallProfile);

// The days the copy dialog checks in advance for a copy from `day`.
std::vector<std::string_view> defaultCopyTargets(std::string_view day);

// Replaces every target day's section by the periods of `day`.
[[nodiscard]] bool copyDay(const platform::ProfileFile& file, std::string_view day,
                           const std::vector<std::string_view>& targets);

}  // namespace config
