// Creating a file that is never seen without its first bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Creates (or replaces) the file at `path` so that it appears under its name already
// holding `beginning` and the archive attribute: a crash at any moment leaves no empty or
// unmarked file, only the complete beginning or nothing. The file is prepared unnamed in
// its directory (O_TMPFILE) and then linked in; where the file system cannot do that, under
// a hidden name beside it and then renamed. Returns a descriptor open for writing after the
// beginning (close-on-exec), or -1 with errno set.
int createFileBeginningWith(const std::string& path, std::string_view beginning);

}  // namespace platform
