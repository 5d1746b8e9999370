// The client side of the control interface.
#include "sim/control_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

namespace {

constexpr int kAnswerTimeoutMilliseconds = 10000;

}  // namespace

bool sendControlCommand(std::uint16_t port, const std::string& line, std::string& answer) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket < 0 ||
        ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        answer = "isdnsim auf 127.0.0.1:" + std::to_string(port) +
                 " nicht erreichbar: " + std::strerror(errno);
        if (socket >= 0) {
            ::close(socket);
        }
        return false;
    }
    const std::string request = line + "\n";
    if (::send(socket, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        answer = "Befehl konnte nicht gesendet werden";
        ::close(socket);
        return false;
    }
    answer.clear();
    char buffer[4096];
    pollfd readable{socket, POLLIN, 0};
    while (::poll(&readable, 1, kAnswerTimeoutMilliseconds) > 0) {
        const ssize_t received = ::recv(socket, buffer, sizeof buffer, 0);
        if (received <= 0) {
            ::close(socket);
            return true;
        }
        answer.append(buffer, static_cast<std::size_t>(received));
    }
    ::close(socket);
    answer = "keine Antwort von isdnsim";
    return false;
}

}  // namespace sim
