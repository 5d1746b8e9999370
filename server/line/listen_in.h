// Listening in on a call through the computer's sound output.
//
// The heard channel's received audio goes to the left, what the server sent it last to
// the right: 8-bit unsigned stereo at 8000 Hz in two buffers of 4096 bytes. A block that
// finds both buffers busy is not heard.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/sound/listen_in_output.h"
#include "server/capi/capi_event_handler.h"
#include "server/front/server_notices.h"
#include "server/line/listen_in_hooks.h"

namespace server {

inline constexpr int kListenInOff = -2;
inline constexpr int kListenInNoChannel = -1;

class ListenIn final : public ListenInHooks {
public:
    explicit ListenIn(ServerNotices& notices);

    // -2 listen-in off, -1 on with no channel chosen, otherwise the channel heard.
    int listenChannel() const { return listenChannel_; }
    void setListenChannel(int channel) { listenChannel_ = channel; }
    bool isHeard(ChannelIndex channel) const { return channel >= 0 && channel == listenChannel_; }
    bool isOpen() const { return output_ != nullptr; }

    // A call's voice connection is up: with listen-in on and no channel heard, the call is
    // heard from now on and its row selected.
    void hearConnectedCall(ChannelIndex channel) override;
    // A call ended: when it was the one heard, listen-in waits for the next call, the sound
    // output closes and the row is deselected.
    void callEnded(ChannelIndex channel) override;

    // Opens the sound output ("Mithören aktiviert"); when it is missing or busy shows
    // "Audio-Hardware belegt" and stays closed.
    void open();
    void close();

    // The block last sent to the heard channel, for the right side.
    void recordSent(std::span<const std::uint8_t> lineBytes);
    // A block received on the heard channel: queued with the last sent block beside it.
    void playReceived(std::span<const std::uint8_t> lineBytes);

    static constexpr std::size_t kMaximumSamples = 2048;

private:
    ServerNotices& notices_;
    int listenChannel_ = kListenInOff;
    std::unique_ptr<platform::ListenInOutput> output_;
    std::array<std::uint8_t, kMaximumSamples> sentCopy_{};
    std::size_t sentCount_ = 0;
    std::array<std::uint8_t, kMaximumSamples> received_{};
    std::array<std::uint8_t, 2 * kMaximumSamples> stereo_{};
};

}  // namespace server
