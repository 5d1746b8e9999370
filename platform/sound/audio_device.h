// The sound output device and how it is opened.
//
// The device is named by TELVANTA_AUDIO_DEVICE, else ALSA's "default"; tests use "null".
// Opening never blocks on a device that another program holds: a missing or busy device
// is reported to the caller, which goes on without sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

typedef struct _snd_pcm snd_pcm_t;

namespace platform {

// TELVANTA_AUDIO_DEVICE, else "default".
std::string audioDeviceName();

// A sample layout for the device.
struct AudioFormat {
    int alsaFormat = 0;  // snd_pcm_format_t
    unsigned channels = 1;
    unsigned rate = 8000;        // in frames per second
    unsigned bytesPerFrame = 1;  // channels × bytes per sample
};

// An open playback device in non-blocking mode; closed by its destructor.
class AudioDevice {
public:
    // Opens the device for playback in `format`; nothing and `error` set when the device
    // is missing, busy or refuses the format.
    static std::unique_ptr<AudioDevice> open(const AudioFormat& format, std::string& error);

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice();

    const AudioFormat& format() const { return format_; }

    // Writes whole frames, waiting in steps of at most `pollMilliseconds` while the device
    // is full; gives up early (returning false) when `stopRequested()` turns true or the
    // device fails for good.
    template <typename StopPredicate>
    bool writeAll(const std::uint8_t* bytes, std::size_t size, StopPredicate stopRequested);

    // Waits until every written frame has been played, or until `stopRequested()`.
    template <typename StopPredicate>
    void drain(StopPredicate stopRequested);

    // Drops what is queued and makes the device ready for new frames.
    void discard();

private:
    AudioDevice(snd_pcm_t* pcm, AudioFormat format) : pcm_(pcm), format_(format) {}

    // One write attempt: frames written, 0 when the device is full, negative on failure.
    long writeSome(const std::uint8_t* bytes, std::size_t frames);
    void waitForRoom();
    static void pauseBriefly();
    // A sound shorter than the device buffer has not started by itself.
    void startIfWaiting();
    // Frames still queued; negative when the device is not running.
    long queuedFrames();

    snd_pcm_t* pcm_;
    AudioFormat format_;
};

template <typename StopPredicate>
bool AudioDevice::writeAll(const std::uint8_t* bytes, std::size_t size,
                           StopPredicate stopRequested) {
    std::size_t frames = size / format_.bytesPerFrame;
    while (frames > 0) {
        if (stopRequested()) {
            return false;
        }
        const long written = writeSome(bytes, frames);
        if (written < 0) {
            return false;
        }
        if (written == 0) {
            waitForRoom();
            continue;
        }
        bytes += static_cast<std::size_t>(written) * format_.bytesPerFrame;
        frames -= static_cast<std::size_t>(written);
    }
    return true;
}

template <typename StopPredicate>
void AudioDevice::drain(StopPredicate stopRequested) {
    startIfWaiting();
    while (!stopRequested() && queuedFrames() > 0) {
        pauseBriefly();
    }
}

}  // namespace platform
