// Message files of the mail tree: the file system is the message database.
//
// A message is a PCM file whose name says the mailbox ("rec…" the answering machine, a
// five-digit user number a user's mailbox), whose 9-byte header says who left it, whose
// archive attribute marks it unheard and whose modification time is its recording time.
// Every operation here keeps those four facts as they are unless it is meant to change one.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace messages {

struct MessageFile {
    std::string name;      // file name with extension, as it lies in the directory
    std::string path;      // full path
    std::time_t modified;  // recording time, seconds since the epoch
    std::uint64_t size;    // in bytes, header included
    bool unheard;          // the archive attribute
};

// The regular files of `directory` (with a trailing '/') matching prefix + "*.pcm" without
// regard to case, sorted by name. `prefix` may be empty (every message).
std::vector<MessageFile> listMessageFiles(const std::string& directory, std::string_view prefix);

// The message file at `path` (found without regard to case); nothing when it is missing.
std::optional<MessageFile> messageFile(const std::string& path);

// The user number of the caller who left the message, from its header; empty when the
// header names nobody ("?????", no "PCMa") or holds anything but digits.
std::string messageSender(const std::string& path);

// Clears the unheard mark and nothing else; false when the file is missing.
[[nodiscard]] bool markMessageHeard(const std::string& path);

// False when the message could not be deleted (missing, or the folder is write-protected).
[[nodiscard]] bool deleteMessageFile(const std::string& path);

// Gives the message a new name (a file of that name is replaced). The data, the header,
// the unheard mark and the recording time stay. False, with the message untouched, when
// it cannot be renamed.
[[nodiscard]] bool renameMessageFile(const std::string& from, const std::string& to);

}  // namespace messages
