// What the CAPI message dispatch hands to the connection control and the voice streaming.
//
// The dispatch finds the channel a message belongs to through the lookups and reports each
// event by name; the connection control implements both.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "server/capi/party_number.h"
#include "server/front/channel_index.h"

namespace server {

struct IncomingCall {
    std::uint32_t plci = 0;
    unsigned cipValue = 0;
    PartyNumber calledNumber;
    PartyNumber callingNumber;
};

class CapiEventHandler {
public:
    virtual ~CapiEventHandler() = default;

    // Channel life: send buffers of maxBDataBlocks × maxBDataLen bytes per channel at
    // start (false when they cannot be had), hang-up of connected calls before the stop,
    // the calls that CAPI can no longer report ended with `reason` once it has stopped (or
    // the line is lost), and the buffers freed after that.
    virtual bool prepareChannels(int channelCount, int maxBDataBlocks, int maxBDataLen) = 0;
    virtual void hangUpConnectedChannels() = 0;
    virtual void clearCallsLeft(unsigned reason) = 0;
    virtual void releaseChannels() = 0;

    // Channel lookups.
    virtual std::optional<ChannelIndex> channelByPlci(std::uint32_t plci) = 0;
    virtual std::optional<ChannelIndex> channelByNcci(std::uint32_t ncci) = 0;
    virtual std::optional<ChannelIndex> channelByHeldCall(std::uint32_t address) = 0;
    // A free channel, now marked in use; nothing when every channel is busy.
    virtual std::optional<ChannelIndex> allocateChannel() = 0;
    virtual void storeNcci(ChannelIndex channel, std::uint32_t ncci) = 0;

    // Indications.
    virtual void onIncomingCall(ChannelIndex channel, IncomingCall call) = 0;
    virtual void onCallActive(ChannelIndex channel) = 0;
    virtual void onCallCleared(ChannelIndex channel, unsigned reason) = 0;
    virtual void onHeldCallCleared(ChannelIndex channel) = 0;
    // The date-and-time information element (without its length byte).
    virtual void onNetworkTime(std::span<const std::uint8_t> dateAndTime) = 0;
    virtual void onDtmfDigit(ChannelIndex channel, char digit) = 0;
    // A supplementary services indication: its address and parameter (without length byte).
    virtual void onSupplementaryServiceResult(std::uint32_t address,
                                              std::span<const std::uint8_t> parameter) = 0;
    virtual void onVoiceConnectionSetUp(ChannelIndex channel) = 0;
    virtual void onVoiceConnectionActive(ChannelIndex channel) = 0;
    virtual void onVoiceConnectionCleared(ChannelIndex channel) = 0;
    virtual void onHeldVoiceConnectionCleared(ChannelIndex channel) = 0;
    virtual void onVoiceData(ChannelIndex channel, std::span<const std::uint8_t> data) = 0;

    // Confirmations.
    virtual void onOutgoingCallConfirmed(ChannelIndex channel, std::uint32_t plci) = 0;
    virtual void onOutgoingCallFailed(ChannelIndex channel, unsigned info) = 0;
    virtual void onCallClearedOnRequest(ChannelIndex channel) = 0;
    virtual void onVoiceConnectionClearedOnRequest(ChannelIndex channel) = 0;
    virtual void onBlockConfirmed(ChannelIndex channel, std::uint16_t dataHandle) = 0;
};

}  // namespace server
