// A CAPI application for the tests of the simulated exchange, built only on the real
// libcapi20 and its message helpers: it registers, sends messages and waits for the
// exchange's messages with a time-out.
//
// libcapi20 reads its configuration once per process, so every test that uses it must
// run in a process of its own (CTest runs each test alone).
#pragma once

#include <capi20.h>
#include <capiutils.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace sim_test {

// One received message, decoded by libcapi20's own decoder.
struct Received {
    std::vector<unsigned char> raw;  // the message as libcapi20 handed it over
    _cmsg cmsg{};                    // structure pointers point into raw
    std::string data;                // the B3 data of DATA_B3_IND

    std::uint8_t command() const { return raw[4]; }
    std::uint8_t subcommand() const { return raw[5]; }
    std::uint16_t number() const { return static_cast<std::uint16_t>(raw[6] | (raw[7] << 8)); }
    // A structure parameter's content, without its length byte.
    static std::string content(const _cstruct structure);
};

class CapiClient {
public:
    CapiClient() = default;
    CapiClient(const CapiClient&) = delete;
    CapiClient& operator=(const CapiClient&) = delete;
    ~CapiClient();

    // CAPI_REGISTER; returns its result.
    unsigned registerApplication(unsigned connections = 1, unsigned blocks = 7,
                                 unsigned blockSize = 2048);
    unsigned applId() const { return applId_; }

    // A fresh message record with the header filled in.
    _cmsg message(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number,
                  std::uint32_t address) const;
    // Encodes with libcapi20 and sends; returns capi20_put_message's result.
    unsigned put(_cmsg& message);
    // Sends raw message bytes as they are.
    unsigned putRaw(std::vector<unsigned char> bytes);
    // DATA_B3_REQ with the data appended to a 22-byte message.
    unsigned putData(std::uint32_t ncci, const std::string& data, std::uint16_t handle);

    // The next message within the time-out, or nullptr.
    std::unique_ptr<Received> next(
        std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // The next message; nullptr when it does not come or has another command/subcommand.
    std::unique_ptr<Received> expect(
        std::uint8_t command, std::uint8_t subcommand,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

    // Standard responses to indications.
    unsigned respond(const Received& indication);

private:
    unsigned applId_ = 0;
};

// Builds a CAPI structure (length byte + content) in storage that lives as long as the
// returned string.
std::string capiStructure(const std::string& content);

}  // namespace sim_test
