// Forming, writing and reading the PCM file header.
#include "pcm_file_header.h"

#include <memory>

#include "platform/case_insensitive_path.h"

namespace pcmconv {

std::string pcmFileHeader(std::string_view sender) {
    return std::string(kPcmHeaderMagic) +
           std::string(sender.size() == kPcmSenderLength ? sender : kUnknownSender);
}

std::optional<std::string> pcmHeaderSender(std::string_view fileStart) {
    // The size check guarantees the substring holds all five characters; "PCMa12345xyz" gives
    // "12345", and bytes after the ninth are ignored.
    if (fileStart.size() < kPcmHeaderBytes || !fileStart.starts_with(kPcmHeaderMagic)) {
        return std::nullopt;
    }
    return std::string(fileStart.substr(kPcmHeaderMagic.size(), kPcmSenderLength));
}

bool writePcmFileHeader(std::FILE* file, std::string_view sender) {
    const std::string header = pcmFileHeader(sender);
    return std::fwrite(header.data(), 1, header.size(), file) == header.size();
}

std::optional<std::string> readPcmFileSender(const std::string& path) {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    if (!existing) {
        return std::nullopt;
    }
    // The deleter closes the file on every return below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(existing->c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        return std::nullopt;
    }
    // Only the header is read, not a whole recording.
    std::string start(kPcmHeaderBytes, '\0');
    // Shrinking to the bytes actually read makes a file shorter than 9 bytes, or a failed read,
    // fail the size check in pcmHeaderSender.
    start.resize(std::fread(start.data(), 1, start.size(), file.get()));
    return pcmHeaderSender(start);
}

}  // namespace pcmconv
