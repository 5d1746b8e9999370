// The RIFF/WAVE reader that the player, the import and the exchange share: the layout of
// any file, whose sample data must lie inside it.
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "platform/sound/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::WavLayout layout;
    if (platform::readWavLayout(fuzzing::scratchFile("layout.wav", fuzzing::bytesOf(data, size)),
                                layout) == platform::WavReadError::None &&
        (layout.dataOffset > size || layout.dataSize > size - layout.dataOffset)) {
        __builtin_trap();  // the data must lie inside the file
    }
    return 0;
}
