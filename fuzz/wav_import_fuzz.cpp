// WAV import: any file through both stages (resampling to 8000 Hz mono, coding into the
// PCM file), as the import dialog and tvpcm run it.
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "pcmconv/wav_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string wavPath = fuzzing::scratchFile("import.wav", fuzzing::bytesOf(data, size));
    std::string failedPath;
    const pcmconv::ImportError error =
        pcmconv::importWav(wavPath, fuzzing::scratchDirectory().file("import.pcm"),
                           fuzzing::scratchDirectory().file("import.tmp"), failedPath);
    pcmconv::importErrorText(error, failedPath);
    return 0;
}
