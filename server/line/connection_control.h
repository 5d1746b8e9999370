// The connection control: the life of a call on a channel, from CONNECT_IND or
// CONNECT_REQ to the release of its record.
//
//   incoming: CONNECT_IND → 2 → (ring delay, accept) → 4 → 8 → 16 → dialogue → 4 → 1 freed
//   outgoing: CONNECT_REQ (1) → 2 → 4 → CONNECT_B3_REQ → 8 → 16 → … → 1 freed
//   cleared by the server from 16: DISCONNECT_B3_REQ → 32 and 4 → DISCONNECT_REQ → 64 → 1
//
// Every change reaches the dialogue as a Connection event that carries the new phase; the
// phase is stored in the record before the event is dispatched. Operations may be called
// from inside event handlers; each is complete before it returns.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/profile_file.h"
#include "server/capi/capi_binding.h"
#include "server/capi/capi_event_handler.h"
#include "server/channel/channel_table.h"
#include "server/channel/transfer_codes.h"
#include "server/front/server_notices.h"
#include "server/line/call_line.h"
#include "server/line/dialogue_events.h"
#include "server/line/listen_in.h"
#include "server/line/outgoing_line.h"
#include "server/line/voice_streaming.h"

namespace server {

// The dial log of call-back calls, written when a call ends.
class DialLogWriter {
public:
    virtual ~DialLogWriter() = default;
    // Writes a call-back's outcome to dial.log when the call log is kept, and settles its job
    // line in any case; once per call.
    virtual void logDialResult(ChannelIndex channel) = 0;
};

enum class CallPlacement { NewChannel, SecondCallOnChannel };

inline constexpr unsigned kInfoResourceProblem = 0x1108;

class ConnectionControl final : public CapiEventHandler, public CallLine, public OutgoingLine {
public:
    ConnectionControl(ChannelTable& channels, CapiBinding& capi, DialogueEventSink& dialogue,
                      ListenIn& listenIn, ServerNotices& notices, DialLogWriter& dialLog,
                      platform::Clock& clock, platform::ProfileFile settingsFile,
                      std::string programDirectory);

    VoiceStreaming& streaming() { return streaming_; }

    // CallLine: the operations for the dialogue.
    void alertCall(ChannelIndex channel) override;
    void acceptCall(ChannelIndex channel) override;
    void ignoreCall(ChannelIndex channel) override;
    void hangUp(ChannelIndex channel) override;
    void startControllerDtmf(ChannelIndex channel) override;
    void startPlayback(ChannelIndex channel) override { streaming_.pumpPlayback(channel); }
    void sendTone(ChannelIndex channel, unsigned increment, int blocks) override {
        streaming_.sendTone(channel, increment, blocks);
    }
    void holdCall(ChannelIndex channel) override;
    unsigned placeConsultationCall(ChannelIndex channel, const std::string& number) override {
        return placeCall(channel, number, CallPlacement::SecondCallOnChannel);
    }
    void joinHeldCall(ChannelIndex channel, JoinCalls how) override;
    void parkCall(ChannelIndex channel, const std::string& identity) override;
    void retrieveHeldCall(ChannelIndex channel) override;

    // Dials a number: on a new channel (stored in `channel`, -1 when none was free or the
    // request failed) or as the second call of a transfer on `channel` (which stays, with
    // the held caller, when the request fails). Returns the CAPI result, 0x1108 when no
    // channel was free.
    unsigned placeCall(ChannelIndex& channel, const std::string& number, CallPlacement placement);
    // OutgoingLine: placeCall on a new channel.
    ChannelIndex dialOut(const std::string& number) override;

    // The per-channel work of one server tick; returns the number of channels in use.
    int onTick();

    // CapiEventHandler.
    bool prepareChannels(int channelCount, int maxBDataBlocks, int maxBDataLen) override;
    void hangUpConnectedChannels() override;
    void clearCallsLeft(unsigned reason) override;
    void releaseChannels() override;
    std::optional<ChannelIndex> channelByPlci(std::uint32_t plci) override;
    std::optional<ChannelIndex> channelByNcci(std::uint32_t ncci) override;
    std::optional<ChannelIndex> channelByHeldCall(std::uint32_t address) override;
    std::optional<ChannelIndex> allocateChannel() override;
    void storeNcci(ChannelIndex channel, std::uint32_t ncci) override;
    void onIncomingCall(ChannelIndex channel, IncomingCall call) override;
    void onCallActive(ChannelIndex channel) override;
    void onCallCleared(ChannelIndex channel, unsigned reason) override;
    void onHeldCallCleared(ChannelIndex channel) override;
    void onNetworkTime(std::span<const std::uint8_t> dateAndTime) override;
    void onDtmfDigit(ChannelIndex channel, char digit) override;
    void onSupplementaryServiceResult(std::uint32_t address,
                                      std::span<const std::uint8_t> parameter) override;
    void onVoiceConnectionSetUp(ChannelIndex channel) override;
    void onVoiceConnectionActive(ChannelIndex channel) override;
    void onVoiceConnectionCleared(ChannelIndex channel) override;
    void onHeldVoiceConnectionCleared(ChannelIndex channel) override;
    void onVoiceData(ChannelIndex channel, std::span<const std::uint8_t> data) override;
    void onOutgoingCallConfirmed(ChannelIndex channel, std::uint32_t plci) override;
    void onOutgoingCallFailed(ChannelIndex channel, unsigned info) override;
    void onCallClearedOnRequest(ChannelIndex channel) override;
    void onVoiceConnectionClearedOnRequest(ChannelIndex channel) override;
    void onBlockConfirmed(ChannelIndex channel, std::uint16_t dataHandle) override;

private:
    void raiseConnection(ChannelIndex channel, ConnectionPhase phase);
    void raise(ChannelIndex channel, DialogueEventKind kind, int argument = 0, unsigned info = 0);
    void freeChannel(ChannelIndex channel);
    // Steps 2 and 3 of a cleared voice connection (a transfer's own, or the server's clear).
    void afterVoiceConnectionCleared(ChannelIndex channel);
    std::uint32_t heldPlci(ChannelIndex channel) const {
        return channels_[channel].heldNcci & 0xFFFF;
    }

    ChannelTable& channels_;
    CapiBinding& capi_;
    DialogueEventSink& dialogue_;
    ListenIn& listenIn_;
    ServerNotices& notices_;
    DialLogWriter& dialLog_;
    platform::Clock& clock_;
    platform::ProfileFile settingsFile_;
    std::string programDirectory_;
    VoiceStreaming streaming_;
};

}  // namespace server
