// The software update check: an update is copied into the program directory's "swupdate"
// folder; once that folder holds the same non-zero number of bytes at two checks in a row,
// and no empty file, the copying has finished and "swupdate" may replace the programs.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace server {

enum class UpdateState {
    NotDue,    // the interval since the previous check has not passed
    NoUpdate,  // the folder is empty or missing
    Copying,   // the folder still grows, changed or holds an empty file
    Ready,     // stable since the previous check
};

struct UpdateCheckResult {
    UpdateState state = UpdateState::NotDue;
    std::uint64_t totalBytes = 0;
};

class SoftwareUpdateCheck {
public:
    SoftwareUpdateCheck(const platform::Clock& clock, std::string programDirectory);

    // The least time between two checks, in seconds ("UpdateDelay").
    void setInterval(std::uint64_t seconds) { intervalMs_ = seconds * 1000; }
    UpdateCheckResult check();

private:
    const platform::Clock& clock_;
    std::string folderPattern_;
    std::uint64_t intervalMs_ = 600 * 1000;
    std::uint64_t previousCheckTick_ = 0;
    std::uint64_t previousTotal_ = 0;
};

}  // namespace server
