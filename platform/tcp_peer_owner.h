// The user who owns the other end of a TCP connection made on this computer.
//
// A TCP connection carries no credentials the way a Unix socket does (SO_PEERCRED), even
// over the loopback. The kernel's socket tables /proc/net/tcp and /proc/net/tcp6 name the
// owner of every socket: the connecting socket is the line whose local address and port
// are the peer's and whose remote address and port are ours. The tables show the network
// namespace of the reading process, so a connection from another namespace or another
// computer has no line there.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// One end of a TCP connection. IPv4 addresses are kept in their IPv6 form ::ffff:a.b.c.d,
// which is also how a dual-stack socket connected to an IPv4 address shows them.
struct TcpEndpoint {
    std::array<std::uint8_t, 16> address{};
    std::uint16_t port = 0;

    bool operator==(const TcpEndpoint&) const = default;
};

// The owner (uid column) of the socket in a table of the format of /proc/net/tcp or
// /proc/net/tcp6 whose local end is `local` and remote end `remote`. None when no line
// matches, or when the matching socket no longer belongs to a process (inode 0: closed by
// its process, or in TIME_WAIT, where the kernel shows uid 0). Malformed lines are skipped.
std::optional<uid_t> ownerInTcpTable(std::string_view table, const TcpEndpoint& local,
                                     const TcpEndpoint& remote);

// The owner of the socket at the other end of the connected TCP socket `socket`: found in
// the kernel's tables when that end lies on this computer. None for a connection from
// elsewhere, one whose other end is already closed, or a socket that is not a connected
// TCP socket.
std::optional<uid_t> tcpPeerOwner(int socket);

}  // namespace platform
