// Naming and deleting the temporary WAV files.
#include "temporary_wave_series.h"

#include <unistd.h>

#include <cstdio>

#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"

namespace pcmconv {
namespace {}  // namespace

// Unlink errors are ignored; counter_ persists across calls, so numbers keep rising instead of
// restarting at 0001.
std::string TemporaryWaveSeries::next(const std::string& directory) {
    for (const std::string& path : platform::listMatching(directory + "TVTM*.WAV")) {
        unlink(path.c_str());
    }
    std::string name;
    do {
        ++counter_;
        char number[16];
        // %04d pads to four digits; above 9999 the name gets five.
        std::snprintf(number, sizeof number, "%04d", counter_);
        name = directory + "TVTM" + number + ".WAV";
    } while (platform::nameExists(name) || platform::resolveExistingPath(name).has_value());
    current_ = name;
    return current_;
}

}  // namespace pcmconv
