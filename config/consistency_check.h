// The consistency check over all settings files, run before "OK" lets the user leave the
// configuration program. It looks, in this order, at the own number, the number
// assignment, every time profile, every call profile and every information menu, and stops
// at the first finding.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/consistency_finding.h"
#include "platform/profile_file.h"

namespace config {

struct CheckedInstallation {
    std::string programDirectory;  // ends in '/'
    platform::ProfileFile settings;
    // Does the voice-mail user with this number exist (the names library's user list)?
    std::function<bool(std::string_view userNumber)> userExists;
};

// The first problem found, or nothing when the settings are consistent.
std::optional<Finding> findFirstProblem(const CheckedInstallation& installation);

}  // namespace config
