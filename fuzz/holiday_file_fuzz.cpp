// feiertag.ini: any content asked about the days it names and a few fixed ones.
#include "common/settings/holiday_file.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzzing::bytesOf(data, size);
    fuzzing::scratchFile("feiertag.ini", text);
    const std::string& directory = fuzzing::scratchDirectory().path();
    for (const platform::LocalTime& day :
         {platform::LocalTime{2026, 1, 1, 4, 0, 0, 0, 0}, platform::LocalTime{2026, 4, 3, 5},
          platform::LocalTime{2024, 2, 29, 4}, platform::LocalTime{2026, 12, 24, 4}}) {
        settings::isHoliday(directory, day);
    }
    // The first bytes as a day of their own, so that the keys of the file are met.
    if (size >= 3) {
        settings::isHoliday(directory, {1900 + data[2], data[1] % 13, data[0] % 32, 0});
    }
    return 0;
}
