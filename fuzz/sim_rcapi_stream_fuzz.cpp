// isdnsim's side of an application connection: the byte stream split into frames and every
// frame handled by the exchange, which answers, keeps the CAPI state and, once the
// application listens, lets a call come in and runs its timers.
#include "capiserver/frame_reader.h"
#include "capiserver/rcapi_connections.h"
#include "fuzz/fuzz_input.h"
#include "platform/clock.h"
#include "sim/exchange.h"

namespace {

class DiscardingSink final : public capiserver::FrameSink {
public:
    void sendFrame(int, std::string) override {}
};

constexpr int kConnection = 1;
// Bounds the timers a single input may run, so that a paced stream cannot loop forever.
constexpr int kMaximumTimerRounds = 64;

void runTimers(sim::Exchange& exchange) {
    for (int round = 0; round < kMaximumTimerRounds; ++round) {
        const std::optional<sim::SteadyTime> deadline = exchange.nextDeadline();
        if (!deadline) {
            return;
        }
        exchange.runDueEvents(*deadline);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DiscardingSink sink;
    platform::FakeClock clock;
    sim::Exchange exchange(sim::ExchangeConfig{}, sink, clock);
    capiserver::FrameReader reader;
    reader.append(fuzzing::bytesOf(data, size));
    bool callPlaced = false;
    std::string body;
    for (;;) {
        const capiserver::FrameReader::Status status = reader.next(body);
        if (status == capiserver::FrameReader::Status::Incomplete) {
            break;
        }
        if (status == capiserver::FrameReader::Status::Broken) {
            exchange.streamBroken(kConnection, "broken");
            break;
        }
        if (status == capiserver::FrameReader::Status::Frame) {
            exchange.frameReceived(kConnection, body);
        }
        if (!callPlaced && exchange.isListening(1)) {
            sim::IncomingCall call;
            call.from = "0301234567";
            call.to = "4711";
            std::string error;
            callPlaced = exchange.placeCall(call, error) != 0;
        }
        runTimers(exchange);
    }
    exchange.connectionClosed(kConnection);
    runTimers(exchange);
    return 0;
}
