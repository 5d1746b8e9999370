// Comparing files by device and inode.
#include "same_file.h"

#include <optional>

#include "platform/case_insensitive_path.h"

namespace pcmconv {

bool isSameFile(const std::string& path, const struct stat& status) {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    struct stat other {};
    return existing && stat(existing->c_str(), &other) == 0 && other.st_dev == status.st_dev &&
           other.st_ino == status.st_ino;
}

}  // namespace pcmconv
