// Loading PCM and WAV files into the B channel's line coding.
#include "sim/audio_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "sim/capi_message.h"
#include "sim/line_coding.h"

namespace sim {

namespace {

constexpr std::size_t kPcmHeaderSize = 9;
constexpr std::uint16_t kFormatLinear = 1;
constexpr std::uint16_t kFormatALaw = 6;
constexpr std::uint16_t kFormatMuLaw = 7;

struct WaveFormat {
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};

AudioFileResult failure(std::string text) {
    return {false, {}, std::move(text)};
}

bool endsWithWav(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string suffix = path.substr(path.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix == ".wav";
}

std::int16_t linearSample(const WaveFormat& format, const std::string& data, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(data[offset + i]); };
    switch (format.format) {
        case kFormatALaw:
            return decodeALaw(byte(0));
        case kFormatMuLaw:
            return decodeMuLaw(byte(0));
        default:
            if (format.bitsPerSample == 8) {
                return static_cast<std::int16_t>((byte(0) - 128) << 8);
            }
            return static_cast<std::int16_t>(readWord(data, offset));
    }
}

bool supported(const WaveFormat& format) {
    const bool linear =
        format.format == kFormatLinear && (format.bitsPerSample == 8 || format.bitsPerSample == 16);
    const bool companded = (format.format == kFormatALaw || format.format == kFormatMuLaw) &&
                           format.bitsPerSample == 8;
    return (linear || companded) && (format.channels == 1 || format.channels == 2) &&
           format.sampleRate == kLineSamplesPerSecond;
}

AudioFileResult convertSamples(const WaveFormat& format, const std::string& data) {
    const std::size_t frameSize =
        static_cast<std::size_t>(format.bitsPerSample / 8) * format.channels;
    std::vector<std::int16_t> samples;
    samples.reserve(data.size() / frameSize);
    for (std::size_t offset = 0; offset + frameSize <= data.size(); offset += frameSize) {
        samples.push_back(linearSample(format, data, offset));
    }
    return {true, encodeLine(samples), {}};
}

}  // namespace

AudioFileResult decodeWave(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return failure("keine WAV-Datei");
    }
    std::optional<WaveFormat> format;
    std::size_t offset = 12;
    while (offset + 8 <= bytes.size()) {
        const std::string id = bytes.substr(offset, 4);
        const std::size_t size = readDword(bytes, offset + 4);
        const std::size_t start = offset + 8;
        if (size > bytes.size() - start) {
            return failure("WAV-Datei ist abgeschnitten");
        }
        if (id == "fmt " && size >= 16) {
            format = WaveFormat{readWord(bytes, start), readWord(bytes, start + 2),
                                readDword(bytes, start + 4), readWord(bytes, start + 14)};
        } else if (id == "data") {
            if (!format) {
                return failure("WAV-Datei ohne Formatangabe");
            }
            if (!supported(*format)) {
                return failure(
                    "WAV-Format nicht unterstützt (nötig: 8000 Hz, 8/16 Bit, A-law oder µ-law)");
            }
            return convertSamples(*format, bytes.substr(start, size));
        }
        offset = start + size + (size & 1);
    }
    return failure("WAV-Datei ohne Audiodaten");
}

AudioFileResult readAudioFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return failure("Datei \"" + path + "\" kann nicht gelesen werden");
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (endsWithWav(path)) {
        return decodeWave(bytes);
    }
    return {true, bytes.size() > kPcmHeaderSize ? bytes.substr(kPcmHeaderSize) : std::string(), {}};
}

}  // namespace sim
