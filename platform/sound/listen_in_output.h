// The sound output for listening in on a call: 8-bit unsigned stereo at 8000 Hz, fed
// with two buffers of 4096 bytes that the caller fills and queues in turn.
//
// Timeline of one buffer: free → queue() copies the samples and marks it busy → the
// output thread writes it to the device → it is free again and the buffer-done handler
// runs (on the output thread) with its index. A block that finds no free buffer is not
// heard; the caller decides that by asking isBusy().
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace platform {

class AudioDevice;

class ListenInOutput {
public:
    static constexpr int kBufferCount = 2;
    static constexpr std::size_t kBufferBytes = 4096;  // 2048 stereo frames, 256 ms
    static constexpr unsigned kRate = 8000;            // in frames per second

    // Called on the output thread when a buffer has been written to the device.
    using BufferDoneHandler = std::function<void(int bufferIndex)>;

    // Opens the device; nothing and `error` set when it is missing or busy.
    static std::unique_ptr<ListenInOutput> open(BufferDoneHandler handler, std::string& error);

    ListenInOutput(const ListenInOutput&) = delete;
    ListenInOutput& operator=(const ListenInOutput&) = delete;
    // Drops what is queued and closes the device.
    ~ListenInOutput();

    bool isBusy(int bufferIndex) const;
    // Copies interleaved samples (left, right, …; at most kBufferBytes) into the buffer and
    // queues it. False, and nothing queued, when the buffer is busy, the index is out of
    // range or the samples do not fit.
    [[nodiscard]] bool queue(int bufferIndex, std::span<const std::uint8_t> samples);
    // Drops every queued buffer without playing it; all buffers are free afterwards and
    // the handler is not called for them.
    void reset();

private:
    ListenInOutput(std::unique_ptr<AudioDevice> device, BufferDoneHandler handler);
    void run();

    struct Buffer {
        std::uint8_t bytes[kBufferBytes];
        std::size_t size = 0;
        bool busy = false;
    };

    std::unique_ptr<AudioDevice> device_;
    BufferDoneHandler handler_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Buffer buffers_[kBufferCount];
    std::deque<int> queued_;
    int writing_ = -1;         // buffer being written by the output thread
    unsigned generation_ = 0;  // counts resets, so a write cut short is not reported
    bool resetRequested_ = false;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace platform
