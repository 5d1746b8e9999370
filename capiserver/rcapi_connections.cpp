// Accepting, reading and writing the connections of a remote CAPI server.
#include "capiserver/rcapi_connections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace capiserver {

namespace {

// The high byte of an rcapi frame length is at most 0x10; commands are text.
constexpr unsigned char kFirstTextByte = 0x20;
// A command connection that sends more than this without a line feed gets an error line instead of
// an answer.
constexpr std::size_t kMaxCommandLine = 4096;
// This is how many pending connections the kernel queues before acceptFrom takes them.
constexpr int kListenBacklog = 16;
// Error texts sent back on command connections start with this prefix.
constexpr const char* kErrorPrefix = "Fehler: ";

}  // namespace

// Port 0 lets the kernel choose, and getsockname then reads the port actually bound into
// boundPort. The listener is non-blocking, which lets acceptFrom stop once no connection waits.
int openListener(const std::string& address, std::uint16_t port, std::uint16_t& boundPort,
                 std::string& error) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    // inet_pton returns 1 only for a dotted IPv4 address, so host names are refused.
    if (::inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1) {
        error = "Adresse \"" + address + "\" ist keine IPv4-Adresse";
        return -1;
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int reuse = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    socklen_t length = sizeof socketAddress;
    if (listener < 0 ||
        ::bind(listener, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress) != 0 ||
        ::listen(listener, kListenBacklog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&socketAddress), &length) != 0) {
        error = "Port " + std::to_string(port) + " auf " + address +
                " kann nicht geöffnet werden: " + std::strerror(errno);
        // On failure the socket is closed and -1 is returned with the error text.
        if (listener >= 0) {
            ::close(listener);
        }
        return -1;
    }
    boundPort = ntohs(socketAddress.sin_port);
    return listener;
}

// Closes every socket still held. No connectionClosed events are sent from here.
RcapiConnections::~RcapiConnections() {
    for (auto& [id, connection] : items_) {
        ::close(connection.socket);
    }
}

// accept4 returns a negative value once no connection waits or on any error, which ends the loop
// either way. Ids count up from 1 through nextId_ and are not handed out twice.
std::vector<int> RcapiConnections::acceptFrom(int listener, const Admission& admits) {
    std::vector<int> accepted;
    while (true) {
        const int socket = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            return accepted;
        }
        if (admits && !admits(socket)) {
            ::close(socket);
            continue;
        }
        // Frames go out one write each; without this, small frames wait for each other.
        const int noDelay = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        items_[nextId_].socket = socket;
        accepted.push_back(nextId_++);
    }
}

// Reads until the socket would block or the connection dies, handing each chunk on as it arrives.
void RcapiConnections::receive(int id) {
    const auto found = items_.find(id);
    if (found == items_.end()) {
        return;
    }
    Connection& connection = found->second;
    char buffer[8192];
    while (!connection.dead) {
        const ssize_t received = ::recv(connection.socket, buffer, sizeof buffer, 0);
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        // Zero bytes means the peer closed, and other errors end the connection too. Nothing is
        // closed here: closeFinished does that.
        if (received <= 0) {
            connection.dead = true;
            return;
        }
        const std::string_view bytes(buffer, static_cast<std::size_t>(received));
        // Only the first chunk decides the kind, and only by its first byte: a frame's high length
        // byte is below 0x20, while a text command starts with a printable character.
        if (connection.kind == Connection::Kind::Unknown) {
            connection.kind = static_cast<unsigned char>(bytes[0]) >= kFirstTextByte
                                  ? Connection::Kind::Command
                                  : Connection::Kind::Rcapi;
        }
        if (connection.kind == Connection::Kind::Command) {
            receiveCommandBytes(connection, bytes);
        } else {
            receiveFrames(id, connection, bytes);
        }
    }
}

void RcapiConnections::receiveCommandBytes(Connection& connection, std::string_view bytes) {
    // After the first line, further bytes are ignored while the answer drains.
    if (connection.closeWhenWritten) {
        return;  // one command per connection
    }
    connection.commandLine.append(bytes);
    const auto end = connection.commandLine.find('\n');
    // Waits for more input while no line feed has come and at most 4096 bytes are held. A
    // 5000-byte chunk without a line feed gets the error text at once.
    if (end == std::string::npos && connection.commandLine.size() <= kMaxCommandLine) {
        return;
    }
    // The line passed on stops before the line feed, and bytes after it are never used.
    connection.output += end == std::string::npos
                             ? std::string(kErrorPrefix) + "Befehlszeile zu lang\n"
                             : events_.commandLine(connection.commandLine.substr(0, end));
    // Once the answer is fully written, finished() turns true and closeFinished closes the
    // connection.
    connection.closeWhenWritten = true;
    flush(connection);
}

void RcapiConnections::receiveFrames(int id, Connection& connection, std::string_view bytes) {
    connection.reader.append(bytes);
    std::string body;
    FrameReader::Status status;
    // One chunk may hold several frames or part of one. The loop takes every complete frame and
    // leaves the rest in the reader for the next chunk.
    while ((status = connection.reader.next(body)) != FrameReader::Status::Incomplete) {
        if (status == FrameReader::Status::Frame) {
            events_.frameReceived(id, body);
        } else if (status == FrameReader::Status::Oversized) {
            // An oversized frame costs only that frame; the connection stays open.
            events_.streamBroken(id, "Rahmen länger als 4096 Byte übersprungen");
        } else {
            // Nothing after an impossible length can be trusted: the connection is closed
            // instead of collecting whatever else the client sends.
            events_.streamBroken(id, "Rahmenlänge unmöglich, Verbindung wird geschlossen");
            connection.dead = true;
            return;
        }
    }
}

void RcapiConnections::sendFrame(int id, std::string body) {
    const auto found = items_.find(id);
    if (found == items_.end()) {
        return;
    }
    // The frame is queued before writing, so what the socket does not take now waits in output for
    // later flushes, keeping frames in order.
    found->second.output += encodeFrame(body);
    flush(found->second);
}

void RcapiConnections::flush(int id) {
    const auto found = items_.find(id);
    if (found != items_.end()) {
        flush(found->second);
    }
}

// Each frame usually goes out in one write.
void RcapiConnections::flush(Connection& connection) {
    // Writes until output is empty, the socket would block, or the write fails. MSG_NOSIGNAL turns
    // a closed peer into an error instead of SIGPIPE.
    while (!connection.output.empty() && !connection.dead) {
        const ssize_t written = ::send(connection.socket, connection.output.data(),
                                       connection.output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (written > 0) {
            connection.output.erase(0, static_cast<std::size_t>(written));
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        } else {
            // A zero-byte write or a hard error marks the connection dead, which the loop
            // condition then sees.
            connection.dead = true;
        }
    }
}

std::vector<int> RcapiConnections::closeFinished() {
    std::vector<int> closed;
    for (auto it = items_.begin(); it != items_.end();) {
        Connection& connection = it->second;
        if (!connection.finished()) {
            ++it;
            continue;
        }
        // Only rcapi connections are reported closed. Command connections, and connections that
        // never sent a byte, close without an event.
        if (connection.kind == Connection::Kind::Rcapi) {
            events_.connectionClosed(it->first);
        }
        ::close(connection.socket);
        closed.push_back(it->first);
        // map::erase returns the next iterator, so the loop stays valid while removing.
        it = items_.erase(it);
    }
    return closed;
}

bool RcapiConnections::isFinished(int id) const {
    const auto found = items_.find(id);
    return found != items_.end() && found->second.finished();
}

int RcapiConnections::socketOf(int id) const {
    const auto found = items_.find(id);
    // Returns -1 for an unknown id.
    return found == items_.end() ? -1 : found->second.socket;
}

bool RcapiConnections::wantsToWrite(int id) const {
    const auto found = items_.find(id);
    return found != items_.end() && !found->second.output.empty();
}

std::vector<int> RcapiConnections::ids() const {
    std::vector<int> result;
    for (const auto& [id, connection] : items_) {
        result.push_back(id);
    }
    return result;
}

}  // namespace capiserver
