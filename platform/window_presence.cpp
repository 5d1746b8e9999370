// Title sockets in the runtime directory, one connection per request.
#include "window_presence.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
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

namespace platform {
namespace {

constexpr std::string_view kSocketPrefix = "tvwin-";
constexpr std::string_view kSocketSuffix = ".sock";
constexpr int kRequestReadTimeoutMs = 200;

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

std::string socketPath(std::string_view title) {
    return windowSocketDirectory() + std::string(kSocketPrefix) + encodeTitle(title) +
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
    const std::string directory = windowSocketDirectory();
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

std::optional<WindowRequest> readRequest(int connection) {
    pollfd waiting{connection, POLLIN, 0};
    if (poll(&waiting, 1, kRequestReadTimeoutMs) <= 0) {
        return std::nullopt;
    }
    char buffer[16] = {};
    const ssize_t count = recv(connection, buffer, sizeof buffer - 1, 0);
    if (count <= 0) {
        return std::nullopt;
    }
    const std::string_view line(buffer, static_cast<std::size_t>(count));
    if (line.starts_with("raise")) {
        return WindowRequest::Raise;
    }
    if (line.starts_with("close")) {
        return WindowRequest::Close;
    }
    return std::nullopt;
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

std::string windowSocketDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && isAbsolutePath(runtime)) {
        return withTrailingSeparator(runtime);
    }
    const std::string directory = "/tmp/telvanta-" + std::to_string(getuid());
    mkdir(directory.c_str(), 0700);
    return directory + "/";
}

WindowTitleSocket::WindowTitleSocket(std::string title, std::string path, int descriptor)
    : title_(std::move(title)), path_(std::move(path)), descriptor_(descriptor) {}

WindowTitleSocket::~WindowTitleSocket() {
    close(descriptor_);
    unlink(path_.c_str());
}

std::unique_ptr<WindowTitleSocket> WindowTitleSocket::listen(const std::string& title) {
    const std::string path = socketPath(title);
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address) {
        return nullptr;
    }
    const ClaimLock lock(path);
    if (answers(path)) {
        return nullptr;
    }
    unlink(path.c_str());
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        return nullptr;
    }
    if (bind(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        ::listen(descriptor, 16) != 0) {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<WindowTitleSocket>(new WindowTitleSocket(title, path, descriptor));
}

std::vector<WindowRequest> WindowTitleSocket::takeRequests() {
    std::vector<WindowRequest> requests;
    for (;;) {
        const int connection = accept4(descriptor_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            return requests;
        }
        if (const std::optional<WindowRequest> request = readRequest(connection)) {
            requests.push_back(*request);
        }
        close(connection);
    }
}

InstanceClaim claimSingleInstance(const std::string& title) {
    InstanceClaim claim;
    claim.socket = WindowTitleSocket::listen(title);
    if (claim.socket) {
        claim.start = InstanceStart::First;
    } else if (sendRequest(socketPath(title), WindowRequest::Raise)) {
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
