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

// Reads the file, and when the edit returns new content writes it to a temporary file in
// the same directory, fsyncs it and renames it over the original, keeping the file's
// permissions and owner: a reader never sees half a file, and a writer killed at any
// moment leaves the old content or the new one. The temporary file of a killed writer is
// removed by the next rewrite of the same file.
//
// Writers serialise on an exclusive flock of the file's directory. The lock cannot sit on
// the file itself: every replacement gives the name a new inode, so a writer waiting on
// the old one would have to start again and could starve behind a busy writer.
//
// The path is taken without regard to case. A file without write permission is not
// replaced. On failure the file is left as it was and false is returned; an unchanged file
// counts as success.
[[nodiscard]] bool rewriteLocked(const std::string& path, WhenMissing whenMissing,
                                 const ContentEdit& edit);

// Under the same lock: removes the file when `remove` says so of its current content. A
// missing file counts as removed.
[[nodiscard]] bool removeLockedIf(const std::string& path,
                                  const std::function<bool(std::string_view current)>& remove);

}  // namespace platform
