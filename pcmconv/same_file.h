// Whether two names lead to one file, so that a conversion never truncates its own input.
#pragma once

#include <sys/stat.h>

#include <string>

namespace pcmconv {

// True when `path` (found without regard to case) exists and is the file described by
// `status` (same device and inode).
bool isSameFile(const std::string& path, const struct stat& status);

}  // namespace pcmconv
