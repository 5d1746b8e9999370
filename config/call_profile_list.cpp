// Listing, adding and deleting call profiles.
#include "config/call_profile_list.h"

#include <algorithm>

#include "common/settings/settings_vocabulary.h"
#include "platform/case_fold.h"

namespace config {

std::vector<std::string> callProfileNames(const platform::ProfileFile& file) {
    std::vector<std::string> names = file.readKeys(settings::kCallProfilesSection);
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::foldCase(a) < platform::foldCase(b);
    });
    return names;
}

bool addCallProfile(const platform::ProfileFile& file, std::string_view name) {
    if (file.lookup(settings::kCallProfilesSection, name)) {
        return true;
    }
    return file.writeString(settings::kCallProfilesSection, name, settings::kCallProfileListed);
}

bool deleteCallProfile(const platform::ProfileFile& file, std::string_view name) {
    return file.deleteSection(settings::callProfileSection(name)) &&
           file.deleteKey(settings::kCallProfilesSection, name);
}

}  // namespace config
