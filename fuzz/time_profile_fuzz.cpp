// Time profile files: any content read by the server's answering decision (the day's
// section, the first period around the time of the call) at several moments of a week,
// and by the configuration program's consistency check.
#include "config/settings_checks.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "server/dialogue/call_profile_lookup.h"

namespace {

// A week's days at the edges of the day and in between; the 6th of January is a holiday.
const platform::LocalTime kMoments[] = {
    {2026, 1, 5, 1, 0, 0, 0, 0},    {2026, 1, 6, 2, 8, 30, 0, 0},  {2026, 1, 7, 3, 12, 0, 0, 0},
    {2026, 1, 8, 4, 17, 59, 0, 0},  {2026, 1, 9, 5, 23, 59, 0, 0}, {2026, 1, 10, 6, 9, 0, 0, 0},
    {2026, 1, 11, 0, 20, 15, 0, 0},
};

const std::string& installation() {
    static const std::string directory = [] {
        const auto& scratch = fuzzing::scratchDirectory();
        scratch.write("telvanta.ini",
                      "[Time-Profiles]\r\nFuzz=fuzz\r\n[Call-Profiles]\r\nTag=1\r\nNacht=1\r\n");
        scratch.write("feiertag.ini", "[feste Feiertage]\r\n06.01=Heilige Drei Koenige\r\n");
        return scratch.path();
    }();
    return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& directory = installation();
    fuzzing::scratchFile("fuzz.ini", fuzzing::bytesOf(data, size));
    const platform::ProfileFile settingsFile(directory + "telvanta.ini");
    const server::CallProfileLookup lookup(directory, directory, settingsFile);
    for (const platform::LocalTime& moment : kMoments) {
        lookup.timeProfileToCallProfile("Fuzz", moment);
    }
    config::checkTimeProfile(settingsFile, directory, "Fuzz", "fuzz");
    return 0;
}
