// Audio a simulated party plays: the system's PCM files (line coding, the first 9 bytes
// are a header every reader skips) and RIFF WAV files at 8000 samples per second
// (16- or 8-bit linear, A-law or µ-law; mono, or stereo of which the left channel is used).
#pragma once

#include <string>

namespace sim {

struct AudioFileResult {
    bool ok = false;
    std::string line;   // the audio in line coding
    std::string error;  // German, when not ok
};

// Reads a file by its extension: ".wav" (any case) as WAV, everything else as PCM.
AudioFileResult readAudioFile(const std::string& path);
// Converts the bytes of a WAV file.
AudioFileResult decodeWave(const std::string& bytes);

}  // namespace sim
