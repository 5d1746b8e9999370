// The TCP side of a remote CAPI server, independent of the loop that drives it.
//
// libcapi20's rcapi module opens one control connection and one connection per
// application. Each accepted connection is classified by its first byte: an rcapi frame
// starts with the high byte of its length (0x00 … 0x10), a text command with a printable
// letter. Frames go to the owner one body at a time; a text connection carries one
// command line, gets the owner's answer and is closed. The server never closes an rcapi
// connection itself: libcapi20 busy-loops or dies of SIGPIPE on a closed one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "capiserver/frame_reader.h"

namespace capiserver {

// Where a server's frames go: the body of one frame for one connection.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual void sendFrame(int connection, std::string body) = 0;
};

// What the owner of the connections hears.
class ConnectionEvents {
public:
    virtual ~ConnectionEvents() = default;
    virtual void frameReceived(int connection, std::string_view body) = 0;
    // The stream lost a frame (oversized) or its framing (then the connection is closed).
    virtual void streamBroken(int connection, std::string_view what) = 0;
    // The answer to a text command line, ending with a line feed.
    virtual std::string commandLine(std::string_view line) = 0;
    // An rcapi connection is gone.
    virtual void connectionClosed(int connection) = 0;
};

// Opens a listening TCP socket on 127.0.0.1:port, or on the given IPv4 address (0 picks
// a free port); -1 and a German error text when it cannot be opened.
int openListener(const std::string& address, std::uint16_t port, std::uint16_t& boundPort,
                 std::string& error);

class RcapiConnections final : public FrameSink {
public:
    explicit RcapiConnections(ConnectionEvents& events) : events_(events) {}
    ~RcapiConnections() override;
    RcapiConnections(const RcapiConnections&) = delete;
    RcapiConnections& operator=(const RcapiConnections&) = delete;

    // Whether an accepted socket may become a connection.
    using Admission = std::function<bool(int socket)>;

    // Accepts every waiting connection of the listener; the ids of the new ones. A socket
    // that `admits` (when given) refuses is closed at once, before a byte is read or sent.
    std::vector<int> acceptFrom(int listener, const Admission& admits = {});
    // Reads what the connection's socket has and hands it on.
    void receive(int id);
    // Writes what the socket takes now.
    void flush(int id);
    void sendFrame(int id, std::string body) override;
    // Whether the connection died or answered its command: closeFinished closes it.
    bool isFinished(int id) const;
    // Closes the finished connections; their ids.
    std::vector<int> closeFinished();

    int socketOf(int id) const;
    bool wantsToWrite(int id) const;
    std::vector<int> ids() const;

private:
    struct Connection {
        enum class Kind { Unknown, Rcapi, Command };
        int socket = -1;
        Kind kind = Kind::Unknown;
        FrameReader reader;
        std::string output;
        std::string commandLine;
        bool closeWhenWritten = false;
        bool dead = false;

        bool finished() const { return dead || (closeWhenWritten && output.empty()); }
    };

    void receiveCommandBytes(Connection& connection, std::string_view bytes);
    void receiveFrames(int id, Connection& connection, std::string_view bytes);
    static void flush(Connection& connection);

    ConnectionEvents& events_;
    std::map<int, Connection> items_;
    int nextId_ = 1;
};

}  // namespace capiserver
