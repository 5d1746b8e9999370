// The assignment of time profiles to the own numbers in telvanta.ini "Common", as the main
// window shows and stores it. Only the own number "MSN1" can have a time profile of its
// own; the per-controller lists of the modes "2" and "3" are left as they are.
#pragma once

#include <string>
#include <vector>

#include "platform/profile_file.h"

namespace config {

struct NumberAssignment {
    bool eachNumber = false;        // "Modus" "1": "Folgende Rufnummern"
    std::string allNumbersProfile;  // "MSNAllProf"
    std::string msn1;               // "MSN1"
    std::string msn1Profile;        // "MSN1Prof"
};

// The keys of "Time-Profiles"; when the section is empty, "Standard" = "1" is written first
// so that every list offers at least the profile the server falls back to.
std::vector<std::string> timeProfileNames(const platform::ProfileFile& settingsFile);

NumberAssignment readNumberAssignment(const platform::ProfileFile& settingsFile);

// Writes "MSNAllProf", "MSN1Prof", "MSN1" and "Modus" in this order; false when a write
// failed.
[[nodiscard]] bool writeNumberAssignment(const platform::ProfileFile& settingsFile,
                                         const NumberAssignment& assignment);

}  // namespace config
