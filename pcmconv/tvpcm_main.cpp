// tvpcm: converts between the system's PCM files and WAV files from the shell.
//
//   tvpcm pcm2wav IN.pcm OUT.wav   PCM file → 8-bit mono 8000 Hz WAV file
//   tvpcm wav2pcm IN.wav OUT.pcm   WAV import, with the same rules and messages as the
//                                  import dialog, without a window
//   tvpcm info FILE                sender and length of a PCM file, format and length of
//                                  a WAV file
//
// Exit status 0 on success; 1 with a German message on standard error otherwise. A failed
// conversion leaves no output file behind.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "pcmconv/pcm_file_header.h"
#include "pcmconv/pcm_to_wav.h"
#include "pcmconv/wav_header.h"
#include "pcmconv/wav_import.h"
#include "platform/case_insensitive_path.h"
#include "platform/directories.h"
#include "platform/file_attributes.h"
#include "platform/program_information.h"

namespace {

constexpr const char* kUsage =
    "Aufruf: tvpcm pcm2wav EINGABE.pcm AUSGABE.wav\n"
    "        tvpcm wav2pcm EINGABE.wav AUSGABE.pcm\n"
    "        tvpcm info DATEI\n"
    "        tvpcm --help | --version\n";

constexpr const char* kDescription =
    "pcm2wav   wandelt eine PCM-Datei des Sprachservers in eine WAV-Datei (8 Bit, mono,\n"
    "          8000 Hz)\n"
    "wav2pcm   wandelt eine WAV-Datei in eine PCM-Datei, mit denselben Regeln und Meldungen\n"
    "          wie der Import im Fenster\n"
    "info      zeigt Absender und Länge einer PCM-Datei, Format und Länge einer WAV-Datei\n"
    "Exit-Status: 0 bei Erfolg, 1 mit einer Meldung auf der Standardfehlerausgabe sonst; eine\n"
    "misslungene Umwandlung hinterlässt keine Ausgabedatei.\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "tvpcm: %s\n", message.c_str());
    return EXIT_FAILURE;
}

// The existing regular file that `path` names, found without regard to case.
std::optional<std::string> existingFile(const std::string& path) {
    const std::optional<std::string> existing = platform::resolveExistingPath(path);
    const std::optional<platform::FileStatus> status =
        existing ? platform::fileStatus(*existing) : std::nullopt;
    if (!status || status->kind != platform::FileKind::Regular) {
        return std::nullopt;
    }
    return existing;
}

std::string notFound(const std::string& path) {
    return "Datei nicht gefunden: " + path;
}

int pcmToWav(const std::string& pcmPath, const std::string& wavPath) {
    if (!existingFile(pcmPath)) {
        return fail(notFound(pcmPath));
    }
    switch (pcmconv::convertPcmToWav(wavPath, pcmPath)) {
        case pcmconv::PcmToWavResult::Converted:
            return EXIT_SUCCESS;
        case pcmconv::PcmToWavResult::CannotCreateWav:
            return fail("Die Datei kann nicht angelegt werden: " + wavPath);
        case pcmconv::PcmToWavResult::PcmMissing:
            std::remove(wavPath.c_str());
            return fail(notFound(pcmPath));
        case pcmconv::PcmToWavResult::CannotOpenPcm:
            std::remove(wavPath.c_str());
            return fail("Die Datei kann nicht geöffnet werden: " + pcmPath);
        case pcmconv::PcmToWavResult::WriteFailed:
            std::remove(wavPath.c_str());
            return fail("Die Datei kann nicht geschrieben werden: " + wavPath);
    }
    return EXIT_FAILURE;
}

int wavToPcm(const std::string& wavPath, const std::string& pcmPath) {
    if (!existingFile(wavPath)) {
        return fail(notFound(wavPath));
    }
    std::string intermediate = platform::temporaryDirectory() + "tvpcm-XXXXXX.wav";
    const int descriptor = mkstemps(intermediate.data(), 4);
    if (descriptor < 0) {
        return fail("Die Datei kann nicht angelegt werden: " + intermediate);
    }
    close(descriptor);
    std::string failedPath;
    const pcmconv::ImportError error =
        pcmconv::importWav(wavPath, pcmPath, intermediate, failedPath);
    std::remove(intermediate.c_str());
    switch (error) {
        case pcmconv::ImportError::None:
            return EXIT_SUCCESS;
        case pcmconv::ImportError::CannotOpenWav:
        case pcmconv::ImportError::ReadFailed:
            return fail("Die Datei kann nicht gelesen werden: " + failedPath);
        case pcmconv::ImportError::CannotCreateIntermediate:
        case pcmconv::ImportError::CannotCreatePcm:
            return fail("Die Datei kann nicht angelegt werden: " + failedPath);
        case pcmconv::ImportError::WriteFailed:
            std::remove(pcmPath.c_str());
            return fail("Die Datei kann nicht geschrieben werden: " + failedPath);
        default:
            return fail(pcmconv::importErrorText(error, failedPath));
    }
}

int info(const std::string& path) {
    const std::optional<std::string> existing = existingFile(path);
    if (!existing) {
        return fail(notFound(path));
    }
    // A WAV file shows its format; anything that is no WAV file is a PCM file.
    pcmconv::WavImport import;
    const pcmconv::ImportError wavError = import.open(*existing);
    if (wavError == pcmconv::ImportError::None) {
        const platform::WavFormat& format = import.format();
        const std::uint64_t frameBytes =
            static_cast<std::uint64_t>(format.channels) * ((format.bitsPerSample + 7) / 8);
        const std::uint64_t seconds = (frameBytes == 0 || format.sampleRate == 0)
                                          ? 0
                                          : import.dataSize() / frameBytes / format.sampleRate;
        std::printf("WAV-Datei: %s, %s, %s\nLänge: %llu Sekunden\n", import.channelText().c_str(),
                    import.depthText().c_str(), import.rateText().c_str(),
                    static_cast<unsigned long long>(seconds));
        return EXIT_SUCCESS;
    }
    if (wavError == pcmconv::ImportError::Damaged) {
        return fail(pcmconv::importErrorText(wavError, path));
    }

    std::FILE* file = std::fopen(existing->c_str(), "rb");
    if (file == nullptr) {
        return fail("Die Datei kann nicht gelesen werden: " + path);
    }
    std::string start(pcmconv::kPcmHeaderBytes, '\0');
    start.resize(std::fread(start.data(), 1, start.size(), file));
    std::fclose(file);
    const std::optional<platform::FileStatus> status = platform::fileStatus(*existing);
    // Files made by the WAV import have no header and so no sender.
    const std::string sender = pcmconv::pcmHeaderSender(start).value_or("unbekannt");
    // The length in whole seconds as the player shows it: file size / 8000.
    std::printf("PCM-Datei\nAbsender: %s\nLänge: %lld Sekunden\n", sender.c_str(),
                static_cast<long long>((status ? status->size : 0) / pcmconv::kLineRate));
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = platform::answerInformationRequest(
            argc, argv, "tvpcm", std::string(kUsage) + kDescription)) {
        return *answered;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pcm2wav" && argc == 4) {
        return pcmToWav(argv[2], argv[3]);
    }
    if (command == "wav2pcm" && argc == 4) {
        return wavToPcm(argv[2], argv[3]);
    }
    if (command == "info" && argc == 3) {
        return info(argv[2]);
    }
    std::fputs(kUsage, stderr);
    return EXIT_FAILURE;
}
