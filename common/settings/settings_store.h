// Reading and writing one setting of the vocabulary through the profile functions.
#pragma once

#include <string>
#include <string_view>

#include "common/settings/settings_vocabulary.h"
#include "platform/profile_file.h"

namespace settings {

// The key's value, or its default, cut to bufferSize - 1 characters.
std::string readSetting(const platform::ProfileFile& file, const Key& key,
                        std::size_t bufferSize = platform::kProfileValueBufferSize);

// The key's value as a number, or its default as a number.
int readIntSetting(const platform::ProfileFile& file, const Key& key);

// Is the key set to "1" (or its default "1" when missing)?
bool readFlagSetting(const platform::ProfileFile& file, const Key& key);

// Is a switch of the server window on: its value (or default) anything that does not begin
// with '0'? The one reading of "PopupEnable" and "HearEnable", for the engine and the window.
bool readSwitchSetting(const platform::ProfileFile& file, const Key& key);

[[nodiscard]] bool writeSetting(const platform::ProfileFile& file, const Key& key,
                                std::string_view value);

}  // namespace settings
