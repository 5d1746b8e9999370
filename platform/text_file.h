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

// Appends one record in a single write: open, append, close. Each '\n' of the text is
// written as CR LF. A missing file is created (reusing a name that exists in another
// case) and gets the archive attribute. False when the file cannot be opened or written;
// the log writers skip such a record silently.
bool appendTextRecord(const std::string& path, std::string_view text);

// The lines of a text, without their CR LF or LF ends. A last line without an end counts;
// an empty text has no lines.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace platform
