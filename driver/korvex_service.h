// KorvexService: the daemon's Unix socket and its loop around the watchdog's ports.
//
//   client ──4-byte request──▶ socket ──▶ KorvexCore::readPort / writePort ──1 byte──▶ client
//   clock ──one second after the time-out was scheduled──▶ KorvexCore::timeoutElapsed
//
// Everything happens on the thread that calls serveOnce, one request or time-out at a
// time, as the driver's handlers run one at a time. The clock is injected, so a test moves
// the watchdog's seconds by itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/korvex_core.h"
#include "platform/clock.h"

namespace korvex {

class KorvexService {
public:
    // Listens on `path`, creating its directory when missing. The socket gets mode 0660 and,
    // when given, the group `group`: only root and that group's members (the voice server's
    // user) reach the ports. Nothing, with a German reason in `error`, when the socket
    // cannot be made or another daemon answers there already.
    static std::unique_ptr<KorvexService> listen(const std::string& path,
                                                 std::optional<gid_t> group, KorvexCore& core,
                                                 const platform::Clock& clock, std::string& error);
    KorvexService(const KorvexService&) = delete;
    KorvexService& operator=(const KorvexService&) = delete;
    // Closes the connections and removes the socket file.
    ~KorvexService();

    // Waits up to `longest` for requests and the next time-out, answers what arrived and
    // lets a due time-out elapse. False when `stopDescriptor` (unless -1) is readable.
    bool serveOnce(std::chrono::milliseconds longest, int stopDescriptor = -1);
    // Serves until `stopDescriptor` becomes readable.
    void serveUntil(int stopDescriptor);

private:
    struct Connection {
        int descriptor = -1;
        std::vector<unsigned char> received;
    };

    KorvexService(std::string path, ino_t socketNode, int listener, KorvexCore& core,
                  const platform::Clock& clock);

    int waitMilliseconds(std::chrono::milliseconds longest) const;
    void acceptConnection();
    // False when the connection ended or broke the protocol.
    bool serveConnection(Connection& connection);
    void advanceTime();

    std::string path_;
    ino_t socketNode_;
    int listener_;
    KorvexCore& core_;
    const platform::Clock& clock_;
    std::vector<Connection> connections_;
    std::optional<std::uint64_t> nextTimeoutMs_;  // tick count of the scheduled time-out
};

}  // namespace korvex
