// PCM file → WAV file.
#include "pcm_to_wav.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "line_coding.h"
#include "pcm_file_header.h"
#include "platform/case_insensitive_path.h"
#include "same_file.h"
#include "wav_header.h"

namespace pcmconv {
namespace {

constexpr std::size_t kBlockBytes = 4096;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openFile(const std::string& path, const char* mode) {
    return File(std::fopen(path.c_str(), mode), &std::fclose);
}

bool writeHeader(std::FILE* wav, std::uint32_t dataLength) {
    const auto header = canonicalWavHeader(1, 1, kLineRate, 8, dataLength);
    return std::fwrite(header.data(), 1, header.size(), wav) == header.size();
}

}  // namespace

PcmToWavResult convertPcmToWav(const std::string& wavPath, const std::string& pcmPath) {
    const std::optional<std::string> existingPcm = platform::resolveExistingPath(pcmPath);
    const std::optional<platform::FileStatus> status =
        existingPcm ? platform::fileStatus(*existingPcm) : std::nullopt;
    const bool pcmExists = status && status->kind != platform::FileKind::Directory;
    // Writing the WAV file over its own source would destroy the message.
    if (pcmExists && isSameFile(wavPath, status->identity)) {
        return PcmToWavResult::CannotCreateWav;
    }
    File wav = openFile(platform::pathForCreation(wavPath), "wb");
    if (!wav) {
        return PcmToWavResult::CannotCreateWav;
    }
    if (!pcmExists) {
        return PcmToWavResult::PcmMissing;
    }
    File pcm = openFile(*existingPcm, "rb");
    if (!pcm) {
        return PcmToWavResult::CannotOpenPcm;
    }

    // The header announces the file's length less its 9-byte header; a file shorter than
    // that holds no samples.
    const std::uint64_t fileSize = status->size;
    const std::uint64_t announced = fileSize > kPcmHeaderBytes ? fileSize - kPcmHeaderBytes : 0;
    const auto announcedLength =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(announced, UINT32_MAX - 36));
    if (!writeHeader(wav.get(), announcedLength) ||
        std::fseek(pcm.get(), static_cast<long>(kPcmHeaderBytes), SEEK_SET) != 0) {
        return PcmToWavResult::WriteFailed;
    }

    std::array<std::uint8_t, kBlockBytes> in{};
    std::array<std::uint8_t, kBlockBytes> out{};
    std::uint64_t written = 0;
    for (;;) {
        const std::size_t got = std::fread(in.data(), 1, in.size(), pcm.get());
        if (got == 0) {
            break;
        }
        decodeBlock(out, std::span<const std::uint8_t>(in.data(), got));
        if (std::fwrite(out.data(), 1, got, wav.get()) != got) {
            return PcmToWavResult::WriteFailed;
        }
        written += got;
    }
    // A PCM file that grew or shrank while it was read (the server may still record into
    // it) gets a header that matches the samples actually written.
    if (written != announcedLength) {
        const auto actual =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(written, UINT32_MAX - 36));
        if (std::fseek(wav.get(), 0, SEEK_SET) != 0 || !writeHeader(wav.get(), actual)) {
            return PcmToWavResult::WriteFailed;
        }
    }
    if (std::fflush(wav.get()) != 0) {
        return PcmToWavResult::WriteFailed;
    }
    return PcmToWavResult::Converted;
}

}  // namespace pcmconv
