// Voice data on an active voice connection: prompt files and tones out through the send
// ring, received blocks to listen-in, the in-band DTMF detector and the recording file.
//
// Playback keeps three blocks outstanding (four after a top-up): with 2048-byte blocks
// 768 ms of audio lie queued ahead. A recording takes the caller's blocks only while
// nothing of the server's is outstanding, so prompts and beeps are never recorded, and
// only from the first block loud enough to be voice (level above 700) on. A block that
// cannot be written whole is reported to the dialogue (RecordingFailed), which tells the
// caller and ends the call.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "server/capi/capi_message_sender.h"
#include "server/channel/channel_table.h"
#include "server/line/dialogue_events.h"
#include "server/line/listen_in.h"

namespace server {

enum class PumpLimit { Normal, Extra };

class VoiceStreaming {
public:
    VoiceStreaming(ChannelTable& channels, CapiMessageSender& sender, DialogueEventSink& dialogue,
                   ListenIn& listenIn);

    // The card recognises DTMF itself: no in-band detection.
    void setControllerDtmf(bool active) { controllerDtmf_ = active; }

    // Sends blocks of the play file until 3 (or 4) are outstanding; true when the limit was
    // reached, false when it stopped early (at the end of the file PlaybackEnded is raised).
    bool pumpPlayback(ChannelIndex channel, PumpLimit limit = PumpLimit::Normal);
    // True when the block was sent, false when the ring had no room.
    bool sendBlock(ChannelIndex channel, std::span<const std::uint8_t> block);
    void onBlockConfirmed(ChannelIndex channel, std::uint16_t dataHandle);
    // `blocks` blocks of a sine tone of increment × 8000 / 8192 Hz.
    void sendTone(ChannelIndex channel, unsigned increment, int blocks);
    void onVoiceData(ChannelIndex channel, std::span<const std::uint8_t> data);

    static constexpr std::size_t kMaximumBlock = kMaximumBDataLen;
    static constexpr int kRecordLevel = 700;

private:
    void detectDtmf(ChannelIndex channel, std::span<const std::int8_t> samples);
    void writeRecording(ChannelIndex channel, std::span<const std::uint8_t> data,
                        std::span<const std::int8_t> samples);
    void raise(ChannelIndex channel, DialogueEventKind kind, int argument = 0, unsigned info = 0);

    ChannelTable& channels_;
    CapiMessageSender& sender_;
    DialogueEventSink& dialogue_;
    ListenIn& listenIn_;
    bool controllerDtmf_ = false;
    std::array<std::uint8_t, kMaximumBlock> block_{};
    std::array<std::int8_t, kMaximumBlock> samples_{};
};

}  // namespace server
