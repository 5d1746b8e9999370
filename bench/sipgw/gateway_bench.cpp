// The gateway's processing time per call-second on its CAPI side: one second of a call's
// audio both ways through CapiController (50 received packets as DATA_B3_IND with their
// responses, four 2048-byte DATA_B3_REQ paced out as 50 packets) and the bit-order
// conversion of every packet, as the packet clock drives it.
//
// One iteration is one call-second; it should stay far below 1 ms, so that one core
// carries the configured channels many times over. What libre's RTP and SIP cost on top
// is measured by gateway_delay_bench against the real program.
#include <benchmark/benchmark.h>

#include "capiserver/capi_codes.h"
#include "capiserver/capi_message.h"
#include "sipgw/capi_controller.h"
#include "sipgw/line_audio.h"

namespace {

using namespace capiserver;
using namespace capiserver::command;
using namespace capiserver::subcommand;

// The one frame connection the controller is fed on; every frameReceived call in this file passes
// it.
constexpr int kConnection = 1;
constexpr std::uint16_t kApplId = 1;
// One call-second is 50 packet times; each gets one audioReceived and one controller tick.
constexpr int kPacketsPerSecond = 50;
// Size of each DATA_B3_REQ block. The registration's last appended word carries the same value.
constexpr std::size_t kBlockSize = 2048;

// Keeps the application's side of the conversation: the last indication's address.
class ApplicationSink final : public FrameSink {
public:
    // Decodes each frame the controller sends to the application and keeps its command and
    // address. When there are more than three parameters, it also keeps the fourth, which the
    // DATA_B3 response hands back as the data handle. Frames with three or fewer parameters leave
    // the handle at zero.
    void sendFrame(int, std::string body) override {
        const DecodeResult decoded = decodeMessage(body);
        lastCommand = decoded.message.command;
        lastAddress = decoded.message.address();
        lastHandle = decoded.message.parameters.size() > 3
                         ? static_cast<std::uint16_t>(decoded.message.word(3))
                         : 0;
    }
    std::uint8_t lastCommand = 0;
    std::uint32_t lastAddress = 0;
    std::uint16_t lastHandle = 0;
};

// Takes the SIP side's calls. Call control does nothing, dial always returns 0 and transfer false,
// so only outgoing audio adds work.
class WireSink final : public sipgw::SipCalls {
public:
    int dial(const sipgw::DialledCall&) override { return 0; }
    void ringing(int) override {}
    void answer(int) override {}
    void reject(int, std::uint16_t) override {}
    void hangUp(int) override {}
    void sendAudio(int, std::string_view line) override {
        // DoNotOptimize keeps the otherwise unused result, so the conversion to wire bit order is
        // part of the measured time.
        benchmark::DoNotOptimize(sipgw::lineToWire(line));
    }
    void sendDtmf(int, char) override {}
    void hold(int) override {}
    void retrieve(int) override {}
    bool transfer(int, int) override { return false; }
};

// The first frame the controller gets on the connection: eight bytes with only the fifth and sixth
// set, then a dword, four words ending in kBlockSize, and one byte.
std::string registration() {
    std::string body(8, '\0');
    body[4] = static_cast<char>(0xF2);
    body[5] = static_cast<char>(0xFF);
    appendDword(body, 0);
    appendWord(body, 2048);
    appendWord(body, 2);
    appendWord(body, 7);
    appendWord(body, kBlockSize);
    body.push_back(2);
    return body;
}

// Takes call 1 to open B3 audio; its NCCI.
std::uint32_t connect(sipgw::CapiController& controller, ApplicationSink& sink) {
    // Order matters here. Each response below answers the indication that the previous step made
    // the controller send, and it reads that indication's address from sink at that moment.
    controller.frameReceived(kConnection, registration());
    controller.frameReceived(kConnection, MessageBuilder(kApplId, kListen, kRequest, 1)
                                              .dword(1)
                                              .dword(0)
                                              .dword(1U << 16)
                                              .dword(0)
                                              .structure({})
                                              .structure({})
                                              .finish());
    // Offering call 1 makes the controller report it to the application, so lastAddress then holds
    // the PLCI that the CONNECT and CONNECT_ACTIVE responses use.
    controller.offerCall(1, {{"301234567", sipgw::NumberKind::National}, "4711"});
    const std::uint32_t plci = sink.lastAddress;
    controller.frameReceived(kConnection, MessageBuilder(kApplId, kConnect, kResponse, 2)
                                              .dword(plci)
                                              .word(0)
                                              .structure({})
                                              .structure({})
                                              .structure({})
                                              .structure({})
                                              .structure({})
                                              .finish());
    controller.callEstablished(1);
    controller.frameReceived(
        kConnection, MessageBuilder(kApplId, kConnectActive, kResponse, 3).dword(plci).finish());
    // After CONNECT_ACTIVE is answered, the last frame sent carries the B3 address. The two B3
    // responses use it, and connect returns it.
    const std::uint32_t ncci = sink.lastAddress;
    controller.frameReceived(kConnection, MessageBuilder(kApplId, kConnectB3, kResponse, 4)
                                              .dword(ncci)
                                              .word(0)
                                              .structure({})
                                              .finish());
    controller.frameReceived(
        kConnection, MessageBuilder(kApplId, kConnectB3Active, kResponse, 5).dword(ncci).finish());
    return ncci;
}

void BM_CallSecond(benchmark::State& state) {
    ApplicationSink sink;
    WireSink sip;
    sipgw::CapiController controller(ControllerProfile{}, sink, sip, "");
    const std::uint32_t ncci = connect(controller, sink);
    const std::string wirePacket(sipgw::kPacketBytes, '\x2A');
    const std::string block(kBlockSize, '\x55');
    // Requests take numbers from 11 upward, and responses continue from the same counter.
    std::uint16_t number = 10;
    for (auto _ : state) {
        for (int packet = 0; packet < kPacketsPerSecond; ++packet) {
            // Packets 0, 13, 26 and 39 each carry a DATA_B3_REQ, so four 2048-byte blocks go down
            // per 50 packets. The request's message number doubles as its data handle.
            if (packet % 13 == 0) {
                const std::uint16_t handle = ++number;
                controller.frameReceived(kConnection,
                                         MessageBuilder(kApplId, kDataB3, kRequest, handle)
                                             .dword(ncci)
                                             .dword(0)
                                             .word(kBlockSize)
                                             .word(handle)
                                             .word(0)
                                             .finish(block));
            }
            // A packet from the wire is converted to line bit order and handed to call 1. This is
            // the received direction that becomes DATA_B3_IND.
            controller.audioReceived(1, sipgw::wireToLine(wirePacket));
            // When the last frame to the application was DATA_B3, it is answered with the handle
            // that frame carried.
            if (sink.lastCommand == kDataB3) {
                controller.frameReceived(kConnection,
                                         MessageBuilder(kApplId, kDataB3, kResponse, number++)
                                             .dword(ncci)
                                             .word(sink.lastHandle)
                                             .finish());
            }
            // One tick per packet is the packet clock that paces the queued request data out.
            controller.tick();
        }
    }
    state.SetLabel("one call-second");
}
BENCHMARK(BM_CallSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
