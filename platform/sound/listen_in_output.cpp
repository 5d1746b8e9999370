// Listen-in output: two buffers handed to an output thread.
#include "listen_in_output.h"

#include <alsa/asoundlib.h>

#include <cstring>

#include "audio_device.h"

namespace platform {

std::unique_ptr<ListenInOutput> ListenInOutput::open(BufferDoneHandler handler,
                                                     std::string& error) {
    const AudioFormat format{SND_PCM_FORMAT_U8, 2, kRate, 2};
    std::unique_ptr<AudioDevice> device = AudioDevice::open(format, error);
    if (!device) {
        return nullptr;
    }
    return std::unique_ptr<ListenInOutput>(
        new ListenInOutput(std::move(device), std::move(handler)));
}

ListenInOutput::ListenInOutput(std::unique_ptr<AudioDevice> device, BufferDoneHandler handler)
    : device_(std::move(device)), handler_(std::move(handler)) {
    thread_ = std::thread(&ListenInOutput::run, this);
}

ListenInOutput::~ListenInOutput() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        resetRequested_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool ListenInOutput::isBusy(int bufferIndex) const {
    const std::lock_guard lock(mutex_);
    return bufferIndex < 0 || bufferIndex >= kBufferCount || buffers_[bufferIndex].busy;
}

bool ListenInOutput::queue(int bufferIndex, std::span<const std::uint8_t> samples) {
    if (bufferIndex < 0 || bufferIndex >= kBufferCount || samples.size() > kBufferBytes) {
        return false;
    }
    {
        const std::lock_guard lock(mutex_);
        Buffer& buffer = buffers_[bufferIndex];
        if (buffer.busy || closing_) {
            return false;
        }
        std::memcpy(buffer.bytes, samples.data(), samples.size());
        buffer.size = samples.size();
        buffer.busy = true;
        queued_.push_back(bufferIndex);
    }
    wake_.notify_all();
    return true;
}

void ListenInOutput::reset() {
    std::unique_lock lock(mutex_);
    resetRequested_ = true;
    ++generation_;
    queued_.clear();
    for (int index = 0; index < kBufferCount; ++index) {
        if (index != writing_) {
            buffers_[index].busy = false;
        }
    }
    wake_.notify_all();
    // The buffer being written is freed by the output thread once its write is cut short.
    wake_.wait(lock, [this] { return writing_ < 0 || closing_; });
}

void ListenInOutput::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return closing_ || resetRequested_ || !queued_.empty(); });
        if (resetRequested_) {
            resetRequested_ = false;
            lock.unlock();
            device_->discard();
            lock.lock();
        }
        if (closing_) {
            return;
        }
        if (queued_.empty()) {
            continue;
        }
        const int index = queued_.front();
        queued_.pop_front();
        writing_ = index;
        const unsigned generation = generation_;
        lock.unlock();
        // Only this thread touches the buffer while it is being written.
        device_->writeAll(buffers_[index].bytes, buffers_[index].size, [this] {
            const std::lock_guard guard(mutex_);
            return resetRequested_ || closing_;
        });
        lock.lock();
        writing_ = -1;
        buffers_[index].busy = false;
        const bool report = generation == generation_ && !closing_;
        wake_.notify_all();
        if (report && handler_) {
            lock.unlock();
            handler_(index);
            lock.lock();
        }
    }
}

}  // namespace platform
