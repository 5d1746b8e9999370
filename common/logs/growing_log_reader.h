// Reads a text log as it grows: the whole file once, then only what was appended.
//
// The voice server appends whole lines to its logs (telvanta.log, phone.log) while the
// desktop programs read them, possibly over a network share that offers no change
// notification, so a reader compares the file's size on every poll. Only complete lines are
// taken: a line still being written is read when its line end has arrived. A file that
// became smaller, or whose byte before the remembered position is no line end any more, was
// deleted or replaced and is read again from its start. A log that appears where there was
// none holds only new lines: they count as appended. Lines are kept as UTF-8 (bytes of
// older files read as Windows-1252).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace logs {

enum class LogChange {
    None,      // nothing new
    Appended,  // lines were added at the end
    Reloaded,  // the file was read again from its start (it may also have vanished)
};

struct LogUpdate {
    LogChange change = LogChange::None;
    std::size_t firstNewLine = 0;  // index of the first line read by this update
};

class GrowingLogReader {
public:
    explicit GrowingLogReader(std::string path);

    // Reads the whole file again.
    LogUpdate reload();
    // Reads what changed since the last read.
    LogUpdate poll();

    bool exists() const { return exists_; }
    // Every line of the file, without line ends, in file order.
    const std::vector<std::string>& lines() const { return lines_; }
    const std::string& path() const { return path_; }

private:
    // Reads from `consumed_` on and appends the complete lines; false when the file cannot
    // be read or no longer continues the part read so far.
    bool readFrom(int descriptor, std::uint64_t size);

    std::string path_;
    bool exists_ = false;
    std::uint64_t size_ = 0;      // the file's size at the last read
    std::uint64_t consumed_ = 0;  // bytes of complete lines taken
    std::vector<std::string> lines_;
};

}  // namespace logs
