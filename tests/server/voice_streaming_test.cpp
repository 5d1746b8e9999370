// Prompts and tones to the caller, DTMF and recordings from the caller, on the simulated line.
#include "server/line/voice_streaming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>

#include "server/line/voice_coding.h"
#include "tests/server/call_fixture.h"

namespace {

using server::DialogueEvent;
using server::DialogueEventKind;
using Phase = server::ConnectionPhase;
using testing_support::CallFixture;
using testing_support::phaseOf;

// Line bytes of a sine tone with the given amplitude in 8-bit sample units.
std::string toneBytes(double frequency, double amplitude, std::size_t samples) {
    std::string bytes(samples, '\0');
    for (std::size_t n = 0; n < samples; ++n) {
        const double value = amplitude * std::sin(2 * std::numbers::pi * frequency *
                                                  static_cast<double>(n) / 8000.0);
        bytes[n] =
            static_cast<char>(server::encodeSample(static_cast<std::int8_t>(std::lround(value))));
    }
    return bytes;
}

std::string silenceBytes(std::size_t samples) {
    return std::string(samples, static_cast<char>(server::encodeSample(0)));
}

class VoiceStreamingTest : public CallFixture {
protected:
    // An incoming call, accepted at once, with its voice connection active.
    void connectCall() {
        start();
        dialogue_.reaction = [this](server::ChannelIndex channel, const DialogueEvent& event) {
            if (event.kind == DialogueEventKind::Connection &&
                phaseOf(event) == server::ConnectionPhase::CallIndicated) {
                control_.acceptCall(channel);
            }
            if (event.kind == DialogueEventKind::PlaybackEnded) {
                // As the dialogue does: the prompt is over, its file is closed.
                outstandingAtPlaybackEnd_.push_back(channels_[channel].sendRing.outstanding());
                channels_[channel].playFile.reset();
            }
        };
        call_ = placeIncomingCall();
        ASSERT_TRUE(phasesReach(server::ConnectionPhase::VoiceActive));
    }

    // Opens a prompt file: a 9-byte header and the given line bytes.
    void openPlayFile(const std::string& payload) {
        installation_.write("prompt.pcm", "PCMa12345" + payload);
        channel().playFile.reset(std::fopen(installation_.file("prompt.pcm").c_str(), "rb"));
        ASSERT_NE(channel().playFile, nullptr);
        ASSERT_EQ(std::fseek(channel().playFile.get(), 9, SEEK_SET), 0);
    }

    std::string heardByCaller() { return networkCall(call_).receivedAudio; }

    void callerSends(const std::string& bytes) {
        ASSERT_TRUE(exchange_->run(
            [&](sim::Exchange& exchange) { return exchange.playAudio(call_, bytes).ok; }));
    }

    int call_ = 0;
    std::vector<int> outstandingAtPlaybackEnd_;
};

TEST_F(VoiceStreamingTest, PromptPlaysInWholePiecesOf128AndEnds) {
    connectCall();
    std::string payload(1000, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) {
        payload[i] = static_cast<char>(i);
    }
    openPlayFile(payload);
    EXPECT_FALSE(control_.streaming().pumpPlayback(0));
    ASSERT_TRUE(eventually([&] { return heardByCaller().size() >= 896; }));
    EXPECT_EQ(heardByCaller(), payload.substr(0, 896)) << "the last 104 bytes are never sent";
    EXPECT_EQ(dialogue_.count(DialogueEventKind::PlaybackEnded), 1);
    EXPECT_EQ(outstandingAtPlaybackEnd_.front(), 1) << "ended as soon as the file was exhausted";
}

TEST_F(VoiceStreamingTest, LongPromptKeepsThreeBlocksOutstandingAndArrivesWhole) {
    connectCall();
    const std::string payload = toneBytes(440, 40, 7 * 2048 + 512);
    openPlayFile(payload);
    EXPECT_TRUE(control_.streaming().pumpPlayback(0));
    EXPECT_EQ(channel().sendRing.outstanding(), 3);
    ASSERT_TRUE(eventually([&] { return dialogue_.count(DialogueEventKind::PlaybackEnded) == 1; }));
    EXPECT_TRUE(eventually([&] { return heardByCaller().size() == payload.size(); }));
    EXPECT_EQ(heardByCaller(), payload);
}

TEST_F(VoiceStreamingTest, WhileConnectingOnwardThePromptEndsWhenAllIsConfirmed) {
    connectCall();
    channel().state = server::DialogueState::ConnectingOnward;
    openPlayFile(toneBytes(440, 40, 2 * 2048));
    control_.streaming().pumpPlayback(0);
    EXPECT_EQ(dialogue_.count(DialogueEventKind::PlaybackEnded), 0);
    ASSERT_TRUE(eventually([&] { return dialogue_.count(DialogueEventKind::PlaybackEnded) >= 1; }));
    EXPECT_EQ(outstandingAtPlaybackEnd_.front(), 0);
}

TEST_F(VoiceStreamingTest, BeepIsASineOfAbout977Hertz) {
    connectCall();
    control_.streaming().sendTone(0, 1000, 1);
    ASSERT_TRUE(eventually([&] { return heardByCaller().size() == 2048; }));
    int signChanges = 0;
    int previous = 0;
    for (const char byte : heardByCaller()) {
        const int sample = server::decodeSample(static_cast<std::uint8_t>(byte));
        if (sample != 0 && previous != 0 && (sample > 0) != (previous > 0)) {
            ++signChanges;
        }
        previous = sample != 0 ? sample : previous;
    }
    // 977 Hz for 256 ms: 250 periods, two sign changes each.
    EXPECT_NEAR(signChanges, 500, 6);
    control_.streaming().sendTone(0, 440, 9);
    EXPECT_TRUE(eventually([&] { return heardByCaller().size() == 2048 + 7 * 2048; }))
        << "blocks are capped at the registered number";
}

TEST_F(VoiceStreamingTest, InBandDigitsAreReportedOncePerPress) {
    connectCall();
    sim::ToneShape held;
    held.toneMilliseconds = 2000;
    held.gapMilliseconds = 200;
    ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
        return exchange.sendDtmf(call_, "55#", sim::DtmfPath::InBand, held).ok;
    }));
    EXPECT_TRUE(eventually([&] { return dialogue_.digits() == "55#"; })) << dialogue_.digits();
}

TEST_F(VoiceStreamingTest, ControllerDigitsReplaceTheInBandDetector) {
    ASSERT_TRUE(settingsFile_.writeString("Common", "DTMFUseController", "1"));
    connectCall();
    control_.startControllerDtmf(0);
    ASSERT_TRUE(eventually([&] { return networkCall(call_).dtmfListening; }));
    ASSERT_TRUE(exchange_->run([&](sim::Exchange& exchange) {
        return exchange.sendDtmf(call_, "12", sim::DtmfPath::Controller).ok &&
               exchange.sendDtmf(call_, "9", sim::DtmfPath::InBand).ok;
    }));
    EXPECT_TRUE(eventually([&] { return dialogue_.digits() == "12"; }));
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(dialogue_.digits(), "12") << "in-band tones are not examined";
}

TEST_F(VoiceStreamingTest, RecordingStartsWithTheFirstVoiceAndDropsTheBlockAfterABeep) {
    connectCall();
    channel().recordFile.reset(std::fopen(installation_.file("rec0001.pcm").c_str(), "wb"));
    channel().recordStart = server::kRecordDropNext;
    const std::string voice = toneBytes(300, 60, 2048);
    const std::string dropped = toneBytes(500, 60, 2048);
    callerSends(dropped + silenceBytes(2048) + voice + silenceBytes(2048));
    ASSERT_TRUE(eventually([&] { return channel().recordStart == server::kRecordRecording; }));
    loop_.runUntil([] { return false; }, std::chrono::milliseconds(200));
    channel().recordFile.reset();
    EXPECT_EQ(installation_.read("rec0001.pcm"), voice + silenceBytes(2048))
        << "dropped block, silence before the voice left out, silence after it kept";
}

TEST_F(VoiceStreamingTest, NothingIsRecordedWhileTheServerSends) {
    connectCall();
    channel().recordFile.reset(std::fopen(installation_.file("rec0002.pcm").c_str(), "wb"));
    control_.streaming().sendTone(0, 1000, 1);
    ASSERT_EQ(channel().sendRing.outstanding(), 1);
    const std::string voice = toneBytes(300, 60, 1024);
    control_.onVoiceData(
        0, std::span(reinterpret_cast<const std::uint8_t*>(voice.data()), voice.size()));
    EXPECT_EQ(channel().recordStart, server::kRecordWaitForVoice);
    ASSERT_TRUE(eventually([&] { return channel().sendRing.outstanding() == 0; }));
    control_.onVoiceData(
        0, std::span(reinterpret_cast<const std::uint8_t*>(voice.data()), voice.size()));
    channel().recordFile.reset();
    EXPECT_EQ(installation_.read("rec0002.pcm"), voice);
}

TEST_F(VoiceStreamingTest, DtmfLooksAtWholePiecesOnly) {
    connectCall();
    std::string mixed = toneBytes(770, 40, 255);
    const std::string column = toneBytes(1336, 40, 255);
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        const int sum = server::decodeSample(static_cast<std::uint8_t>(mixed[i])) +
                        server::decodeSample(static_cast<std::uint8_t>(column[i]));
        mixed[i] = static_cast<char>(
            server::encodeSample(static_cast<std::int8_t>(std::clamp(sum, -128, 127))));
    }
    const auto feed = [&](const std::string& bytes) {
        control_.onVoiceData(
            0, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    };
    feed(mixed);  // 255 samples of '5': not examined
    EXPECT_EQ(dialogue_.digits(), "");
    std::string fiveOf300 = mixed + mixed.substr(0, 45);
    feed(fiveOf300);  // one piece of 256 examined
    EXPECT_EQ(dialogue_.digits(), "5");
}

TEST_F(VoiceStreamingTest, WithSmallBlocksTonesLast128Milliseconds) {
    sim::ExchangeConfig config;
    config.maxBlockSize = 1024;
    start(config);
    dialogue_.reaction = [this](server::ChannelIndex channel, const DialogueEvent& event) {
        if (event.kind == DialogueEventKind::Connection &&
            phaseOf(event) == server::ConnectionPhase::CallIndicated) {
            control_.acceptCall(channel);
        }
    };
    call_ = placeIncomingCall();
    ASSERT_TRUE(phasesReach(server::ConnectionPhase::VoiceActive));
    ASSERT_EQ(binding_.settings().maxBDataLen, 1024);
    control_.streaming().sendTone(0, 440, 6);
    EXPECT_TRUE(eventually([&] { return heardByCaller().size() == 6 * 1024; }));
}

class SendRingTest : public testing::Test {};

TEST_F(SendRingTest, RoomConfirmationsInAndOutOfOrder) {
    server::SendRing ring;
    ASSERT_TRUE(ring.allocate(3, 128));
    const std::vector<std::uint8_t> block(128, 1);
    int slot = -1;
    for (int n = 0; n < 3; ++n) {
        ASSERT_TRUE(ring.hasRoomFor(block.size()));
        ring.fill(block, slot);
        EXPECT_EQ(slot, n);
        ring.advanceWrite();
    }
    EXPECT_FALSE(ring.hasRoomFor(1));
    EXPECT_FALSE(ring.hasRoomFor(129)) << "no block is longer than a slot";
    ring.confirm(0);
    EXPECT_EQ(ring.outstanding(), 2);
    EXPECT_EQ(ring.confirmIndex(), 1);
    ring.confirm(2);  // out of order: the bookkeeping starts afresh
    EXPECT_EQ(ring.outstanding(), 0);
    EXPECT_EQ(ring.writeIndex(), 0);
    ring.confirm(0);  // a late confirmation of an empty ring changes nothing
    EXPECT_EQ(ring.outstanding(), 0);
    EXPECT_FALSE(server::SendRing().allocate(8, 128));
}

}  // namespace
