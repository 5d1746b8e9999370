// The voice server's receive side: CAPI messages as libcapi20 hands them over, decoded and
// routed by the dispatcher to a connection control stand-in that follows the call.
//
// Input: a stream of rcapi frames, the bytes the remote CAPI server sends. Each body is put
// into a receive buffer of libcapi20's size, DATA_B3_IND in the 30-byte form with its data
// behind it and Data64 pointing there, as the library delivers it on 64-bit systems.
#include <cstring>
#include <deque>
#include <memory>

#include "fuzz/fuzz_input.h"
#include "server/capi/capi_dispatcher.h"
#include "tests/server/recording_event_handler.h"

namespace {

// libcapi20's receive buffers: max(2048, 128 + MaxBDataLen) bytes.
constexpr std::size_t kReceiveBufferSize = 128 + 2048;
constexpr std::size_t kDataB3IndicationLength = 30;
constexpr std::size_t kDataLengthOffset = 16;
constexpr std::size_t kData32Offset = 12;
constexpr std::size_t kData64Offset = 22;

using Buffer = std::unique_ptr<std::uint8_t[]>;

// What libcapi20 makes of one frame body.
Buffer receiveBuffer(std::string_view body) {
    Buffer buffer(new std::uint8_t[kReceiveBufferSize]());
    const std::size_t taken = std::min(body.size(), kReceiveBufferSize);
    std::memcpy(buffer.get(), body.data(), taken);
    const bool dataIndication = taken >= 8 && buffer[4] == CAPI_DATA_B3 && buffer[5] == CAPI_IND;
    if (!dataIndication || taken < kData64Offset) {
        return buffer;
    }
    const std::size_t messageLength = std::min<std::size_t>(buffer[0] | (buffer[1] << 8), taken);
    const std::size_t dataLength = buffer[kDataLengthOffset] | (buffer[kDataLengthOffset + 1] << 8);
    const std::size_t available = taken - messageLength;
    const std::size_t moved =
        std::min({dataLength, available, kReceiveBufferSize - kDataB3IndicationLength});
    std::memmove(buffer.get() + kDataB3IndicationLength, buffer.get() + messageLength, moved);
    buffer[0] = kDataB3IndicationLength;
    buffer[1] = 0;
    std::memset(buffer.get() + kData32Offset, 0, 4);
    const auto pointer = reinterpret_cast<std::uint64_t>(buffer.get() + kDataB3IndicationLength);
    std::memcpy(buffer.get() + kData64Offset, &pointer, sizeof pointer);
    return buffer;
}

class FramedApplication final : public server::CapiMessageSource, public server::CapiMessagePort {
public:
    explicit FramedApplication(std::string_view stream) {
        for (const std::string_view body : fuzzing::rcapiBodies(stream)) {
            incoming_.push_back(receiveBuffer(body));
        }
    }

    unsigned get(std::uint8_t*& message) override {
        if (incoming_.empty()) {
            return 0x1104;
        }
        current_ = std::move(incoming_.front());
        incoming_.pop_front();
        message = current_.get();
        return 0;
    }

    // Answers are encoded by the sender; decoding them again checks they are whole.
    unsigned put(std::uint8_t* message) override {
        _cmsg decoded{};
        capi_message2cmsg(&decoded, message);
        return 0;
    }

private:
    std::deque<Buffer> incoming_;
    Buffer current_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FramedApplication application(fuzzing::bytesOf(data, size));
    testing_support::RecordingEventHandler handler;
    const std::atomic<bool> stopFlag{false};
    server::CapiMessageSender sender(application, 1, server::CapiSettings{});
    server::CapiDispatcher dispatcher(application, sender, handler, stopFlag, [](const _cmsg&) {});
    while (dispatcher.onMessageArrived()) {
    }
    for (const server::IncomingCall& call : handler.calls) {
        const auto asIs = [](std::string_view number) { return std::string(number); };
        server::callerNumberText(call.callingNumber, asIs);
        server::calledNumberText("", call.calledNumber, asIs);
    }
    return 0;
}
