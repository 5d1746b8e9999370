// Processing time of received audio per channel-second: decode, in-band DTMF detection,
// level measurement and recording, as onVoiceData does it for every DATA_B3 block.
//
// One iteration is one second of audio (8000 bytes in blocks of 2000, as a card delivers
// them) with key presses in it; the time per iteration is the cost of one channel-second
// and should stay below 0.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "server/line/voice_coding.h"
#include "server/line/voice_streaming.h"

namespace {

class NullPort : public server::CapiMessagePort {
    unsigned put(std::uint8_t*) override { return 0; }
};

class CountingDialogue : public server::DialogueEventSink {
public:
    void dispatchDialogueEvent(server::ChannelIndex, const server::DialogueEvent&) override {
        ++events;
    }
    long events = 0;
};

class SilentNotices : public server::ServerNotices {
    void showErrorBox(std::string_view, std::string_view) override {}
    void showStatusText(std::string_view) override {}
    void refreshChannelRow(server::ChannelIndex) override {}
    void showMessageCounter(std::string_view) override {}
};

// 60 seconds of speech-like audio with a key press (100 ms) every second.
std::vector<std::uint8_t> receivedAudio() {
    constexpr int kSeconds = 60;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSeconds) * 8000);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        const double t = static_cast<double>(n) / 8000.0;
        const bool keyPressed = (n % 8000) < 800;
        double value =
            30 * std::sin(2 * std::numbers::pi * 180 * t) * std::sin(2 * std::numbers::pi * 3 * t);
        if (keyPressed) {
            value = 35 * std::sin(2 * std::numbers::pi * 770 * t) +
                    35 * std::sin(2 * std::numbers::pi * 1336 * t);
        }
        bytes[n] = server::encodeSample(
            static_cast<std::int8_t>(std::lround(std::clamp(value, -128.0, 127.0))));
    }
    return bytes;
}

void onVoiceDataPerChannelSecond(benchmark::State& state) {
    NullPort port;
    server::CapiMessageSender sender(port, 1, server::CapiSettings{});
    server::ChannelTable channels;
    channels.setChannelCount(1);
    (void)channels.allocateChannel();
    server::ChannelRecord& record = channels[0];
    record.connectionPhase = server::ConnectionPhase::VoiceActive;
    record.recordFile.reset(std::fopen("/dev/null", "wb"));
    record.recordStart = server::kRecordRecording;
    CountingDialogue dialogue;
    SilentNotices notices;
    server::ListenIn listenIn(notices);
    server::VoiceStreaming streaming(channels, sender, dialogue, listenIn);

    const std::vector<std::uint8_t> audio = receivedAudio();
    constexpr std::size_t kBlock = 2000;
    constexpr std::size_t kSecond = 8000;
    std::size_t position = 0;
    for (auto _ : state) {
        for (std::size_t offset = 0; offset < kSecond; offset += kBlock) {
            streaming.onVoiceData(0, std::span(audio).subspan(position + offset, kBlock));
        }
        position = (position + kSecond) % audio.size();
    }
    state.counters["digits"] = static_cast<double>(dialogue.events);
}

BENCHMARK(onVoiceDataPerChannelSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
