// Writing a WAV file from a PCM file: the canonical header for 8-bit unsigned mono at
// 8000 Hz, then the PCM file's samples after its 9-byte header, decoded.
#pragma once

#include <string>

namespace pcmconv {

enum class PcmToWavResult {
    Converted,
    CannotCreateWav,  // nothing written
    PcmMissing,       // the WAV file was created and stays empty
    CannotOpenPcm,    // the WAV file was created and stays empty
    WriteFailed,      // the WAV file is incomplete (disk full, …)
};

// Converts in blocks of 4096 bytes. Both paths are found without regard to case.
[[nodiscard]] PcmToWavResult convertPcmToWav(const std::string& wavPath,
                                             const std::string& pcmPath);

}  // namespace pcmconv
