// One connection per port access: the server touches the ports once a second, and a daemon
// restarted in between is found again without any reconnecting logic.
#include "simulated_ports.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "descriptor_io.h"
#include "port_protocol.h"

namespace platform {
namespace {

constexpr const char* kDefaultSocketPath = "/run/telvanta/korvex.sock";
constexpr std::uint8_t kEmptyPort = 0xFF;
// A daemon that does not answer within this time counts as absent, so a hung daemon
// cannot stop the server's tick for long.
constexpr int kAnswerTimeLimitMs = 1000;

std::optional<std::uint8_t> exchange(const PortRequest& request) {
    const std::string path = simulatedPortSocketPath();
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    const Descriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection.valid()) {
        return std::nullopt;
    }
    const timeval limit{kAnswerTimeLimitMs / 1000, (kAnswerTimeLimitMs % 1000) * 1000};
    setsockopt(connection.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    setsockopt(connection.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
        0) {
        return std::nullopt;
    }
    const PortRequestBytes bytes = encodePortRequest(request);
    if (send(connection.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(bytes.size())) {
        return std::nullopt;
    }
    unsigned char answer = 0;
    if (recv(connection.get(), &answer, 1, MSG_WAITALL) != 1) {
        return std::nullopt;
    }
    return answer;
}

}  // namespace

std::string simulatedPortSocketPath() {
    const char* configured = std::getenv("TELVANTA_KORVEX_SOCKET");
    return configured != nullptr && *configured != '\0' ? configured : kDefaultSocketPath;
}

std::uint8_t readPortByte(std::uint16_t port) {
    return exchange({PortAccess::Read, port, 0}).value_or(kEmptyPort);
}

void writePortByte(std::uint16_t port, std::uint8_t value) {
    // A write that nobody takes is lost, as on an empty port.
    [[maybe_unused]] const std::optional<std::uint8_t> taken =
        exchange({PortAccess::Write, port, value});
}

}  // namespace platform
