// The WAV import's two stages.
#include "wav_import.h"

#include <array>
#include <vector>

#include "line_coding.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "resampler.h"
#include "same_file.h"
#include "wav_header.h"

namespace pcmconv {
namespace {

constexpr std::size_t kReadBytes = 65536;  // a multiple of every frame size (1 … 4 bytes)
constexpr std::size_t kOutputBytes = 65536;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openFile(const std::string& path, const char* mode) {
    return File(std::fopen(path.c_str(), mode), &std::fclose);
}

// Buffered output of resampled values at the intermediate file's depth.
class ValueWriter {
public:
    ValueWriter(std::FILE* file, SampleDepth depth) : file_(file), depth_(depth) {}

    void write(const std::vector<int>& values) {
        for (const int value : values) {
            if (depth_ == SampleDepth::Unsigned8) {
                buffer_.push_back(static_cast<std::uint8_t>(value));
            } else {
                const auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
                buffer_.push_back(static_cast<std::uint8_t>(sample));
                buffer_.push_back(static_cast<std::uint8_t>(sample >> 8));
            }
            if (buffer_.size() >= kOutputBytes) {
                flush();
            }
        }
    }

    void writeBytes(const std::uint8_t* bytes, std::size_t size) {
        ok_ = ok_ && std::fwrite(bytes, 1, size, file_) == size;
        written_ += size;
    }

    void flush() {
        writeBytes(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

    bool ok() const { return ok_; }
    std::uint64_t written() const { return written_; }

private:
    std::FILE* file_;
    SampleDepth depth_;
    std::vector<std::uint8_t> buffer_;
    bool ok_ = true;
    std::uint64_t written_ = 0;
};

}  // namespace

std::string importErrorText(ImportError error, const std::string& path) {
    switch (error) {
        case ImportError::None:
            return {};
        case ImportError::NotWave:
            return "Die Datei ist keine WAV-Datei!";
        case ImportError::Damaged:
            return "Die WAV-Datei ist unvollständig oder beschädigt!";
        case ImportError::UnsupportedEncoding:
            return "Es können nur unkomprimierte WAV-Dateien (PCM oder A-law) importiert "
                   "werden!";
        case ImportError::InvalidRate:
            return "Sample mit ungültiger Frequenz";
        case ImportError::InvalidBits:
            return "Es können nur WAV-Dateien mit 8 oder 16 Bit Auflösung importiert werden!";
        case ImportError::InvalidChannels:
            return "Es können nur MONO- oder 2-Kanal-Stereo-WAV-Dateien importiert werden!";
        case ImportError::CannotOpenWav:
        case ImportError::CannotCreateIntermediate:
        case ImportError::CannotCreatePcm:
        case ImportError::ReadFailed:
        case ImportError::WriteFailed:
            return path;
    }
    return path;
}

ImportError WavImport::open(const std::string& wavPath) {
    wavPath_ = wavPath;
    failedPath_ = wavPath;
    const std::string existing = platform::resolveExistingPath(wavPath).value_or(wavPath);
    file_ = openFile(existing, "rb");
    if (!file_) {
        return ImportError::CannotOpenWav;
    }
    switch (platform::readWavLayout(file_.get(), layout_)) {
        case platform::WavReadError::None:
            break;
        case platform::WavReadError::CannotOpen:
            return ImportError::CannotOpenWav;
        case platform::WavReadError::NotWave:
            return ImportError::NotWave;
        case platform::WavReadError::Damaged:
            return ImportError::Damaged;
    }
    if (layout_.format.channels == 0) {
        return ImportError::Damaged;
    }
    return ImportError::None;
}

std::string WavImport::channelText() const {
    switch (layout_.format.channels) {
        case 1:
            return "MONO";
        case 2:
            return "Stereo";
        default:
            return std::to_string(layout_.format.channels) + " Kanäle";
    }
}

std::string WavImport::depthText() const {
    return std::to_string(layout_.format.bitsPerSample) + " Bit";
}

std::string WavImport::rateText() const {
    switch (layout_.format.sampleRate) {
        case 8000:
            return "8 kHz";
        case 11025:
            return "11 kHz";
        case 22050:
            return "22 kHz";
        case 44100:
            return "44 kHz";
        default:
            return std::to_string(layout_.format.sampleRate) + " Hz";
    }
}

ImportError WavImport::check() const {
    const platform::WavFormat& format = layout_.format;
    const bool companded = format.formatTag == platform::kWavFormatALaw ||
                           format.formatTag == platform::kWavFormatMuLaw;
    if (format.formatTag != platform::kWavFormatPcm && !companded) {
        return ImportError::UnsupportedEncoding;
    }
    if (format.sampleRate != 8000 && format.sampleRate != 11025 && format.sampleRate != 22050 &&
        format.sampleRate != 44100) {
        return ImportError::InvalidRate;
    }
    if ((format.bitsPerSample != 8 && format.bitsPerSample != 16) ||
        (companded && format.bitsPerSample != 8)) {
        return ImportError::InvalidBits;
    }
    if (format.channels > 2) {
        return ImportError::InvalidChannels;
    }
    return ImportError::None;
}

WavImport::Reading WavImport::reading() const {
    const platform::WavFormat& format = layout_.format;
    if (format.formatTag == platform::kWavFormatMuLaw) {
        return Reading::MuLawToLinear;
    }
    if (format.formatTag == platform::kWavFormatALaw) {
        return (format.channels == 1 && format.sampleRate == 8000) ? Reading::ALawCodes
                                                                   : Reading::ALawToLinear;
    }
    return format.bitsPerSample == 8 ? Reading::Unsigned8 : Reading::Signed16;
}

ImportError WavImport::resample(const std::string& intermediatePath) {
    intermediatePath_ = intermediatePath;
    failedPath_ = wavPath_;
    if (!file_ || check() != ImportError::None) {
        return ImportError::ReadFailed;
    }
    const Reading how = reading();
    // Input that is already 8000 Hz mono needs no intermediate file: stage 2 codes the
    // WAV file's own samples, which saves writing and reading the whole message once.
    direct_ = layout_.format.channels == 1 && layout_.format.sampleRate == 8000 &&
              (how == Reading::Unsigned8 || how == Reading::Signed16 || how == Reading::ALawCodes);
    if (direct_) {
        return ImportError::None;
    }
    // Importing the intermediate file itself must not truncate it before it is read.
    const std::optional<platform::FileStatus> source = platform::fileStatus(fileno(file_.get()));
    File out{nullptr, &std::fclose};
    if (!source || !isSameFile(intermediatePath, source->identity)) {
        out = openFile(platform::pathForCreation(intermediatePath), "wb");
    }
    if (!out) {
        failedPath_ = intermediatePath;
        return ImportError::CannotCreateIntermediate;
    }
    intermediateWritten_ = true;
    // A-law codes reach this point only when they are decoded (ALawToLinear): averaging
    // codes would not average the sound.
    const SampleDepth depth =
        how == Reading::Unsigned8 ? SampleDepth::Unsigned8 : SampleDepth::Signed16;
    const std::uint16_t outputTag = platform::kWavFormatPcm;
    const std::uint16_t outputBits = depth == SampleDepth::Unsigned8 ? 8 : 16;

    // The header is written again at the end, when the data length is known.
    auto header = canonicalWavHeader(outputTag, 1, kLineRate, outputBits, 0);
    ValueWriter writer(out.get(), depth);
    writer.writeBytes(header.data(), header.size());
    if (fseeko(file_.get(), static_cast<off_t>(layout_.dataOffset), SEEK_SET) != 0) {
        return ImportError::ReadFailed;
    }

    const unsigned channels = layout_.format.channels;
    Resampler resampler(channels, layout_.format.sampleRate, depth);
    const std::size_t sampleBytes = layout_.format.bitsPerSample / 8;
    const std::size_t frameBytes = sampleBytes * channels;
    const std::uint64_t usable = layout_.dataSize - layout_.dataSize % frameBytes;

    std::vector<std::uint8_t> bytes(kReadBytes);
    std::vector<int> values;
    std::vector<int> outputs;
    std::uint64_t remaining = usable;
    while (remaining > 0) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, remaining));
        const std::size_t got = std::fread(bytes.data(), 1, wanted, file_.get());
        // A file that shrank under us ends the data; whole frames only.
        const std::size_t whole = got - got % frameBytes;
        if (whole == 0) {
            break;
        }
        remaining -= got;
        values.clear();
        for (std::size_t n = 0; n < whole; n += sampleBytes) {
            switch (how) {
                case Reading::Unsigned8:
                case Reading::ALawCodes:
                    values.push_back(bytes[n]);
                    break;
                case Reading::Signed16:
                    values.push_back(static_cast<std::int16_t>(bytes[n] | (bytes[n + 1] << 8)));
                    break;
                case Reading::ALawToLinear:
                    values.push_back(aLawToLinear(bytes[n]));
                    break;
                case Reading::MuLawToLinear:
                    values.push_back(muLawToLinear(bytes[n]));
                    break;
            }
        }
        outputs.clear();
        resampler.push(values, outputs);
        writer.write(outputs);
        if (got != wanted) {
            break;
        }
    }
    outputs.clear();
    resampler.finish(outputs);
    writer.write(outputs);
    writer.flush();

    const std::uint64_t dataLength = writer.written() - kWavHeaderBytes;
    header = canonicalWavHeader(
        outputTag, 1, kLineRate, outputBits,
        static_cast<std::uint32_t>(std::min<std::uint64_t>(dataLength, UINT32_MAX - 36)));
    if (!writer.ok() || std::fseek(out.get(), 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), out.get()) != header.size() ||
        std::fflush(out.get()) != 0) {
        failedPath_ = intermediatePath;
        return ImportError::WriteFailed;
    }
    return ImportError::None;
}

namespace {

// Codes `size` bytes of samples from `in` at `offset` into the PCM file.
ImportError encodeData(std::FILE* in, std::uint64_t offset, std::uint64_t size, bool sixteen,
                       bool aLaw, const std::string& pcmPath) {
    if (fseeko(in, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return ImportError::ReadFailed;
    }
    // Writing the PCM file over the file being read would destroy it.
    const std::optional<platform::FileStatus> source = platform::fileStatus(fileno(in));
    if (source && isSameFile(pcmPath, source->identity)) {
        return ImportError::CannotCreatePcm;
    }
    File out = openFile(platform::pathForCreation(pcmPath), "wb");
    if (!out) {
        return ImportError::CannotCreatePcm;
    }
    std::vector<std::uint8_t> bytes(kReadBytes);
    std::vector<std::uint8_t> codes(kReadBytes);
    std::vector<std::int16_t> samples(kReadBytes / 2);
    std::uint64_t remaining = size;
    while (remaining > 0) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, remaining));
        const std::size_t got = std::fread(bytes.data(), 1, wanted, in);
        if (got == 0) {
            break;
        }
        remaining -= got;
        std::size_t count = got;
        if (sixteen) {
            count = got / 2;
            for (std::size_t n = 0; n < count; ++n) {
                samples[n] = static_cast<std::int16_t>(bytes[2 * n] | (bytes[2 * n + 1] << 8));
            }
            encodeBlock16(codes, std::span<const std::int16_t>(samples.data(), count));
        } else if (aLaw) {
            reverseBlock(codes, std::span<const std::uint8_t>(bytes.data(), count));
        } else {
            encodeBlock8(codes, std::span<const std::uint8_t>(bytes.data(), count));
        }
        if (std::fwrite(codes.data(), 1, count, out.get()) != count) {
            return ImportError::WriteFailed;
        }
    }
    if (std::fflush(out.get()) != 0) {
        return ImportError::WriteFailed;
    }
    return ImportError::None;
}

}  // namespace

void WavImport::removeIntermediate() {
    if (intermediateWritten_) {
        std::remove(intermediatePath_.c_str());
        intermediateWritten_ = false;
    }
}

ImportError WavImport::encode(const std::string& pcmPath) {
    ImportError error = ImportError::None;
    if (direct_) {
        // Already 8000 Hz mono: the WAV file's own samples are coded.
        const platform::WavFormat& format = layout_.format;
        error = encodeData(file_.get(), layout_.dataOffset, layout_.dataSize,
                           format.bitsPerSample == 16, format.formatTag == platform::kWavFormatALaw,
                           pcmPath);
        failedPath_ = error == ImportError::ReadFailed ? wavPath_ : pcmPath;
        return error;
    }
    File in = openFile(intermediatePath_, "rb");
    platform::WavLayout layout;
    if (!in || platform::readWavLayout(in.get(), layout) != platform::WavReadError::None) {
        error = ImportError::ReadFailed;
    } else {
        error = encodeData(in.get(), layout.dataOffset, layout.dataSize,
                           layout.format.bitsPerSample == 16,
                           layout.format.formatTag == platform::kWavFormatALaw, pcmPath);
    }
    failedPath_ = error == ImportError::ReadFailed ? intermediatePath_ : pcmPath;
    return error;
}

ImportError importWav(const std::string& wavPath, const std::string& pcmPath,
                      const std::string& intermediatePath, std::string& failedPath) {
    WavImport import;
    ImportError error = import.open(wavPath);
    if (error == ImportError::None) {
        error = import.check();
    }
    if (error != ImportError::None) {
        failedPath = import.failedPath();
        return error;
    }
    error = import.resample(intermediatePath);
    if (error == ImportError::None) {
        error = import.encode(pcmPath);
    }
    failedPath = import.failedPath();
    import.removeIntermediate();
    return error;
}

}  // namespace pcmconv
