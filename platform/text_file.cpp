// Reading and appending the system's text files.
#include "text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "case_insensitive_path.h"
#include "descriptor_io.h"
#include "file_attributes.h"

namespace platform {
namespace {

// open(2) applies the process umask on top of this mode.
constexpr mode_t kNewFileMode = 0666;

// Adds a CR before each LF that lacks one, so "a\nb\r\n" becomes "a\r\nb\r\n". Text already in
// CRLF form comes out unchanged.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    return out;
}

}  // namespace

int openForReading(const std::string& path) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a missing file leads to the second attempt through resolveExistingPath. Any other
    // failure, such as a permission error, returns at once with errno as open left it.
    if (descriptor >= 0 || errno != ENOENT) {
        return descriptor;
    }
    const std::optional<std::string> resolved = resolveExistingPath(path);
    return resolved ? open(resolved->c_str(), O_RDONLY | O_CLOEXEC) : -1;
}

std::optional<std::string> readFileBytes(const std::string& path) {
    const Descriptor file(openForReading(path));
    return file.valid() ? readAll(file.get()) : std::nullopt;
}

WriteResult writeFailure(int error) {
    return error == ENOSPC || error == EDQUOT ? WriteResult::DiskFull : WriteResult::Failed;
}

WriteResult appendTextRecord(const std::string& path, std::string_view text) {
    const std::string target = pathForCreation(path);
    const Descriptor file(
        open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, kNewFileMode));
    if (!file.valid()) {
        return errno == ENOSPC || errno == EDQUOT ? WriteResult::DiskFull : WriteResult::CannotOpen;
    }
    // The exclusive lock lasts while the descriptor stays open. It keeps appenders that also use
    // flock from interleaving records, and an interrupted wait is retried.
    while (flock(file.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            return WriteResult::Failed;
        }
    }
    // The size is taken once the lock is held, so it marks where this record begins.
    const std::optional<FileStatus> before = fileStatus(file.get());
    if (!before) {
        return writeFailure(errno);
    }
    if (!writeAll(file.get(), withCrLf(text))) {
        // Saved before ftruncate, which may set errno itself.
        const int error = errno;
        // Whatever part of the record got in is taken back: the file ends on a whole record.
        [[maybe_unused]] const int truncated =
            ftruncate(file.get(), static_cast<off_t>(before->size));
        return writeFailure(error);
    }
    // The archive attribute only marks the file as changed; the record is stored either way.
    [[maybe_unused]] const bool marked = setArchiveAttribute(target);
    return WriteResult::Written;
}

// Splits on LF and drops one CR before it. A final line without an LF is kept, a trailing LF adds
// no empty line, and empty text gives no lines. For example, "a\r\n\r\nb" gives "a", "" and "b".
// The views point into `text`.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        end = end == std::string_view::npos ? text.size() : end;
        if (end > start && text[end - 1] == '\r') {
            --end;
        }
        lines.push_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

}  // namespace platform
