// The holiday file feiertag.ini in the program directory: fixed holidays under
// "feste Feiertage" as "dd.mm", holidays of one year under "jahresabhaengige Feiertage" as
// "dd.mm.yyyy"; any non-empty value marks the day.
#pragma once

#include <string>

#include "platform/clock.h"

namespace settings {

bool isHoliday(const std::string& programDirectory, const platform::LocalTime& day);

}  // namespace settings
