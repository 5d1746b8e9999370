// Text files of the system: whole-file reads, record appends and line splitting.
//
// Files the system writes end their lines with CR LF; every reader also takes LF alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Opens a file for reading: the exact path first, then without regard to case.
// Returns a descriptor (close-on-exec) or -1.
int openForReading(const std::string& path);

// The whole file as bytes, or nothing when it cannot be read.
std::optional<std::string> readFileBytes(const std::string& path);

// How a write went. DiskFull: the file system had no room left (or the user's quota was
// used up); the caller says so, since nothing more will be stored until room is made.
enum class WriteResult { Written, CannotOpen, DiskFull, Failed };

// The result for a write or a creation that failed with the error number `error`.
WriteResult writeFailure(int error);

// Appends one record whole or not at all: open, append, close. Each '\n' of the text is
// written as CR LF. A write that stops part-way (a full disk) is taken back, so that the
// next record does not stick to a torn one; appenders through this function take turns
// on an exclusive lock of the file. A missing file is created (reusing a name that exists
// in another case) and gets the archive attribute.
WriteResult appendTextRecord(const std::string& path, std::string_view text);

// The lines of a text, without their CR LF or LF ends. A last line without an end counts;
// an empty text has no lines.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace platform
