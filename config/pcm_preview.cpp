// Playing PCM and WAV files through the conversion library's temporary WAV files.
#include "config/pcm_preview.h"

#include "pcmconv/tvpcm32.h"

namespace config {

platform::PlayResult playPcmFile(const std::string& pcmPath) {
    const std::string wavPath = nextwave();
    // A file that cannot be converted is reported by the library; the empty or missing WAV
    // file then plays nothing.
    (void)Pcm2Wav(wavPath.c_str(), pcmPath.c_str());
    return playWavFile(aktwave());
}

platform::PlayResult playWavFile(const std::string& wavPath) {
    return platform::playSoundAsync(wavPath, platform::MissingSound::Silence);
}

}  // namespace config
