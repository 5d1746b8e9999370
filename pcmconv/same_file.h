// Whether two names lead to one file, so that a conversion never truncates its own input.
#pragma once

#include <string>

#include "platform/file_attributes.h"

namespace pcmconv {

// True when `path` (found without regard to case) exists and is the file described by
// `identity`.
bool isSameFile(const std::string& path, const platform::FileIdentity& identity);

}  // namespace pcmconv
