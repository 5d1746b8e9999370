// Title sockets in the socket directory, one connection per request.
//
// The listener and every accepted connection sit in one epoll set, whose descriptor the
// program watches: a request is read as far as it has arrived and completed on a later
// call, so a client that connects and says nothing never holds up the program.
#include "window_presence.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>

#include "case_fold.h"
#include "directories.h"
#include "socket_directory.h"

namespace platform {
namespace {

constexpr std::string_view kSocketPrefix = "tvwin-";
constexpr std::string_view kSocketSuffix = ".sock";
// A request is one short line; more without a line end is not a request.
constexpr std::size_t kLongestRequest = 64;
// A connection must bring its request within this time (a sender writes it at once).
constexpr std::uint64_t kRequestTimeLimitMs = 3000;
// Connections waiting for their request at once; beyond this the oldest is closed.
constexpr std::size_t kMostWaitingConnections = 16;

bool isPlainCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
}

std::string encodeTitle(std::string_view title) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : title) {
        if (isPlainCharacter(c)) {
            encoded += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::optional<std::string> decodeTitle(std::string_view encoded) {
    std::string title;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            title += encoded[i];
            continue;
        }
        if (i + 2 >= encoded.size()) {
            return std::nullopt;
        }
        const std::string hex(encoded.substr(i + 1, 2));
        char* end = nullptr;
        const long value = std::strtol(hex.c_str(), &end, 16);
        if (end != hex.c_str() + 2) {
            return std::nullopt;
        }
        title += static_cast<char>(value);
        i += 2;
    }
    return title;
}

// The socket path of a title; nothing when the socket directory is not safe.
std::optional<std::string> socketPath(std::string_view title) {
    const SocketDirectory directory = windowSocketDirectory();
    if (!directory.problem.empty()) {
        return std::nullopt;
    }
    return directory.path + std::string(kSocketPrefix) + encodeTitle(title) +
           std::string(kSocketSuffix);
}

std::optional<sockaddr_un> socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    path.copy(address.sun_path, path.size());
    return address;
}

// A connected client socket, or -1 when nobody answers at the path.
int connectTo(const std::string& path) {
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address) {
        return -1;
    }
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) {
        return -1;
    }
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

bool answers(const std::string& path) {
    const int descriptor = connectTo(path);
    if (descriptor < 0) {
        return false;
    }
    close(descriptor);
    return true;
}

bool sendRequest(const std::string& path, WindowRequest request) {
    const int descriptor = connectTo(path);
    if (descriptor < 0) {
        return false;
    }
    const std::string_view line = request == WindowRequest::Raise ? "raise\n" : "close\n";
    const bool sent = send(descriptor, line.data(), line.size(), MSG_NOSIGNAL) ==
                      static_cast<ssize_t>(line.size());
    close(descriptor);
    return sent;
}

// Socket paths of the windows whose titles are wanted.
std::vector<std::string> socketsWithTitle(const std::function<bool(std::string_view)>& wanted) {
    std::vector<std::string> paths;
    const SocketDirectory socketDirectory = windowSocketDirectory();
    if (!socketDirectory.problem.empty()) {
        return paths;
    }
    const std::string& directory = socketDirectory.path;
    DIR* handle = opendir(directory.c_str());
    if (handle == nullptr) {
        return paths;
    }
    while (const dirent* entry = readdir(handle)) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(kSocketPrefix) || !name.ends_with(kSocketSuffix)) {
            continue;
        }
        name.remove_prefix(kSocketPrefix.size());
        name.remove_suffix(kSocketSuffix.size());
        const std::optional<std::string> title = decodeTitle(name);
        if (title && wanted(*title)) {
            paths.push_back(directory + entry->d_name);
        }
    }
    closedir(handle);
    return paths;
}

std::vector<std::string> socketsWithTitlePrefix(std::string_view titlePrefix) {
    return socketsWithTitle([titlePrefix](std::string_view title) {
        return startsWithIgnoringCase(title, titlePrefix);
    });
}

std::optional<WindowRequest> parseRequest(std::string_view line) {
    if (line.starts_with("raise")) {
        return WindowRequest::Raise;
    }
    if (line.starts_with("close")) {
        return WindowRequest::Close;
    }
    return std::nullopt;
}

enum class Reading { Waiting, Finished };

// Reads what has arrived on a connection. Finished when the request line is complete, the
// client has closed or the connection failed; `received` then holds the line.
Reading readAvailable(int connection, std::string& received) {
    char buffer[kLongestRequest];
    for (;;) {
        const ssize_t count = recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return Reading::Waiting;
        }
        if (count <= 0) {
            return Reading::Finished;
        }
        received.append(buffer, static_cast<std::size_t>(count));
        const std::size_t end = received.find('\n');
        if (end != std::string::npos) {
            received.resize(end);
            return Reading::Finished;
        }
        if (received.size() > kLongestRequest) {
            received.clear();
            return Reading::Finished;
        }
    }
}

// Serialises claims of one title, so two programs started at once cannot both listen.
class ClaimLock {
public:
    explicit ClaimLock(const std::string& socket)
        : descriptor_(open((socket + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (descriptor_ >= 0) {
            while (flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ClaimLock(const ClaimLock&) = delete;
    ClaimLock& operator=(const ClaimLock&) = delete;
    ~ClaimLock() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }

private:
    int descriptor_;
};

}  // namespace

WindowTitleSocket::WindowTitleSocket(std::string title, std::string path, int listener, int events,
                                     const Clock& clock)
    : title_(std::move(title)),
      path_(std::move(path)),
      listener_(listener),
      events_(events),
      clock_(clock) {}

WindowTitleSocket::~WindowTitleSocket() {
    for (const Connection& connection : connections_) {
        close(connection.descriptor);
    }
    close(events_);
    close(listener_);
    unlink(path_.c_str());
}

std::unique_ptr<WindowTitleSocket> WindowTitleSocket::listen(const std::string& title,
                                                             const Clock& clock) {
    const std::optional<std::string> path = socketPath(title);
    if (!path) {
        return nullptr;
    }
    const std::optional<sockaddr_un> address = socketAddress(*path);
    if (!address) {
        return nullptr;
    }
    const ClaimLock lock(*path);
    if (answers(*path)) {
        return nullptr;
    }
    unlink(path->c_str());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0) {
        return nullptr;
    }
    const int events = epoll_create1(EPOLL_CLOEXEC);
    epoll_event watched{};
    watched.events = EPOLLIN;
    watched.data.fd = listener;
    if (events < 0 ||
        bind(listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(listener, 16) != 0 || epoll_ctl(events, EPOLL_CTL_ADD, listener, &watched) != 0) {
        if (events >= 0) {
            close(events);
        }
        close(listener);
        return nullptr;
    }
    return std::unique_ptr<WindowTitleSocket>(
        new WindowTitleSocket(title, *path, listener, events, clock));
}

void WindowTitleSocket::acceptConnections() {
    for (;;) {
        const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            return;
        }
        epoll_event watched{};
        watched.events = EPOLLIN;
        watched.data.fd = connection;
        if (epoll_ctl(events_, EPOLL_CTL_ADD, connection, &watched) != 0) {
            close(connection);
            continue;
        }
        if (connections_.size() >= kMostWaitingConnections) {
            closeConnection(0);
        }
        connections_.push_back({connection, {}, clock_.tickCount()});
    }
}

void WindowTitleSocket::closeConnection(std::size_t index) {
    // Closing the descriptor also takes it out of the epoll set.
    close(connections_[index].descriptor);
    connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<WindowRequest> WindowTitleSocket::takeRequests() {
    acceptConnections();
    std::vector<WindowRequest> requests;
    const std::uint64_t now = clock_.tickCount();
    for (std::size_t index = 0; index < connections_.size();) {
        Connection& connection = connections_[index];
        if (readAvailable(connection.descriptor, connection.received) == Reading::Finished) {
            if (const std::optional<WindowRequest> request = parseRequest(connection.received)) {
                requests.push_back(*request);
            }
            closeConnection(index);
        } else if (now - connection.openedAt >= kRequestTimeLimitMs) {
            closeConnection(index);
        } else {
            ++index;
        }
    }
    return requests;
}

InstanceClaim claimSingleInstance(const std::string& title) {
    InstanceClaim claim;
    const SocketDirectory directory = windowSocketDirectory();
    if (!directory.problem.empty()) {
        claim.start = InstanceStart::UnsafeDirectory;
        claim.problem = directory.problem;
        return claim;
    }
    claim.socket = WindowTitleSocket::listen(title);
    if (claim.socket) {
        claim.start = InstanceStart::First;
    } else if (const std::optional<std::string> path = socketPath(title);
               path && sendRequest(*path, WindowRequest::Raise)) {
        claim.start = InstanceStart::AnotherRaised;
    }
    return claim;
}

bool windowExists(std::string_view titlePrefix) {
    for (const std::string& path : socketsWithTitlePrefix(titlePrefix)) {
        if (answers(path)) {
            return true;
        }
    }
    return false;
}

bool sendWindowRequest(std::string_view titlePrefix, WindowRequest request) {
    return sendWindowRequestWhere(
        [titlePrefix](std::string_view title) {
            return startsWithIgnoringCase(title, titlePrefix);
        },
        request);
}

bool sendWindowRequestWhere(const std::function<bool(std::string_view title)>& wanted,
                            WindowRequest request) {
    bool delivered = false;
    for (const std::string& path : socketsWithTitle(wanted)) {
        delivered = sendRequest(path, request) || delivered;
    }
    return delivered;
}

}  // namespace platform
