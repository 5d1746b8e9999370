// A UDP socket on a free loopback port that collects the datagrams sent to it, as a
// workstation on the LAN would.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class UdpListener {
public:
    UdpListener();
    UdpListener(const UdpListener&) = delete;
    UdpListener& operator=(const UdpListener&) = delete;
    ~UdpListener();

    bool valid() const { return descriptor_ >= 0; }
    std::uint16_t port() const { return port_; }
    // "127.0.0.1:PORT".
    std::string address() const;

    // The next datagram; nothing when none arrived within the limit, which only guards
    // against a test waiting for ever.
    std::optional<std::vector<std::uint8_t>> receive(
        std::chrono::milliseconds limit = std::chrono::seconds(10));
    // The next datagram if one is waiting already.
    std::optional<std::vector<std::uint8_t>> receiveWaiting();

private:
    int descriptor_ = -1;
    std::uint16_t port_ = 0;
};

// The user data of a NetBIOS datagram as text: everything after the 14-byte header and the
// two 34-byte names.
std::string datagramUserData(const std::vector<std::uint8_t>& datagram);

}  // namespace testing_support
