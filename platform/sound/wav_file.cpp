// RIFF/WAVE reading, chunk by chunk.
#include "wav_file.h"

#include <sys/stat.h>

#include <array>
#include <cstring>
#include <memory>

namespace platform {
namespace {

constexpr std::uint64_t kRiffHeaderBytes = 12;  // "RIFF", size, "WAVE"
constexpr std::uint64_t kChunkHeaderBytes = 8;  // id, size
constexpr std::uint32_t kMinimumFormatBytes = 16;
constexpr std::uint32_t kExtensibleFormatBytes = 40;

std::uint16_t little16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t little32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) |
           (static_cast<std::uint32_t>(bytes[3]) << 24);
}

bool readAt(std::FILE* file, std::uint64_t offset, void* buffer, std::size_t size) {
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return false;
    }
    return std::fread(buffer, 1, size, file) == size;
}

bool parseFormat(std::FILE* file, std::uint64_t offset, std::uint32_t size, WavFormat& format) {
    if (size < kMinimumFormatBytes) {
        return false;
    }
    std::array<unsigned char, kExtensibleFormatBytes> bytes{};
    const std::size_t wanted =
        size >= kExtensibleFormatBytes ? kExtensibleFormatBytes : kMinimumFormatBytes;
    if (!readAt(file, offset, bytes.data(), wanted)) {
        return false;
    }
    format.formatTag = little16(&bytes[0]);
    format.channels = little16(&bytes[2]);
    format.sampleRate = little32(&bytes[4]);
    format.byteRate = little32(&bytes[8]);
    format.blockAlign = little16(&bytes[12]);
    format.bitsPerSample = little16(&bytes[14]);
    if (format.formatTag == kWavFormatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID whose first two
        // bytes are the format tag it stands for. Without the GUID the tag stays
        // "extensible", which no reader takes.
        if (wanted == kExtensibleFormatBytes) {
            format.formatTag = little16(&bytes[24]);
        }
    }
    return true;
}

}  // namespace

WavReadError readWavLayout(std::FILE* file, WavLayout& layout) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0) {
        return WavReadError::CannotOpen;
    }
    const std::uint64_t fileSize = static_cast<std::uint64_t>(status.st_size);

    std::array<unsigned char, kRiffHeaderBytes> riff{};
    if (!readAt(file, 0, riff.data(), riff.size())) {
        // Too short to hold even the RIFF header: a WAV file only when it begins like one.
        if (fileSize >= 4 && std::memcmp(riff.data(), "RIFF", 4) == 0) {
            return WavReadError::Damaged;
        }
        return WavReadError::NotWave;
    }
    if (std::memcmp(&riff[0], "RIFF", 4) != 0 || std::memcmp(&riff[8], "WAVE", 4) != 0) {
        return WavReadError::NotWave;
    }

    // The RIFF size is not trusted: many writers leave it wrong. Chunks are walked up to
    // the end of the file.
    WavLayout found;
    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t position = kRiffHeaderBytes;
    while (!(haveFormat && haveData) && position + kChunkHeaderBytes <= fileSize) {
        std::array<unsigned char, kChunkHeaderBytes> header{};
        if (!readAt(file, position, header.data(), header.size())) {
            break;
        }
        const std::uint32_t size = little32(&header[4]);
        const std::uint64_t body = position + kChunkHeaderBytes;
        const std::uint64_t remaining = fileSize - body;
        if (std::memcmp(&header[0], "fmt ", 4) == 0 && !haveFormat) {
            if (!parseFormat(file, body, size, found.format)) {
                return WavReadError::Damaged;
            }
            haveFormat = true;
        } else if (std::memcmp(&header[0], "data", 4) == 0 && !haveData) {
            found.dataOffset = body;
            found.dataSize = (size == 0 || size > remaining) ? remaining : size;
            haveData = true;
            if (found.dataSize == remaining) {
                break;  // nothing can follow data that runs to the end of the file
            }
        }
        // Chunks are padded to an even size.
        position = body + static_cast<std::uint64_t>(size) + (size & 1U);
    }
    if (!haveFormat || !haveData) {
        return WavReadError::Damaged;
    }
    layout = found;
    return WavReadError::None;
}

WavReadError readWavLayout(const std::string& path, WavLayout& layout) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        return WavReadError::CannotOpen;
    }
    return readWavLayout(file.get(), layout);
}

}  // namespace platform
