// The exported functions of tvpcm32 and the library's per-process state.
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "convert_wav_dialog.h"
#include "line_coding.h"
#include "pcm_to_wav.h"
#include "platform/directories.h"
#include "platform/file_attributes.h"
#include "platform/sound/sound_player.h"
#include "temporary_wave_series.h"
#include "tvpcm32.h"
#include "wav_import.h"

namespace {

constexpr std::size_t kBaseDirectoryLength = 259;  // in characters, as the system kept it
constexpr std::size_t kBytesPerCharacter = 4;      // at most, in UTF-8

// The state shared by every exported function in the process.
struct LibraryState {
    // Room for 259 characters of at most four bytes each, plus the NUL: 1037 bytes.
    char baseDirectory[kBaseDirectoryLength * kBytesPerCharacter + 1] = {};
    pcmconv::TemporaryWaveSeries series;
};

LibraryState& state() {
    // Built on the first call, so an export that runs before Init_PcmDll still finds a zeroed base
    // directory buffer.
    static LibraryState instance;
    return instance;
}

bool isWritableDirectory(const std::string& path) {
    const std::optional<platform::FileStatus> status = platform::fileStatus(path);
    // The directory must exist and allow both writing and entering (W_OK | X_OK) for this process.
    return status && status->kind == platform::FileKind::Directory &&
           access(path.c_str(), W_OK | X_OK) == 0;
}

std::string baseDirectory() {
    // The trailing separator lets callers append a file name directly, as intermediatePath does.
    return platform::withTrailingSeparator(state().baseDirectory);
}

// The temporary directory, or the base directory when there is none to write into.
std::string temporaryWaveDirectory() {
    const std::string temporary = platform::temporaryDirectory();
    return isWritableDirectory(temporary) ? temporary : baseDirectory();
}

// The import's intermediate file: in the base directory, or in the temporary directory
// when the base directory cannot be written (an installed program directory).
std::string intermediatePath() {
    const std::string base = baseDirectory();
    return (isWritableDirectory(base) ? base : platform::temporaryDirectory()) + "~wavconv.wav";
}

void showError(const std::string& text) {
    desktop::showMessageBox(nullptr, text, "Fehler", desktop::MessageIcon::Error);
}

}  // namespace

extern "C" {

const char* Init_PcmDll(const char* baseDirectory) {
    char* stored = state().baseDirectory;
    // Zeroing the whole buffer first leaves every copy NUL-terminated without writing a
    // terminator. A null argument leaves the buffer empty.
    std::memset(stored, 0, sizeof state().baseDirectory);
    // Keeps at most 259 characters, never cutting one of them in two.
    std::size_t characters = 0;
    for (std::size_t n = 0; baseDirectory != nullptr && baseDirectory[n] != '\0'; ++n) {
        // A byte starts a character unless it is a UTF-8 continuation byte (10xxxxxx). The copy
        // stops at the first byte of the 260th character, so the continuation bytes of the 259th
        // are still copied: 259 two-byte characters store 518 bytes.
        const bool startsCharacter = (static_cast<unsigned char>(baseDirectory[n]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > kBaseDirectoryLength) {
            break;
        }
        stored[n] = baseDirectory[n];
    }
    // The stored copy is returned, not the argument.
    return stored;
}

unsigned short CopyPcm2Wav(unsigned char* destination, const unsigned char* source,
                           unsigned short count) {
    // Null buffers copy nothing and report 0; otherwise the count is returned unchanged.
    if (destination == nullptr || source == nullptr) {
        return 0;
    }
    // Both spans are `count` long, so the length assertion in decodeBlock holds here.
    pcmconv::decodeBlock(std::span<std::uint8_t>(destination, count),
                         std::span<const std::uint8_t>(source, count));
    return count;
}

void CopyWav82Pcm(unsigned char* destination, const unsigned char* source, unsigned long count) {
    if (destination == nullptr || source == nullptr) {
        return;
    }
    pcmconv::encodeBlock8(std::span<std::uint8_t>(destination, count),
                          std::span<const std::uint8_t>(source, count));
}

void CopyWav162Pcm(unsigned char* destination, const short* source, unsigned long count) {
    if (destination == nullptr || source == nullptr) {
        return;
    }
    pcmconv::encodeBlock16(std::span<std::uint8_t>(destination, count),
                           std::span<const std::int16_t>(source, count));
}

int Pcm2Wav(const char* wavPath, const char* pcmPath) {
    if (wavPath == nullptr || pcmPath == nullptr) {
        return 0;
    }
    // Returns 1 only for Converted. The error message names the WAV file for create or write
    // failures and the PCM file for an open failure; a missing PCM file fails without a message.
    switch (pcmconv::convertPcmToWav(wavPath, pcmPath)) {
        case pcmconv::PcmToWavResult::Converted:
            return 1;
        case pcmconv::PcmToWavResult::CannotCreateWav:
        case pcmconv::PcmToWavResult::WriteFailed:
            showError(wavPath);
            return 0;
        case pcmconv::PcmToWavResult::CannotOpenPcm:
            showError(pcmPath);
            return 0;
        case pcmconv::PcmToWavResult::PcmMissing:
            return 0;
    }
    // Reached only for a result outside the enumerators.
    return 0;
}

const char* nextwave(void) {
    // Sound playback is stopped before the series moves on.
    platform::stopSound();
    LibraryState& library = state();
    // The next name is placed in the temporary directory, or in the base directory when the
    // temporary one cannot be written.
    library.series.next(temporaryWaveDirectory());
    return library.series.current().c_str();
}

const char* aktwave(void) {
    // The current name, without advancing the series.
    return state().series.current().c_str();
}

void OWL_ConvertWav(const char* pcmPath, const char* wavPath, QWidget* parent) {
    if (pcmPath == nullptr || wavPath == nullptr) {
        return;
    }
    const std::string intermediate = intermediatePath();
    // Without a display the import runs directly and only an error is reported. Otherwise the
    // modal dialog does the work, and exec blocks until it closes.
    if (desktop::isHeadless()) {
        std::string failedPath;
        const pcmconv::ImportError error =
            pcmconv::importWav(wavPath, pcmPath, intermediate, failedPath);
        if (error != pcmconv::ImportError::None) {
            showError(pcmconv::importErrorText(error, failedPath));
        }
        return;
    }
    pcmconv::ConvertWavDialog dialog(pcmPath, wavPath, intermediate, parent);
    dialog.exec();
}

}  // extern "C"
