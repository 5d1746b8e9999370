// Incremental reading of a growing log.
#include "common/logs/growing_log_reader.h"

#include <unistd.h>

#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace logs {
namespace {

class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

constexpr std::size_t kReadBlock = 65536;  // in bytes

// Reads `count` bytes from `offset`; fewer when the file ends earlier.
std::string readAt(int descriptor, std::uint64_t offset, std::uint64_t count) {
    std::string bytes;
    while (bytes.size() < count) {
        char block[kReadBlock];
        const std::size_t wanted = std::min<std::uint64_t>(sizeof block, count - bytes.size());
        const ssize_t got =
            pread(descriptor, block, wanted, static_cast<off_t>(offset + bytes.size()));
        if (got <= 0) {
            break;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
    return bytes;
}

}  // namespace

GrowingLogReader::GrowingLogReader(std::string path) : path_(std::move(path)) {}

LogUpdate GrowingLogReader::reload() {
    lines_.clear();
    size_ = 0;
    consumed_ = 0;
    const Descriptor file(platform::openForReading(path_));
    const std::optional<platform::FileStatus> status =
        file.get() >= 0 ? platform::fileStatus(file.get()) : std::nullopt;
    exists_ = status.has_value();
    if (status) {
        readFrom(file.get(), status->size);
    }
    return {LogChange::Reloaded, 0};
}

LogUpdate GrowingLogReader::poll() {
    const Descriptor file(platform::openForReading(path_));
    const std::optional<platform::FileStatus> status =
        file.get() >= 0 ? platform::fileStatus(file.get()) : std::nullopt;
    if (!status) {
        return exists_ ? reload() : LogUpdate{};
    }
    if (exists_ && status->size == size_) {
        return {};
    }
    if (!exists_) {
        // A log that appears where there was none (a first call, or the first after the log
        // was deleted) holds only new lines.
        reload();
        return lines_.empty() ? LogUpdate{} : LogUpdate{LogChange::Appended, 0};
    }
    if (status->size < size_ || status->size < consumed_) {
        return reload();
    }
    const std::size_t before = lines_.size();
    if (!readFrom(file.get(), status->size)) {
        return reload();
    }
    return lines_.size() > before ? LogUpdate{LogChange::Appended, before} : LogUpdate{};
}

bool GrowingLogReader::readFrom(int descriptor, std::uint64_t size) {
    // The part read so far must still be there: it ends with a line end.
    if (consumed_ > 0 && readAt(descriptor, consumed_ - 1, 1) != "\n") {
        return false;
    }
    const std::string bytes = readAt(descriptor, consumed_, size - consumed_);
    size_ = consumed_ + bytes.size();
    const std::size_t complete = bytes.rfind('\n');
    if (complete == std::string::npos) {
        return true;
    }
    for (const std::string_view line :
         platform::splitLines(std::string_view(bytes).substr(0, complete + 1))) {
        lines_.push_back(platform::decodeText(line));
    }
    consumed_ += complete + 1;
    return true;
}

}  // namespace logs
