// Importing a WAV file as a PCM file, in the two stages the import dialog shows.
//
// Stage 1 ("Frequenz- und Auflösungs-Anpassung") reads the WAV file chunk by chunk and
// writes an intermediate WAV file of 8000 Hz mono at the input's bit depth (see
// resampler.h); input that is 8000 Hz mono already needs none. Stage 2 ("Umcodierung ins
// PCM-Format") codes the intermediate file into the PCM file: 16-bit samples and 8-bit unsigned
// samples with the line coding, 8-bit A-law bytes with their bit order reversed and nothing else.
// The PCM file gets no header.
//
// Accepted: uncompressed PCM of 8 or 16 bits, and 8-bit A-law or µ-law; one or two
// channels; 8000, 11025, 22050 or 44100 Hz. A-law at another rate or in stereo, and µ-law,
// are decoded to 16-bit linear samples first, so that the resampler averages sound and
// not codes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/sound/wav_file.h"

namespace pcmconv {

enum class ImportError {
    None,
    CannotOpenWav,
    NotWave,              // "Die Datei ist keine WAV-Datei!"
    Damaged,              // "Die WAV-Datei ist unvollständig oder beschädigt!"
    UnsupportedEncoding,  // floating point, ADPCM, …
    InvalidRate,          // "Sample mit ungültiger Frequenz"
    InvalidBits,          // "Es können nur WAV-Dateien mit 8 oder 16 Bit Auflösung …"
    InvalidChannels,      // "Es können nur MONO- oder 2-Kanal-Stereo-WAV-Dateien …"
    CannotCreateIntermediate,
    CannotCreatePcm,
    ReadFailed,
    WriteFailed,
};

// The German text of the message box for an error. Errors about one file (opening,
// creating, reading, writing) are shown as that file's path, as the system always has.
std::string importErrorText(ImportError error, const std::string& path);

class WavImport {
public:
    // Opens the WAV file and reads its layout; the path is found without regard to case.
    [[nodiscard]] ImportError open(const std::string& wavPath);

    const platform::WavFormat& format() const { return layout_.format; }
    // The size of the sample data in bytes.
    std::uint64_t dataSize() const { return layout_.dataSize; }
    // "MONO" or "Stereo"; "8 Bit" or "16 Bit"; "8 kHz", "11 kHz", "22 kHz" or "44 kHz".
    std::string channelText() const;
    std::string depthText() const;
    std::string rateText() const;

    // The rejections, in the order the user meets them: encoding, rate, bits, channels.
    [[nodiscard]] ImportError check() const;

    // Stage 1: writes the intermediate file (none for 8000 Hz mono input). Requires a
    // successful open() and check().
    [[nodiscard]] ImportError resample(const std::string& intermediatePath);

    // Stage 2: codes the resampled samples into the PCM file.
    [[nodiscard]] ImportError encode(const std::string& pcmPath);

    // Deletes the intermediate file, if this import wrote one.
    void removeIntermediate();

    // The file the last error concerns (for the messages that show a path).
    const std::string& failedPath() const { return failedPath_; }

private:
    enum class Reading { Unsigned8, Signed16, ALawCodes, ALawToLinear, MuLawToLinear };
    Reading reading() const;

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    platform::WavLayout layout_;
    std::string wavPath_;
    std::string intermediatePath_;
    std::string failedPath_;
    bool direct_ = false;  // stage 2 reads the WAV file itself
    bool intermediateWritten_ = false;
};

// The whole import without a window; `failedPath` names the file of a file error.
[[nodiscard]] ImportError importWav(const std::string& wavPath, const std::string& pcmPath,
                                    const std::string& intermediatePath, std::string& failedPath);

}  // namespace pcmconv
