// The socket, its connections and the time-out on the clock.
#include "korvex_service.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/descriptor_io.h"
#include "platform/port_protocol.h"

namespace korvex {
namespace {

constexpr std::uint64_t kTimeoutMs = 1000;
constexpr mode_t kSocketMode = 0660;
constexpr mode_t kDirectoryMode = 0755;
// Clients that may be connected at once; a further one closes the oldest, so that idle
// connections cannot keep the voice server's heartbeat out.
constexpr std::size_t kMostConnections = 16;
constexpr std::size_t kReceiveChunk = 64;

std::optional<sockaddr_un> socketAddress(const std::string& path) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool answers(const sockaddr_un& address) {
    const platform::Descriptor probe(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return probe.valid() &&
           connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<KorvexService> KorvexService::listen(const std::string& path,
                                                     std::optional<gid_t> group, KorvexCore& core,
                                                     const platform::Clock& clock,
                                                     std::string& error) {
    const std::optional<sockaddr_un> address = socketAddress(path);
    // The socket is made under a second name and then renamed, so that it never exists
    // with the wrong owner or mode.
    const std::string building = path + ".neu";
    const std::optional<sockaddr_un> buildingAddress = socketAddress(building);
    if (!address || !buildingAddress) {
        error = "Ungültiger Socket-Pfad: " + path;
        return nullptr;
    }
    if (answers(*address)) {
        error = "Unter " + path + " läuft bereits ein Watchdog-Dienst.";
        return nullptr;
    }
    const std::filesystem::path directory = std::filesystem::path(path).parent_path();
    if (!directory.empty() && mkdir(directory.c_str(), kDirectoryMode) != 0 && errno != EEXIST) {
        error = failure("Verzeichnis kann nicht angelegt werden:", directory);
        return nullptr;
    }
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    unlink(building.c_str());
    struct stat node {};
    if (listener < 0 ||
        bind(listener, reinterpret_cast<const sockaddr*>(&*buildingAddress),
             sizeof(*buildingAddress)) != 0 ||
        chmod(building.c_str(), kSocketMode) != 0 ||
        (group && chown(building.c_str(), static_cast<uid_t>(-1), *group) != 0) ||
        ::listen(listener, SOMAXCONN) != 0 || rename(building.c_str(), path.c_str()) != 0 ||
        stat(path.c_str(), &node) != 0) {
        error = failure("Socket kann nicht angelegt werden:", path);
        unlink(building.c_str());
        if (listener >= 0) {
            close(listener);
        }
        return nullptr;
    }
    return std::unique_ptr<KorvexService>(
        new KorvexService(path, node.st_ino, listener, core, clock));
}

KorvexService::KorvexService(std::string path, ino_t socketNode, int listener, KorvexCore& core,
                             const platform::Clock& clock)
    : path_(std::move(path)),
      socketNode_(socketNode),
      listener_(listener),
      core_(core),
      clock_(clock) {}

KorvexService::~KorvexService() {
    for (const Connection& connection : connections_) {
        close(connection.descriptor);
    }
    close(listener_);
    // A daemon started after this one may own the name by now.
    struct stat node {};
    if (stat(path_.c_str(), &node) == 0 && node.st_ino == socketNode_) {
        unlink(path_.c_str());
    }
}

int KorvexService::waitMilliseconds(std::chrono::milliseconds longest) const {
    std::int64_t wait = longest.count();
    if (nextTimeoutMs_) {
        const std::uint64_t now = clock_.tickCount();
        wait = std::min<std::int64_t>(
            wait, *nextTimeoutMs_ > now ? static_cast<std::int64_t>(*nextTimeoutMs_ - now) : 0);
    }
    return static_cast<int>(std::max<std::int64_t>(wait, 0));
}

bool KorvexService::serveOnce(std::chrono::milliseconds longest, int stopDescriptor) {
    std::vector<pollfd> watched{{listener_, POLLIN, 0}, {stopDescriptor, POLLIN, 0}};
    for (const Connection& connection : connections_) {
        watched.push_back({connection.descriptor, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), waitMilliseconds(longest)) > 0) {
        if ((watched[1].revents & POLLIN) != 0) {
            return false;
        }
        // Connections first: the ones accepted now are served on the next call.
        std::vector<Connection> open;
        for (std::size_t i = 0; i < connections_.size(); ++i) {
            if (watched[i + 2].revents == 0 || serveConnection(connections_[i])) {
                open.push_back(std::move(connections_[i]));
            } else {
                close(connections_[i].descriptor);
            }
        }
        connections_ = std::move(open);
        if ((watched[0].revents & POLLIN) != 0) {
            acceptConnection();
        }
    }
    advanceTime();
    return true;
}

void KorvexService::serveUntil(int stopDescriptor) {
    while (serveOnce(std::chrono::hours(1), stopDescriptor)) {
    }
}

void KorvexService::acceptConnection() {
    const int descriptor = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (descriptor < 0) {
        return;
    }
    if (connections_.size() >= kMostConnections) {
        close(connections_.front().descriptor);
        connections_.erase(connections_.begin());
    }
    connections_.push_back({descriptor, {}});
}

bool KorvexService::serveConnection(Connection& connection) {
    unsigned char chunk[kReceiveChunk];
    const ssize_t received = recv(connection.descriptor, chunk, sizeof(chunk), MSG_DONTWAIT);
    if (received < 0) {
        return errno == EAGAIN || errno == EINTR;
    }
    if (received == 0) {
        return false;
    }
    connection.received.insert(connection.received.end(), chunk, chunk + received);
    std::size_t used = 0;
    while (connection.received.size() - used >= platform::kPortRequestSize) {
        platform::PortRequestBytes bytes;
        std::copy_n(connection.received.begin() + static_cast<std::ptrdiff_t>(used), bytes.size(),
                    bytes.begin());
        used += bytes.size();
        const std::optional<platform::PortRequest> request = platform::decodePortRequest(bytes);
        if (!request) {
            return false;
        }
        unsigned char answer = request->value;
        if (request->access == platform::PortAccess::Read) {
            answer = core_.readPort(request->port);
        } else {
            core_.writePort(request->port, request->value);
        }
        if (send(connection.descriptor, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
            return false;
        }
    }
    connection.received.erase(connection.received.begin(),
                              connection.received.begin() + static_cast<std::ptrdiff_t>(used));
    return true;
}

void KorvexService::advanceTime() {
    const std::uint64_t now = clock_.tickCount();
    if (nextTimeoutMs_ && now >= *nextTimeoutMs_) {
        core_.timeoutElapsed();
        nextTimeoutMs_.reset();
    }
    // A late time-out is not made up for: the next one comes a second after it, as a
    // scheduled one-second time-out would.
    if (!core_.timeoutPending()) {
        nextTimeoutMs_.reset();
    } else if (!nextTimeoutMs_) {
        nextTimeoutMs_ = now + kTimeoutMs;
    }
}

}  // namespace korvex
