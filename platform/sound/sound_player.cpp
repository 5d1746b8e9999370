// The process-wide asynchronous sound player.
#include "sound_player.h"

#include <alsa/asoundlib.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "audio_device.h"
#include "platform/case_insensitive_path.h"
#include "wav_file.h"

namespace platform {
namespace {

constexpr std::size_t kReadBytes = 8192;

// Where the sound's bytes come from: a range of a file, or bytes in memory.
struct SoundSource {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, &std::fclose};
    std::uint64_t remaining = 0;      // bytes of the file still to play
    std::vector<std::uint8_t> bytes;  // used when there is no file
};

// The default sound: two short beeps, 8-bit unsigned mono at 8000 Hz.
std::vector<std::uint8_t> defaultSound() {
    constexpr unsigned kRate = 8000;         // in Hz
    constexpr double kPitch = 880.0;         // in Hz
    constexpr unsigned kBeepSamples = 960;   // 120 ms
    constexpr unsigned kPauseSamples = 640;  // 80 ms
    std::vector<std::uint8_t> samples;
    for (int beep = 0; beep < 2; ++beep) {
        for (unsigned n = 0; n < kBeepSamples; ++n) {
            const double value = std::sin(2.0 * std::numbers::pi * kPitch * n / kRate);
            samples.push_back(static_cast<std::uint8_t>(128 + std::lround(value * 60.0)));
        }
        samples.insert(samples.end(), kPauseSamples, 128);
    }
    return samples;
}

// The ALSA sample format of a WAV format, or SND_PCM_FORMAT_UNKNOWN.
snd_pcm_format_t alsaFormatOf(const WavFormat& format) {
    switch (format.formatTag) {
        case kWavFormatPcm:
            switch (format.bitsPerSample) {
                case 8:
                    return SND_PCM_FORMAT_U8;
                case 16:
                    return SND_PCM_FORMAT_S16_LE;
                case 24:
                    return SND_PCM_FORMAT_S24_3LE;
                case 32:
                    return SND_PCM_FORMAT_S32_LE;
                default:
                    return SND_PCM_FORMAT_UNKNOWN;
            }
        case kWavFormatFloat:
            return format.bitsPerSample == 32   ? SND_PCM_FORMAT_FLOAT_LE
                   : format.bitsPerSample == 64 ? SND_PCM_FORMAT_FLOAT64_LE
                                                : SND_PCM_FORMAT_UNKNOWN;
        case kWavFormatALaw:
            return format.bitsPerSample == 8 ? SND_PCM_FORMAT_A_LAW : SND_PCM_FORMAT_UNKNOWN;
        case kWavFormatMuLaw:
            return format.bitsPerSample == 8 ? SND_PCM_FORMAT_MU_LAW : SND_PCM_FORMAT_UNKNOWN;
        default:
            return SND_PCM_FORMAT_UNKNOWN;
    }
}

class Player {
public:
    PlayResult play(const std::string& path, MissingSound whenMissing) {
        const std::lock_guard lock(mutex_);
        stopLocked();
        SoundSource source;
        AudioFormat format;
        const PlayResult opened = openFile(path, source, format);
        if (opened != PlayResult::Started) {
            if (whenMissing == MissingSound::Silence) {
                return opened;
            }
            source = SoundSource{};
            source.bytes = defaultSound();
            format = AudioFormat{SND_PCM_FORMAT_U8, 1, 8000, 1};
        }
        std::string error;
        std::unique_ptr<AudioDevice> device = AudioDevice::open(format, error);
        if (!device) {
            setError(error);
            return PlayResult::DeviceUnavailable;
        }
        stopRequested_ = false;
        playing_ = true;
        thread_ = std::thread(&Player::run, this, std::move(device), std::move(source));
        return PlayResult::Started;
    }

    void stop() {
        const std::lock_guard lock(mutex_);
        stopLocked();
    }

    bool playing() const { return playing_; }

    std::string error() const {
        const std::lock_guard lock(errorMutex_);
        return error_;
    }

    ~Player() { stop(); }

private:
    PlayResult openFile(const std::string& path, SoundSource& source, AudioFormat& format) {
        // File names are found without regard to case, as on the system's first home.
        const std::string existing = resolveExistingPath(path).value_or(path);
        source.file.reset(std::fopen(existing.c_str(), "rb"));
        if (!source.file) {
            setError("cannot open " + path);
            return PlayResult::FileMissing;
        }
        WavLayout layout;
        if (readWavLayout(source.file.get(), layout) != WavReadError::None) {
            setError(path + " is not a WAV file");
            return PlayResult::NotPlayable;
        }
        const snd_pcm_format_t alsaFormat = alsaFormatOf(layout.format);
        const int sampleBits = snd_pcm_format_physical_width(alsaFormat);
        if (alsaFormat == SND_PCM_FORMAT_UNKNOWN || sampleBits <= 0 ||
            layout.format.channels == 0 || layout.format.sampleRate == 0) {
            setError(path + ": WAV format not playable");
            return PlayResult::NotPlayable;
        }
        format.alsaFormat = alsaFormat;
        format.channels = layout.format.channels;
        format.rate = layout.format.sampleRate;
        format.bytesPerFrame = layout.format.channels * static_cast<unsigned>(sampleBits) / 8;
        if (fseeko(source.file.get(), static_cast<off_t>(layout.dataOffset), SEEK_SET) != 0) {
            setError(path + ": cannot read");
            return PlayResult::NotPlayable;
        }
        source.remaining = layout.dataSize;
        return PlayResult::Started;
    }

    void run(std::unique_ptr<AudioDevice> device, SoundSource source) {
        const auto stopRequested = [this] { return stopRequested_.load(); };
        const std::size_t frameBytes = device->format().bytesPerFrame;
        if (source.file) {
            std::vector<std::uint8_t> buffer(kReadBytes - kReadBytes % frameBytes);
            while (source.remaining >= frameBytes && !stopRequested()) {
                const std::size_t wanted = static_cast<std::size_t>(
                    std::min<std::uint64_t>(buffer.size(), source.remaining));
                const std::size_t got = std::fread(buffer.data(), 1, wanted, source.file.get());
                if (got < frameBytes) {
                    break;
                }
                source.remaining -= got;
                if (!device->writeAll(buffer.data(), got, stopRequested)) {
                    break;
                }
            }
        } else {
            device->writeAll(source.bytes.data(), source.bytes.size(), stopRequested);
        }
        device->drain(stopRequested);
        device.reset();
        playing_ = false;
    }

    void stopLocked() {
        if (thread_.joinable()) {
            stopRequested_ = true;
            thread_.join();
        }
        playing_ = false;
    }

    void setError(std::string text) {
        const std::lock_guard lock(errorMutex_);
        error_ = std::move(text);
    }

    std::mutex mutex_;  // serialises play and stop
    std::thread thread_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> playing_{false};
    mutable std::mutex errorMutex_;
    std::string error_;
};

Player& player() {
    static Player instance;
    return instance;
}

}  // namespace

PlayResult playSoundAsync(const std::string& path, MissingSound whenMissing) {
    return player().play(path, whenMissing);
}

void stopSound() {
    player().stop();
}

bool isSoundPlaying() {
    return player().playing();
}

std::string lastSoundError() {
    return player().error();
}

}  // namespace platform
