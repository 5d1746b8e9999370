// What the system knows of a file: its kind, size, modification time, identity and the
// two DOS file attributes it keeps in its message store.
//
// The archive attribute is the owner-execute permission bit (Samba's "map archive"):
// the system sets it on the files it writes and clears it when a message is heard.
// The two-second field of a DOS file time is the seconds of the local modification time
// divided by two; the server keeps a user's voice code in it.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class FileKind { Regular, Directory, Other };

// Where a file's data lives: two names lead to the same file when their identities are
// equal.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileStatus {
    FileKind kind = FileKind::Other;
    std::uint64_t size = 0;    // in bytes
    std::timespec modified{};  // since the epoch
    bool archive = false;      // the archive attribute
    FileIdentity identity;
};

// How a path is looked up: as given, or (when it does not exist as given) with each
// component resolved without regard to case.
enum class PathLookup { Exact, IgnoringCase };

// The status of the file a path names, following symbolic links; nothing when it does not
// exist or cannot be examined.
std::optional<FileStatus> fileStatus(std::string_view path, PathLookup lookup = PathLookup::Exact);
// The status of an open file.
std::optional<FileStatus> fileStatus(int descriptor);
// Whether the name exists in its directory, even as a symbolic link that leads nowhere.
bool nameExists(const std::string& path);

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

// Sets the modification time to `seconds` since the epoch (whole seconds); false when the
// file does not exist or its time cannot be set.
[[nodiscard]] bool setModificationTime(const std::string& path, std::time_t seconds);

}  // namespace platform
