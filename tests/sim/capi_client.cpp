// The libcapi20 test application.
#include "capi_client.h"

#include <cstring>

namespace sim_test {

namespace {

// Subcommand values used by this file alone. Confirmations are only compared by the callers.
constexpr std::uint8_t kRequest = 0x80;
constexpr std::uint8_t kIndication = 0x82;
constexpr std::uint8_t kResponse = 0x83;

}  // namespace

// A CAPI structure normally has one length byte. 0xFF instead means a 16-bit little-endian length
// in the next two bytes. A null pointer or length 0 gives an empty string. Example: "\x04" "4711"
// gives "4711".
std::string Received::content(const _cstruct structure) {
    if (structure == nullptr || structure[0] == 0) {
        return {};
    }
    if (structure[0] == 0xFF) {
        const std::size_t length = structure[1] | (structure[2] << 8);
        return std::string(reinterpret_cast<const char*>(structure + 3), length);
    }
    return std::string(reinterpret_cast<const char*>(structure + 1), structure[0]);
}

CapiClient::~CapiClient() {
    // applId_ stays 0 until a registration succeeds, so only a registered application is released.
    if (applId_ != 0) {
        capi20_release(applId_);
    }
}

unsigned CapiClient::registerApplication(unsigned connections, unsigned blocks,
                                         unsigned blockSize) {
    // On success libcapi20 writes the new application id into applId_.
    return capi20_register(connections, blocks, blockSize, &applId_);
}

_cmsg CapiClient::message(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number,
                          std::uint32_t address) const {
    _cmsg cmsg;
    capi_cmsg_header(&cmsg, applId_, command, subcommand, number, address);
    return cmsg;
}

unsigned CapiClient::put(_cmsg& message) {
    unsigned char buffer[2048];
    // The message is encoded into a local 2048-byte buffer before it is sent.
    capi_cmsg2message(&message, buffer);
    return capi20_put_message(applId_, buffer);
}

unsigned CapiClient::putRaw(std::vector<unsigned char> bytes) {
    // The copy is padded with zeros to at least 2048 bytes, the same size put encodes into.
    bytes.resize(std::max<std::size_t>(bytes.size(), 2048), 0);
    return capi20_put_message(applId_, bytes.data());
}

unsigned CapiClient::putData(std::uint32_t ncci, const std::string& data, std::uint16_t handle) {
    // libcapi20's rcapi module reads two bytes beyond the data; keep them inside the buffer.
    constexpr std::size_t kLibraryOverread = 2;
    // 22-byte header followed by the data. The length field counts the header only; data length is
    // at offset 16 and the handle at 18. The message number, the 32-bit data pointer and the flags
    // stay zero.
    std::vector<unsigned char> bytes(22 + data.size() + kLibraryOverread);
    capimsg_setu16(bytes.data(), 0, 22);
    capimsg_setu16(bytes.data(), 2, static_cast<_cword>(applId_));
    bytes[4] = CAPI_DATA_B3;
    bytes[5] = kRequest;
    capimsg_setu32(bytes.data(), 8, ncci);
    capimsg_setu16(bytes.data(), 16, static_cast<_cword>(data.size()));
    capimsg_setu16(bytes.data(), 18, handle);
    std::memcpy(bytes.data() + 22, data.data(), data.size());
    return capi20_put_message(applId_, bytes.data());
}

std::unique_ptr<Received> CapiClient::next(std::chrono::milliseconds timeout) {
    // The time-out is split into seconds and microseconds: 3000 ms gives 3 s and 0 µs; 300 ms
    // gives 0 s and 300000 µs.
    timeval wait{static_cast<time_t>(timeout.count() / 1000),
                 static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
    if (capi20_waitformessage(applId_, &wait) != 0) {
        return nullptr;
    }
    unsigned char* message = nullptr;
    if (capi20_get_message(applId_, &message) != 0) {
        return nullptr;
    }
    auto received = std::make_unique<Received>();
    // The message is copied because libcapi20 owns its buffer. The decoded cmsg then points into
    // raw, which must not be changed afterwards.
    received->raw.assign(message, message + CAPIMSG_LEN(message));
    if (CAPIMSG_COMMAND(message) == CAPI_DATA_B3 && CAPIMSG_SUBCOMMAND(message) == kIndication) {
        // libcapi20 hands the data over through the 64-bit pointer of the 30-byte form.
        const auto* data =
            reinterpret_cast<const char*>(static_cast<std::uintptr_t>(CAPIMSG_U64(message, 22)));
        // The data is copied right away, while the library's pointer is still valid.
        received->data.assign(data, CAPIMSG_DATALEN(message));
    }
    capi_message2cmsg(&received->cmsg, received->raw.data());
    return received;
}

std::unique_ptr<Received> CapiClient::expect(std::uint8_t command, std::uint8_t subcommand,
                                             std::chrono::milliseconds timeout) {
    std::unique_ptr<Received> received = next(timeout);
    // A message with the wrong command or subcommand is consumed and discarded, so tests must
    // expect messages in the order they arrive.
    if (received == nullptr || received->command() != command ||
        received->subcommand() != subcommand) {
        return nullptr;
    }
    return received;
}

unsigned CapiClient::respond(const Received& indication) {
    // The response echoes the indication's message number and address; adrController shares its
    // storage with the PLCI and NCCI forms.
    _cmsg response = message(indication.command(), kResponse, indication.number(),
                             indication.cmsg.adr.adrController);
    // DATA_B3_RESP must carry the block's handle, and FACILITY_RESP its selector. Other responses
    // need only the header.
    switch (indication.command()) {
        case CAPI_DATA_B3:
            response.DataHandle = indication.cmsg.DataHandle;
            break;
        case CAPI_FACILITY:
            response.FacilitySelector = indication.cmsg.FacilitySelector;
            break;
        default:
            break;
    }
    return put(response);
}

std::string capiStructure(const std::string& content) {
    // The single length byte counts the content bytes, for example 7 for the DTMF parameter.
    return std::string(1, static_cast<char>(content.size())) + content;
}

}  // namespace sim_test
