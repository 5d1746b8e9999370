// "A window with this title exists", single instance, raise and close requests.
//
// Each program that the system finds by its window title listens on a Unix socket named
// after that title in $XDG_RUNTIME_DIR (else /tmp/telvanta-UID). A window exists while its
// socket answers. Requests are one line: "raise" or "close".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class WindowRequest { Raise, Close };

class WindowTitleSocket {
public:
    // Listens under `title`; nothing when another running program answers under it already
    // or the socket cannot be made. A socket file left by a program that died is replaced.
    static std::unique_ptr<WindowTitleSocket> listen(const std::string& title);

    WindowTitleSocket(const WindowTitleSocket&) = delete;
    WindowTitleSocket& operator=(const WindowTitleSocket&) = delete;
    ~WindowTitleSocket();

    const std::string& title() const { return title_; }
    // Readable when a request waits; for poll() or a socket notifier.
    int descriptor() const { return descriptor_; }
    // The requests that arrived, without blocking.
    std::vector<WindowRequest> takeRequests();

private:
    WindowTitleSocket(std::string title, std::string path, int descriptor);

    std::string title_;
    std::string path_;
    int descriptor_;
};

enum class InstanceStart { First, AnotherRaised, Failed };

struct InstanceClaim {
    InstanceStart start = InstanceStart::Failed;
    std::unique_ptr<WindowTitleSocket> socket;  // set for InstanceStart::First
};

// Single-instance start: listens under the title, or, when a program with that title runs
// already, asks it to raise its window.
InstanceClaim claimSingleInstance(const std::string& title);

// Does a window whose title begins with the prefix exist (without regard to case)?
bool windowExists(std::string_view titlePrefix);
// Sends a request to every window whose title begins with the prefix; true when one got it.
bool sendWindowRequest(std::string_view titlePrefix, WindowRequest request);

// Sends a request to every window whose title is wanted; true when one got it.
bool sendWindowRequestWhere(const std::function<bool(std::string_view title)>& wanted,
                            WindowRequest request);

// Where the title sockets lie.
std::string windowSocketDirectory();

}  // namespace platform
