// File names without regard to case, as the system's files were named on Windows.
//
// A lookup tries the exact path first and then resolves each component without regard
// to case. Creating a file whose name exists in another case reuses the existing name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The existing path that names `path` without regard to case, or nothing when none exists.
std::optional<std::string> resolveExistingPath(std::string_view path);

// The path under which `path` is to be created: every leading component that exists in
// some case is taken in its existing spelling, the rest as given.
std::string pathForCreation(std::string_view path);

// Creates a directory and its missing parents, reusing components that exist in another
// case. True when the directory exists afterwards.
bool createDirectories(std::string_view path);

// Does a single name match a pattern with '*' (any characters) and '?' (one character),
// without regard to case? "*.*" matches every name, as it did on Windows.
bool matchesPattern(std::string_view name, std::string_view pattern);

// The entries of a directory whose names match the last component of `pathPattern`, for
// example "/var/lib/telvanta/mail/rec*.pcm"; full paths, sorted by name. The directory
// part is resolved without regard to case.
std::vector<std::string> listMatching(std::string_view pathPattern);

}  // namespace platform
