// Small conversions between the settings dialogs' values and the text of their keys.
#pragma once

#include <string>

#include "common/settings/settings_vocabulary.h"
#include "platform/profile_file.h"

namespace config {

// "1" or "0".
std::string flagText(bool on);

// The key's value, or the default the configuration program shows for it.
std::string readConfigSetting(const platform::ProfileFile& file, const settings::Key& key);

}  // namespace config
