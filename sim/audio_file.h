// Audio a simulated party plays, in the line coding of the B channel: the system's PCM
// files (the first 9 bytes are a header every reader skips) and WAV files, which the
// conversion library imports the way the system imports every WAV file.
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

}  // namespace sim
