// Replacing a shared file's content under an exclusive lock.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Computes a file's new content from its current content; nothing means "leave it".
using ContentEdit = std::function<std::optional<std::string>(std::string_view current)>;

enum class WhenMissing { Create, LeaveAlone };

// Takes an exclusive flock on the file, reads it, and when the edit returns new content
// writes it to a temporary file in the same directory, fsyncs it and renames it over the
// original, keeping the file's permissions and owner. A writer that waited for the lock
// while the file was replaced starts again on the new file, so concurrent edits of one
// file all take effect. The path is taken without regard to case. On failure the file is
// left as it was and false is returned; an unchanged file counts as success.
[[nodiscard]] bool rewriteLocked(const std::string& path, WhenMissing whenMissing,
                                 const ContentEdit& edit);

}  // namespace platform
