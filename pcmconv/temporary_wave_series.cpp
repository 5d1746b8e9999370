// Naming and deleting the temporary WAV files.
#include "temporary_wave_series.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/case_insensitive_path.h"

namespace pcmconv {
namespace {

bool exists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

}  // namespace

std::string TemporaryWaveSeries::next(const std::string& directory) {
    for (const std::string& path : platform::listMatching(directory + "TVTM*.WAV")) {
        unlink(path.c_str());
    }
    std::string name;
    do {
        ++counter_;
        char number[16];
        std::snprintf(number, sizeof number, "%04d", counter_);
        name = directory + "TVTM" + number + ".WAV";
    } while (exists(name) || platform::resolveExistingPath(name).has_value());
    current_ = name;
    return current_;
}

}  // namespace pcmconv
