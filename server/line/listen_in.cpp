// Stereo interleaving of received and sent audio for the sound output.
#include "listen_in.h"

#include <algorithm>
#include <string>

#include "pcmconv/line_coding.h"

namespace server {
namespace {

constexpr std::uint8_t kSilence = 128;

}  // namespace

ListenIn::ListenIn(ServerNotices& notices) : notices_(notices) {}

void ListenIn::open() {
    if (output_) {
        return;
    }
    std::string error;
    output_ = platform::ListenInOutput::open([](int) {}, error);
    if (!output_) {
        notices_.showStatusText("Audio-Hardware belegt");
        return;
    }
    sentCount_ = 0;
    notices_.showStatusText("Mithören aktiviert");
}

void ListenIn::hearConnectedCall(ChannelIndex channel) {
    if (listenChannel_ != kListenInNoChannel) {
        return;
    }
    listenChannel_ = channel;
    notices_.selectChannelRow(channel);
    open();
}

void ListenIn::callEnded(ChannelIndex channel) {
    if (!isHeard(channel)) {
        return;
    }
    listenChannel_ = kListenInNoChannel;
    close();
    notices_.deselectChannelRow(channel);
}

void ListenIn::close() {
    if (output_) {
        output_->reset();
        output_.reset();
    }
}

void ListenIn::recordSent(std::span<const std::uint8_t> lineBytes) {
    sentCount_ = std::min(lineBytes.size(), sentCopy_.size());
    pcmconv::decodeBlock(std::span(sentCopy_).first(sentCount_), lineBytes.first(sentCount_));
}

void ListenIn::playReceived(std::span<const std::uint8_t> lineBytes) {
    if (!output_) {
        return;
    }
    int buffer = 0;
    while (buffer < platform::ListenInOutput::kBufferCount && output_->isBusy(buffer)) {
        ++buffer;
    }
    if (buffer == platform::ListenInOutput::kBufferCount) {
        return;  // both buffers busy: this block is not heard
    }
    const std::size_t count = std::min(lineBytes.size(), received_.size());
    pcmconv::decodeBlock(std::span(received_).first(count), lineBytes.first(count));
    const std::span<std::uint8_t> frames = std::span(stereo_).first(2 * count);
    std::fill(frames.begin(), frames.end(), kSilence);
    for (std::size_t i = 0; i < count; ++i) {
        frames[2 * i] = received_[i];
    }
    for (std::size_t i = 0; i < std::min(sentCount_, count); ++i) {
        frames[2 * i + 1] = sentCopy_[i];
    }
    sentCount_ = 0;
    [[maybe_unused]] const bool queued = output_->queue(buffer, frames);
}

}  // namespace server
