// A connection control stand-in that records what the CAPI dispatch reports.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/capi/capi_event_handler.h"

namespace testing_support {

// Records each callback as a short text in events, in call order, and manages a single channel
// with index 0. Tests steer the lookups by setting the public fields directly.
class RecordingEventHandler : public server::CapiEventHandler {
public:
    // One channel (index 0), identified by these values once in use.
    bool inUse = false;
    // plci is taken from the last incoming call and ncci from storeNcci; heldPlci is set only from
    // outside.
    std::uint32_t plci = 0;
    std::uint32_t ncci = 0;
    std::uint32_t heldPlci = 0;
    bool channelsPrepared = false;
    // When set, prepareChannels returns false and leaves channelsPrepared false.
    bool preparationFails = false;
    std::vector<std::string> events;
    std::vector<server::IncomingCall> calls;
    std::vector<std::uint8_t> voiceData;

    // For count 2, blocks 7 and length 2048 the event reads "prepare 2 7x2048".
    bool prepareChannels(int count, int blocks, int length) override {
        events.push_back("prepare " + std::to_string(count) + " " + std::to_string(blocks) + "x" +
                         std::to_string(length));
        channelsPrepared = !preparationFails;
        return channelsPrepared;
    }
    void hangUpConnectedChannels() override { events.push_back("hang up"); }
    void clearCallsLeft(unsigned reason) override {
        events.push_back("clear calls left " + std::to_string(reason));
    }
    void releaseChannels() override { events.push_back("release"); }

    // Matches only while the channel is in use.
    std::optional<server::ChannelIndex> channelByPlci(std::uint32_t value) override {
        return inUse && value == plci ? std::optional(0) : std::nullopt;
    }
    // An ncci of 0 never matches, so an NCCI lookup fails until storeNcci has given a non-zero
    // value.
    std::optional<server::ChannelIndex> channelByNcci(std::uint32_t value) override {
        return inUse && ncci != 0 && value == ncci ? std::optional(0) : std::nullopt;
    }
    // Unlike the other lookups this does not need inUse; a heldPlci of 0 means there is no held
    // call.
    std::optional<server::ChannelIndex> channelByHeldCall(std::uint32_t value) override {
        return heldPlci != 0 && value == heldPlci ? std::optional(0) : std::nullopt;
    }
    // Nothing in this class clears inUse, so after the first allocation every further one returns
    // nullopt until a test resets the field.
    std::optional<server::ChannelIndex> allocateChannel() override {
        if (inUse) {
            return std::nullopt;
        }
        inUse = true;
        return 0;
    }
    // The channel index is ignored because there is only one channel.
    void storeNcci(server::ChannelIndex, std::uint32_t value) override { ncci = value; }

    // The plci is read before the call is moved, so that later channelByPlci lookups find channel
    // 0.
    void onIncomingCall(server::ChannelIndex, server::IncomingCall call) override {
        plci = call.plci;
        events.push_back("incoming call");
        calls.push_back(std::move(call));
    }
    void onCallActive(server::ChannelIndex) override { events.push_back("call active"); }
    void onCallCleared(server::ChannelIndex, unsigned reason) override {
        events.push_back("call cleared " + std::to_string(reason));
    }
    void onHeldCallCleared(server::ChannelIndex) override { events.push_back("held call cleared"); }
    // The time bytes are copied unchanged as characters into the event text.
    void onNetworkTime(std::span<const std::uint8_t> time) override {
        events.push_back("network time " + std::string(time.begin(), time.end()));
    }
    void onDtmfDigit(server::ChannelIndex, char digit) override {
        events.push_back(std::string("digit ") + digit);
    }
    void onSupplementaryServiceResult(std::uint32_t, std::span<const std::uint8_t>) override {
        events.push_back("supplementary service result");
    }
    void onVoiceConnectionSetUp(server::ChannelIndex) override { events.push_back("voice set up"); }
    void onVoiceConnectionActive(server::ChannelIndex) override {
        events.push_back("voice active");
    }
    void onVoiceConnectionCleared(server::ChannelIndex) override {
        events.push_back("voice cleared");
    }
    void onHeldVoiceConnectionCleared(server::ChannelIndex) override {
        events.push_back("held voice cleared");
    }
    // The event gives only the size, while the bytes are appended to voiceData across calls.
    void onVoiceData(server::ChannelIndex, std::span<const std::uint8_t> data) override {
        events.push_back("voice data " + std::to_string(data.size()));
        voiceData.insert(voiceData.end(), data.begin(), data.end());
    }
    // The channel and value are both written into the text so that tests can compare them.
    void onOutgoingCallConfirmed(server::ChannelIndex channel, std::uint32_t value) override {
        events.push_back("outgoing confirmed " + std::to_string(channel) + " " +
                         std::to_string(value));
    }
    void onOutgoingCallFailed(server::ChannelIndex channel, unsigned info) override {
        events.push_back("outgoing failed " + std::to_string(channel) + " " + std::to_string(info));
    }
    void onCallClearedOnRequest(server::ChannelIndex) override {
        events.push_back("cleared on request");
    }
    void onVoiceConnectionClearedOnRequest(server::ChannelIndex) override {
        events.push_back("voice cleared on request");
    }
    void onBlockConfirmed(server::ChannelIndex, std::uint16_t handle) override {
        events.push_back("block confirmed " + std::to_string(handle));
    }
};

}  // namespace testing_support
