// Send ring pumping, tones and the handling of received blocks.
#include "voice_streaming.h"

#include <cerrno>
#include <cstdio>

#include "server/dsp/dtmf_detector.h"
#include "server/line/voice_coding.h"

namespace server {
namespace {

constexpr std::size_t kReadGranularity = 128;  // bytes
constexpr int kOutstandingLimit = 3;
constexpr int kOutstandingLimitExtra = 4;
constexpr unsigned kPhaseShift = 5;  // the table index is phase / 32

// States in which the end of a prompt counts only when all of it was confirmed.
bool endsOnlyWhenConfirmed(DialogueState state) {
    return state == DialogueState::ConnectingOnward || state == DialogueState::CallBack;
}

bool isReportedKey(char key) {
    return (key >= '0' && key <= '9') || key == '*' || key == '#';
}

// Sum of magnitudes; a negative sample counts its magnitude minus one.
long level(std::span<const std::int8_t> samples) {
    long sum = 0;
    for (const std::int8_t sample : samples) {
        sum += sample >= 0 ? sample : -sample - 1;
    }
    return sum;
}

}  // namespace

VoiceStreaming::VoiceStreaming(ChannelTable& channels, CapiMessageSender& sender,
                               DialogueEventSink& dialogue, ListenIn& listenIn)
    : channels_(channels), sender_(sender), dialogue_(dialogue), listenIn_(listenIn) {}

void VoiceStreaming::raise(ChannelIndex channel, DialogueEventKind kind, int argument,
                           unsigned info) {
    dialogue_.dispatchDialogueEvent(channel, DialogueEvent{kind, argument, info});
}

bool VoiceStreaming::pumpPlayback(ChannelIndex channel, PumpLimit limit) {
    ChannelRecord& record = channels_[channel];
    const int outstandingLimit =
        limit == PumpLimit::Extra ? kOutstandingLimitExtra : kOutstandingLimit;
    while (record.sendRing.outstanding() < outstandingLimit) {
        if (record.connectionPhase != ConnectionPhase::VoiceActive || !record.playFile ||
            !record.inUse) {
            return false;
        }
        const std::size_t wanted = std::min<std::size_t>(
            static_cast<std::size_t>(record.sendRing.blockLength()), block_.size());
        std::size_t count = std::fread(block_.data(), 1, wanted, record.playFile.get());
        count -= count % kReadGranularity;
        if (count == 0) {
            if (!endsOnlyWhenConfirmed(record.state)) {
                raise(channel, DialogueEventKind::PlaybackEnded);
            }
            return false;
        }
        sendBlock(channel, std::span(block_).first(count));
    }
    return true;
}

bool VoiceStreaming::sendBlock(ChannelIndex channel, std::span<const std::uint8_t> block) {
    ChannelRecord& record = channels_[channel];
    if (!record.sendRing.hasRoomFor(block.size())) {
        return false;
    }
    if (listenIn_.isHeard(channel)) {
        listenIn_.recordSent(block);
    }
    int slot = 0;
    const std::span<const std::uint8_t> queued = record.sendRing.fill(block, slot);
    sender_.dataB3(record.ncci, queued, static_cast<std::uint16_t>(slot));
    record.sendRing.advanceWrite();
    return true;
}

void VoiceStreaming::onBlockConfirmed(ChannelIndex channel, std::uint16_t dataHandle) {
    ChannelRecord& record = channels_[channel];
    record.sendRing.confirm(dataHandle);
    pumpPlayback(channel);
    if (record.sendRing.outstanding() == 0 && endsOnlyWhenConfirmed(record.state)) {
        raise(channel, DialogueEventKind::PlaybackEnded);
    }
}

void VoiceStreaming::sendTone(ChannelIndex channel, unsigned increment, int blocks) {
    if (increment == 0) {
        return;
    }
    ChannelRecord& record = channels_[channel];
    const int count = std::min(blocks, record.sendRing.blocks());
    const std::size_t length = std::min<std::size_t>(
        static_cast<std::size_t>(record.sendRing.blockLength()), block_.size());
    for (int n = 0; n < count; ++n) {
        std::uint32_t phase = 0;
        for (std::size_t i = 0; i < length; ++i) {
            block_[i] = encodeSample(sineValue(static_cast<std::uint8_t>(phase >> kPhaseShift)));
            phase += increment;
        }
        sendBlock(channel, std::span(block_).first(length));
    }
}

void VoiceStreaming::onVoiceData(ChannelIndex channel, std::span<const std::uint8_t> data) {
    const std::span<const std::uint8_t> block = data.first(std::min(data.size(), samples_.size()));
    if (listenIn_.isHeard(channel)) {
        listenIn_.playReceived(block);
    }
    bool decoded = false;
    if (!controllerDtmf_) {
        decodeSamples(samples_, block);
        decoded = true;
        detectDtmf(channel, std::span(samples_).first(block.size()));
    }
    ChannelRecord& record = channels_[channel];
    if (record.recordFile && record.sendRing.outstanding() == 0) {
        if (!decoded) {
            decodeSamples(samples_, block);
        }
        writeRecording(channel, block, std::span(samples_).first(block.size()));
    }
}

void VoiceStreaming::detectDtmf(ChannelIndex channel, std::span<const std::int8_t> samples) {
    for (std::size_t start = 0; start + kDtmfPieceSamples <= samples.size();
         start += kDtmfPieceSamples) {
        // A held key is reported once; 'A' to 'D' are recognised but never reported.
        const char key = channels_[channel].inbandDtmf.examine(
            samples.subspan(start).first<kDtmfPieceSamples>());
        if (isReportedKey(key)) {
            raise(channel, DialogueEventKind::Digit, key);
        }
    }
}

void VoiceStreaming::writeRecording(ChannelIndex channel, std::span<const std::uint8_t> data,
                                    std::span<const std::int8_t> samples) {
    ChannelRecord& record = channels_[channel];
    if (record.recordStart == kRecordDropNext) {
        record.recordStart = kRecordWaitForVoice;
        return;
    }
    if (level(samples) <= kRecordLevel && record.recordStart != kRecordRecording) {
        return;  // still silence before the first voice
    }
    errno = 0;
    const std::size_t written = std::fwrite(data.data(), 1, data.size(), record.recordFile.get());
    record.recordStart = kRecordRecording;
    if (written < data.size()) {
        raise(channel, DialogueEventKind::RecordingFailed, 0,
              static_cast<unsigned>(errno != 0 ? errno : EIO));
    }
}

}  // namespace server
