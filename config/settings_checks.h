// The checks of the consistency check, one per kind of settings; each gives the first
// problem it finds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/consistency_finding.h"
#include "platform/profile_file.h"

namespace config {

// Is there a regular file under the path (names compared without regard to case)?
bool fileExists(const std::string& path);

// Is a name listed in a section with a non-empty value ("Time-Profiles", "Call-Profiles")?
bool isListed(const platform::ProfileFile& settings, std::string_view section,
              std::string_view name);

// The own number and the assignment of time profiles to the own numbers ("Common" "Modus").
std::optional<Finding> checkNumberAssignment(const platform::ProfileFile& settings);

// One time profile: every day has periods, and every period names a listed call profile.
std::optional<Finding> checkTimeProfile(const platform::ProfileFile& settings,
                                        const std::string& programDirectory, std::string_view name,
                                        std::string_view baseName);

// One call profile: its start announcement and its information menu exist.
std::optional<Finding> checkCallProfile(const platform::ProfileFile& settings,
                                        const std::string& programDirectory, std::string_view name);

// One information menu file: its main node, every node's announcement and the key links.
std::optional<Finding> checkMenu(const platform::ProfileFile& settings,
                                 const std::string& programDirectory, const std::string& menuPath,
                                 const std::function<bool(std::string_view)>& userExists);

}  // namespace config
