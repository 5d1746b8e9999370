// The list of call profiles in telvanta.ini "Call-Profiles" (name = "1", in the order of
// creation) as the overview "Anrufprofile - Übersicht" keeps it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/profile_file.h"

namespace config {

// The listed names, sorted without regard to case.
std::vector<std::string> callProfileNames(const platform::ProfileFile& file);

// Lists a new profile unless a profile of that name (compared without regard to case) is
// listed already.
[[nodiscard]] bool addCallProfile(const platform::ProfileFile& file, std::string_view name);

// Deletes the profile's section and its list key. Time profiles naming it stay as they are.
[[nodiscard]] bool deleteCallProfile(const platform::ProfileFile& file, std::string_view name);

}  // namespace config
