// "A window with this title exists", single instance, raise and close requests.
//
// Each program that the system finds by its window title listens on a Unix socket named
// after that title in the socket directory (socket_directory.h). A window exists while its
// socket answers. Requests are one line: "raise" or "close". A directory that is not the
// user's own and closed to others is not used at all: nothing listens or is asked there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clock.h"

namespace platform {

enum class WindowRequest { Raise, Close };

class WindowTitleSocket {
public:
    // Listens under `title`; nothing when another running program answers under it already,
    // the socket directory is not safe or the socket cannot be made. A socket file left by a
    // program that died is replaced. The clock decides when a silent connection is dropped.
    static std::unique_ptr<WindowTitleSocket> listen(const std::string& title,
                                                     const Clock& clock = systemClock());

    WindowTitleSocket(const WindowTitleSocket&) = delete;
    WindowTitleSocket& operator=(const WindowTitleSocket&) = delete;
    ~WindowTitleSocket();

    const std::string& title() const { return title_; }
    // Readable when a connection or part of a request waits; for poll() or a socket notifier.
    int descriptor() const { return events_; }
    // The requests that are complete, without blocking. A request may arrive in pieces over
    // several calls; a connection that has not finished its request after a few seconds, or
    // the oldest one when too many wait, is closed.
    std::vector<WindowRequest> takeRequests();

private:
    struct Connection {
        int descriptor = -1;
        std::string received;        // the request so far
        std::uint64_t openedAt = 0;  // tick count when accepted
    };

    WindowTitleSocket(std::string title, std::string path, int listener, int events,
                      const Clock& clock);
    void acceptConnections();
    void closeConnection(std::size_t index);

    std::string title_;
    std::string path_;
    int listener_;
    int events_;  // epoll set of the listener and the open connections
    const Clock& clock_;
    std::vector<Connection> connections_;  // oldest first
};

enum class InstanceStart { First, AnotherRaised, UnsafeDirectory, Failed };

struct InstanceClaim {
    InstanceStart start = InstanceStart::Failed;
    std::unique_ptr<WindowTitleSocket> socket;  // set for InstanceStart::First
    std::string problem;                        // the German reason for UnsafeDirectory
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

}  // namespace platform
