// The two DOS file attributes the system keeps in its message store.
//
// The archive attribute is the owner-execute permission bit (Samba's "map archive"):
// the system sets it on the files it writes and clears it when a message is heard.
// The two-second field of a DOS file time is the seconds of the local modification time
// divided by two; the server keeps a user's voice code in it.
#pragma once

#include <optional>
#include <string>

namespace platform {

[[nodiscard]] bool setArchiveAttribute(const std::string& path);
[[nodiscard]] bool clearArchiveAttribute(const std::string& path);
// False also when the file does not exist.
bool hasArchiveAttribute(const std::string& path);

// Seconds of the local modification time divided by two (0 … 29), or nothing when the
// file does not exist.
std::optional<int> twoSecondField(const std::string& path);

// Sets the seconds of the local modification time to 2 × value and leaves the rest of the
// time as it is. Values above 29 cannot be stored and fail.
[[nodiscard]] bool setTwoSecondField(const std::string& path, int value);

}  // namespace platform
