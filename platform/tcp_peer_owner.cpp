// Finding the owner of a local TCP connection's other end in the kernel's socket tables.
#include "platform/tcp_peer_owner.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/socket_address.h"

namespace platform {

namespace {

// tcpPeerOwner tries these tables in this order and stops at the first match. Both parse into the
// same 16-byte form, so a line from either table compares against the same endpoints.
constexpr const char* kSocketTables[] = {"/proc/net/tcp", "/proc/net/tcp6"};
// Columns of a table line: "sl: local remote st tx:rx tr:when retrnsmt uid timeout inode".
constexpr std::size_t kLocalColumn = 1;
constexpr std::size_t kRemoteColumn = 2;
constexpr std::size_t kUidColumn = 7;
constexpr std::size_t kInodeColumn = 9;
// A colon after 8 hex digits means an IPv4 address. A colon after 32 means an IPv6 address made of
// four 8-digit words. The port always has 4 digits.
constexpr std::size_t kIpv4HexDigits = 8;
constexpr std::size_t kIpv6HexDigits = 32;
constexpr std::size_t kPortHexDigits = 4;

// Returns true only when the whole text is a number in `base` that fits in Number. An empty text,
// trailing characters such as "12x", or a value too large for the type all fail, so a port above
// FFFF is rejected rather than cut short.
template <typename Number>
bool parseWhole(std::string_view text, int base, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Splits on runs of spaces and tabs, so leading padding and repeated blanks produce no empty
// columns. A blank line yields no columns.
std::vector<std::string_view> columnsOf(std::string_view line) {
    std::vector<std::string_view> columns;
    std::size_t start = line.find_first_not_of(" \t");
    while (start != std::string_view::npos) {
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        columns.push_back(line.substr(start, end - start));
        start = line.find_first_not_of(" \t", end);
    }
    return columns;
}

// "0100007F:0A66": the kernel prints each 32-bit word of the address as the number its
// bytes make in this machine's order, and the port as a plain number.
std::optional<TcpEndpoint> parseEndpoint(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || text.size() - colon - 1 != kPortHexDigits ||
        (colon != kIpv4HexDigits && colon != kIpv6HexDigits)) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 16> bytes{};
    // Each 8-digit word is parsed as one number, and its bytes are copied out in this machine's
    // order, which undoes the kernel's printing. On a little-endian machine "0100007F" is the
    // value 0x0100007F, stored as bytes 7F 00 00 01. There is one word for IPv4 and four for IPv6.
    for (std::size_t word = 0; word * kIpv4HexDigits < colon; ++word) {
        std::uint32_t value = 0;
        if (!parseWhole(text.substr(word * kIpv4HexDigits, kIpv4HexDigits), 16, value)) {
            return std::nullopt;
        }
        std::memcpy(bytes.data() + word * 4, &value, 4);
    }
    TcpEndpoint endpoint;
    // A 4-byte address goes through ipv4Mapped, the same call endpointOf uses for a sockaddr_in,
    // so both sides compare in one form.
    endpoint.address = colon == kIpv4HexDigits ? ipv4Mapped(bytes.data()) : bytes;
    // The port is a plain hex number with no byte swap, so "0A66" gives 2662.
    if (!parseWhole(text.substr(colon + 1), 16, endpoint.port)) {
        return std::nullopt;
    }
    return endpoint;
}

// Builds the same form from a socket address. The port comes out of network order through ntohs,
// and an IPv6 address is copied as it is. Any other family gives none.
std::optional<TcpEndpoint> endpointOf(const sockaddr_storage& socketAddress) {
    TcpEndpoint endpoint;
    if (socketAddress.ss_family == AF_INET) {
        const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(socketAddress);
        endpoint.address = ipv4Mapped(&ipv4.sin_addr);
        endpoint.port = ntohs(ipv4.sin_port);
        return endpoint;
    }
    if (socketAddress.ss_family == AF_INET6) {
        const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(socketAddress);
        std::memcpy(endpoint.address.data(), &ipv6.sin6_addr, endpoint.address.size());
        endpoint.port = ntohs(ipv6.sin6_port);
        return endpoint;
    }
    return std::nullopt;
}

std::string contentOf(const char* path) {
    std::ifstream file(path);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace

// Walks the table line by line; a last line without a newline is still read. The first line whose
// two endpoints match gives the owner, provided its inode and uid both parse, the inode is not 0
// and the uid is not (uid_t)-1. A matching line that fails those checks is passed over and the
// search goes on.
std::optional<uid_t> ownerInTcpTable(std::string_view table, const TcpEndpoint& local,
                                     const TcpEndpoint& remote) {
    std::size_t start = 0;
    while (start < table.size()) {
        const std::size_t end = std::min(table.find('\n', start), table.size());
        const std::vector<std::string_view> columns = columnsOf(table.substr(start, end - start));
        start = end + 1;
        if (columns.size() <= kInodeColumn || parseEndpoint(columns[kLocalColumn]) != local ||
            parseEndpoint(columns[kRemoteColumn]) != remote) {
            continue;
        }
        unsigned long inode = 0;
        uid_t owner = 0;
        if (parseWhole(columns[kInodeColumn], 10, inode) && inode != 0 &&
            parseWhole(columns[kUidColumn], 10, owner) && owner != static_cast<uid_t>(-1)) {
            return owner;
        }
    }
    return std::nullopt;
}

std::optional<uid_t> tcpPeerOwner(int socket) {
    sockaddr_storage ours{};
    sockaddr_storage theirs{};
    socklen_t oursLength = sizeof ours;
    socklen_t theirsLength = sizeof theirs;
    // Both calls must succeed. A socket with no peer, such as one that is not connected, gives
    // none here.
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&ours), &oursLength) != 0 ||
        ::getpeername(socket, reinterpret_cast<sockaddr*>(&theirs), &theirsLength) != 0) {
        return std::nullopt;
    }
    const std::optional<TcpEndpoint> ourEnd = endpointOf(ours);
    const std::optional<TcpEndpoint> theirEnd = endpointOf(theirs);
    if (!ourEnd || !theirEnd) {
        return std::nullopt;
    }
    // Seen from the connecting socket, its local end is our peer and its remote end is us.
    for (const char* path : kSocketTables) {
        // Each table is read afresh on every call, so the answer reflects the sockets of that
        // moment. A table that cannot be read yields an empty string and matches nothing.
        if (const auto owner = ownerInTcpTable(contentOf(path), *theirEnd, *ourEnd)) {
            return owner;
        }
    }
    return std::nullopt;
}

}  // namespace platform
