// Opening the ALSA playback device and writing to it without blocking for long.
#include "audio_device.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace platform {
namespace {

constexpr unsigned kLatencyMicroseconds = 250000;  // device buffer of a quarter second
constexpr int kPollMilliseconds = 20;

// ALSA writes its own complaints to standard error; a missing or busy device is reported
// to the caller instead, which decides whether anybody needs to hear about it.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

void installQuietErrorHandler() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&quietAlsaErrors); });
}

}  // namespace

std::string audioDeviceName() {
    const char* name = std::getenv("TELVANTA_AUDIO_DEVICE");
    return (name != nullptr && *name != '\0') ? std::string(name) : std::string("default");
}

std::unique_ptr<AudioDevice> AudioDevice::open(const AudioFormat& format, std::string& error) {
    installQuietErrorHandler();
    const std::string name = audioDeviceName();
    snd_pcm_t* pcm = nullptr;
    // Non-blocking open: a device that another program holds is reported as busy at once
    // instead of waiting for it.
    int result = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (result < 0) {
        error = "audio device \"" + name + "\": " + snd_strerror(result);
        return nullptr;
    }
    result = snd_pcm_set_params(pcm, static_cast<snd_pcm_format_t>(format.alsaFormat),
                                SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.rate,
                                1 /* let ALSA resample */, kLatencyMicroseconds);
    if (result < 0) {
        error = "audio device \"" + name + "\" refuses the format: " + snd_strerror(result);
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::unique_ptr<AudioDevice>(new AudioDevice(pcm, format));
}

AudioDevice::~AudioDevice() {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
}

long AudioDevice::writeSome(const std::uint8_t* bytes, std::size_t frames) {
    const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, bytes, frames);
    if (written >= 0) {
        return static_cast<long>(written);
    }
    if (written == -EAGAIN) {
        return 0;
    }
    // Underrun (-EPIPE) or suspend (-ESTRPIPE): recover and try again.
    if (snd_pcm_recover(pcm_, static_cast<int>(written), 1 /* silent */) == 0) {
        return 0;
    }
    return -1;
}

void AudioDevice::waitForRoom() {
    if (snd_pcm_wait(pcm_, kPollMilliseconds) < 0) {
        pauseBriefly();
    }
}

void AudioDevice::pauseBriefly() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
}

long AudioDevice::queuedFrames() {
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) {
        return -1;
    }
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm_, &delay) < 0) {
        return -1;
    }
    return static_cast<long>(delay);
}

void AudioDevice::startIfWaiting() {
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) {
        snd_pcm_start(pcm_);
    }
}

void AudioDevice::discard() {
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
}

}  // namespace platform
