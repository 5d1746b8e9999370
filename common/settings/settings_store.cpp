// Vocabulary keys on top of the profile functions.
#include "settings_store.h"

#include <charconv>

namespace settings {

std::string readSetting(const platform::ProfileFile& file, const Key& key, std::size_t bufferSize) {
    return file.readString(key.section, key.name, key.defaultValue, bufferSize);
}

int readIntSetting(const platform::ProfileFile& file, const Key& key) {
    int defaultValue = 0;
    std::from_chars(key.defaultValue.data(), key.defaultValue.data() + key.defaultValue.size(),
                    defaultValue);
    return file.readInt(key.section, key.name, defaultValue);
}

bool readFlagSetting(const platform::ProfileFile& file, const Key& key) {
    return readIntSetting(file, key) == 1;
}

bool readSwitchSetting(const platform::ProfileFile& file, const Key& key) {
    return !readSetting(file, key).starts_with('0');
}

bool writeSetting(const platform::ProfileFile& file, const Key& key, std::string_view value) {
    return file.writeString(key.section, key.name, value);
}

}  // namespace settings
