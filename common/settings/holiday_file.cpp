// Looking a day up in the holiday file.
#include "common/settings/holiday_file.h"

#include "common/settings/settings_vocabulary.h"
#include "platform/profile_file.h"
#include "platform/text_format.h"

namespace settings {

bool isHoliday(const std::string& programDirectory, const platform::LocalTime& day) {
    const platform::ProfileFile holidays(programDirectory + std::string(kHolidayFileName));
    const auto marked = [&](const char* section, const std::string& key) {
        return !holidays.readString(section, key, "").empty();
    };
    return marked("feste Feiertage", platform::formatText("%02d.%02d", day.day, day.month)) ||
           marked("jahresabhaengige Feiertage",
                  platform::formatText("%02d.%02d.%04d", day.day, day.month, day.year));
}

}  // namespace settings
