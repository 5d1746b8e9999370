// PCM files: the 9-byte header's sender as the server, the names library and tv_log read it,
// and the conversion of the whole file into a WAV file.
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_directory.h"
#include "pcmconv/pcm_file_header.h"
#include "pcmconv/pcm_to_wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzing::bytesOf(data, size);
    const std::optional<std::string> sender = pcmconv::pcmHeaderSender(bytes);
    const std::string pcmPath = fuzzing::scratchFile("message.pcm", bytes);
    if (pcmconv::readPcmFileSender(pcmPath) != sender) {
        __builtin_trap();  // the file and its first bytes must give the same sender
    }
    if (sender && pcmconv::pcmHeaderSender(pcmconv::pcmFileHeader(*sender)) != sender) {
        __builtin_trap();  // a header written for the sender read gives it back
    }
    [[maybe_unused]] const pcmconv::PcmToWavResult result =
        pcmconv::convertPcmToWav(fuzzing::scratchDirectory().file("message.wav"), pcmPath);
    return 0;
}
