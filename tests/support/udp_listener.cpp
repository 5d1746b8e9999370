// The loopback UDP listener of the tests.
#include "udp_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {
namespace {

constexpr std::size_t kNetbiosUserDataOffset = 14 + 2 * 34;
constexpr std::size_t kLargestDatagram = 65536;

}  // namespace

UdpListener::UdpListener() {
    descriptor_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (descriptor_ < 0 ||
        bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
}

UdpListener::~UdpListener() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

std::string UdpListener::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::optional<std::vector<std::uint8_t>> UdpListener::receive(std::chrono::milliseconds limit) {
    pollfd waiting{descriptor_, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(limit.count())) != 1) {
        return std::nullopt;
    }
    return receiveWaiting();
}

std::optional<std::vector<std::uint8_t>> UdpListener::receiveWaiting() {
    std::vector<std::uint8_t> datagram(kLargestDatagram);
    const ssize_t size = recv(descriptor_, datagram.data(), datagram.size(), MSG_DONTWAIT);
    if (size < 0) {
        return std::nullopt;
    }
    datagram.resize(static_cast<std::size_t>(size));
    return datagram;
}

std::string datagramUserData(const std::vector<std::uint8_t>& datagram) {
    if (datagram.size() < kNetbiosUserDataOffset) {
        return {};
    }
    return std::string(datagram.begin() + kNetbiosUserDataOffset, datagram.end());
}

}  // namespace testing_support
