// Comparing files by their identity.
#include "same_file.h"

#include <optional>

namespace pcmconv {

bool isSameFile(const std::string& path, const platform::FileIdentity& identity) {
    const std::optional<platform::FileStatus> other =
        platform::fileStatus(path, platform::PathLookup::IgnoringCase);
    return other && other->identity == identity;
}

}  // namespace pcmconv
