// The loopback TCP server around the simulated exchange.
#include "sim/exchange_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include "sim/control_commands.h"
#include "sim/frame_reader.h"

namespace sim {

namespace {

// The high byte of an rcapi frame length is at most 0x10; control commands are text.
constexpr unsigned char kFirstTextByte = 0x20;
constexpr std::size_t kMaxControlLine = 4096;
constexpr std::chrono::milliseconds kIdlePoll{500};

}  // namespace

struct ExchangeServer::Connection {
    enum class Kind { Unknown, Rcapi, Control };
    int socket = -1;
    Kind kind = Kind::Unknown;
    FrameReader reader;
    std::string output;
    std::string controlLine;
    bool closeWhenWritten = false;
    bool dead = false;
};

class ExchangeServer::Connections final : public FrameSink {
public:
    ~Connections() override {
        for (auto& [id, connection] : items) {
            ::close(connection.socket);
        }
    }

    void sendFrame(int id, std::string body) override {
        const auto found = items.find(id);
        if (found == items.end()) {
            return;
        }
        found->second.output += encodeFrame(body);
        flush(found->second);
    }

    // Writes what the socket takes now; each frame usually goes out in one write.
    static void flush(Connection& connection) {
        while (!connection.output.empty() && !connection.dead) {
            const ssize_t written = ::send(connection.socket, connection.output.data(),
                                           connection.output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written > 0) {
                connection.output.erase(0, static_cast<std::size_t>(written));
            } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                return;
            } else {
                connection.dead = true;
            }
        }
    }

    std::map<int, Connection> items;
    int nextId = 1;
};

std::unique_ptr<ExchangeServer> ExchangeServer::start(const ExchangeConfig& config,
                                                      std::uint16_t port, std::string& error) {
    std::unique_ptr<ExchangeServer> server(new ExchangeServer());
    server->listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int reuse = 1;
    ::setsockopt(server->listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (server->listener_ < 0 ||
        ::bind(server->listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server->listener_, 16) != 0 ||
        ::getsockname(server->listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = "Port " + std::to_string(port) +
                " auf 127.0.0.1 kann nicht geöffnet werden: " + std::strerror(errno);
        if (server->listener_ >= 0) {
            ::close(server->listener_);
        }
        return nullptr;
    }
    server->port_ = ntohs(address.sin_port);
    server->wakeup_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    server->connections_ = std::make_unique<Connections>();
    server->exchange_ = std::make_unique<Exchange>(config, *server->connections_);
    server->thread_ = std::thread([raw = server.get()] { raw->loop(); });
    return server;
}

ExchangeServer::~ExchangeServer() {
    stop();
}

void ExchangeServer::stop() {
    if (!thread_.joinable()) {
        return;
    }
    stopping_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeup_, &one, sizeof one);
    thread_.join();
    exchange_.reset();
    connections_.reset();
    ::close(listener_);
    ::close(wakeup_);
}

void ExchangeServer::post(std::function<void()> task) {
    {
        std::lock_guard lock(tasksMutex_);
        tasks_.push_back(std::move(task));
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeup_, &one, sizeof one);
}

bool ExchangeServer::waitUntil(const std::function<bool(const Exchange&)>& condition,
                               std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!run([&](Exchange& exchange) { return condition(exchange); })) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool ExchangeServer::writeCapiConfiguration(const std::string& home) const {
    std::ofstream file(home + "/.capi20rc", std::ios::trunc);
    file << "REMOTE rcapi 127.0.0.1 " << port_ << "\n";
    return static_cast<bool>(file.flush());
}

void ExchangeServer::runTasks() {
    std::vector<std::function<void()>> pending;
    {
        std::lock_guard lock(tasksMutex_);
        pending.swap(tasks_);
    }
    for (auto& task : pending) {
        task();
    }
}

void ExchangeServer::acceptConnections() {
    while (true) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            return;
        }
        // Frames go out one write each; without this, small frames wait for each other.
        const int noDelay = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        connections_->items[connections_->nextId++].socket = socket;
    }
}

void ExchangeServer::receive(int id) {
    Connection& connection = connections_->items.at(id);
    char buffer[8192];
    while (!connection.dead) {
        const ssize_t received = ::recv(connection.socket, buffer, sizeof buffer, 0);
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        if (received <= 0) {
            connection.dead = true;
            return;
        }
        const std::string_view bytes(buffer, static_cast<std::size_t>(received));
        if (connection.kind == Connection::Kind::Unknown) {
            connection.kind = static_cast<unsigned char>(bytes[0]) >= kFirstTextByte
                                  ? Connection::Kind::Control
                                  : Connection::Kind::Rcapi;
        }
        if (connection.kind == Connection::Kind::Control) {
            receiveControlBytes(connection, bytes);
        } else {
            receiveFrames(id, connection, bytes);
        }
    }
}

void ExchangeServer::receiveControlBytes(Connection& connection, std::string_view bytes) {
    if (connection.closeWhenWritten) {
        return;  // one command per connection
    }
    connection.controlLine.append(bytes);
    const auto end = connection.controlLine.find('\n');
    if (end == std::string::npos && connection.controlLine.size() <= kMaxControlLine) {
        return;
    }
    connection.output += end == std::string::npos
                             ? std::string(kErrorPrefix) + "Befehlszeile zu lang\n"
                             : runControlCommand(*exchange_, connection.controlLine.substr(0, end));
    connection.closeWhenWritten = true;
    Connections::flush(connection);
}

void ExchangeServer::receiveFrames(int id, Connection& connection, std::string_view bytes) {
    connection.reader.append(bytes);
    std::string body;
    FrameReader::Status status;
    while ((status = connection.reader.next(body)) != FrameReader::Status::Incomplete) {
        if (status == FrameReader::Status::Frame) {
            exchange_->frameReceived(id, body);
        } else if (status == FrameReader::Status::Oversized) {
            exchange_->streamBroken(id, "Rahmen länger als 4096 Byte übersprungen");
        } else {
            // Nothing after an impossible length can be trusted: the connection is closed
            // instead of collecting whatever else the client sends.
            exchange_->streamBroken(id, "Rahmenlänge unmöglich, Verbindung wird geschlossen");
            connection.dead = true;
            return;
        }
    }
}

void ExchangeServer::closeFinishedConnections() {
    for (auto it = connections_->items.begin(); it != connections_->items.end();) {
        Connection& connection = it->second;
        const bool answered = connection.closeWhenWritten && connection.output.empty();
        if (!connection.dead && !answered) {
            ++it;
            continue;
        }
        if (connection.kind == Connection::Kind::Rcapi) {
            exchange_->connectionClosed(it->first);
        }
        ::close(connection.socket);
        it = connections_->items.erase(it);
    }
}

std::chrono::milliseconds ExchangeServer::pollTimeout() const {
    const auto deadline = exchange_->nextDeadline();
    if (!deadline) {
        return kIdlePoll;
    }
    const auto untilDeadline =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
    return std::clamp(untilDeadline, std::chrono::milliseconds(0), kIdlePoll);
}

void ExchangeServer::loop() {
    while (!stopping_) {
        std::vector<pollfd> polled{{listener_, POLLIN, 0}, {wakeup_, POLLIN, 0}};
        std::vector<int> ids;
        for (auto& [id, connection] : connections_->items) {
            const short events =
                static_cast<short>(POLLIN | (connection.output.empty() ? 0 : POLLOUT));
            polled.push_back({connection.socket, events, 0});
            ids.push_back(id);
        }
        ::poll(polled.data(), polled.size(), static_cast<int>(pollTimeout().count()));
        if (polled[1].revents != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(wakeup_, &count, sizeof count);
        }
        runTasks();
        if (polled[0].revents != 0) {
            acceptConnections();
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if ((polled[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                receive(ids[i]);
            }
            Connections::flush(connections_->items.at(ids[i]));
        }
        exchange_->runDueEvents(std::chrono::steady_clock::now());
        closeFinishedConnections();
    }
    runTasks();
}

}  // namespace sim
