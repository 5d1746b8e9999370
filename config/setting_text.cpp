// Flag texts and the configuration program's defaults.
#include "config/setting_text.h"

namespace config {

std::string flagText(bool on) {
    return on ? "1" : "0";
}

std::string readConfigSetting(const platform::ProfileFile& file, const settings::Key& key) {
    return file.readString(key.section, key.name, key.configProgramDefault());
}

}  // namespace config
