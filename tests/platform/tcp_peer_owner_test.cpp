// The owner of a local TCP connection's other end: lines of the kernel's socket tables, and
// real loopback connections of this user and (when the test runs as root) of another.
#include "platform/tcp_peer_owner.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <string>

#include "tests/support/case_name.h"

namespace platform {
namespace {

// The forked child drops to this value as both its group and its user id, so the connection it
// opens must be reported with this owner.
constexpr uid_t kNobody = 65534;

TcpEndpoint ipv4(const char* address, std::uint16_t port) {
    in_addr bytes{};
    ::inet_pton(AF_INET, address, &bytes);
    TcpEndpoint endpoint;
    endpoint.address[10] = 0xff;
    endpoint.address[11] = 0xff;
    std::memcpy(endpoint.address.data() + 12, &bytes, 4);
    endpoint.port = port;
    return endpoint;
}

// inet_pton writes the sixteen address bytes in network order directly into the endpoint.
TcpEndpoint ipv6(const char* address, std::uint16_t port) {
    TcpEndpoint endpoint;
    ::inet_pton(AF_INET6, address, endpoint.address.data());
    endpoint.port = port;
    return endpoint;
}

// The kernel's header line and a listener, then the line under test.
std::string tableWith(const std::string& line) {
    // The header line must be skipped by the parser. The fixed listener row at slot 0 has the
    // server's end as its local address and 00000000:0000 as its remote one, so a lookup that
    // matched on a single end would wrongly find it.
    return "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
           "timeout inode\n"
           "   0: 0100007F:0A66 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000  "
           "      0 4711 1 0000000000000000 100 0 0 10 0\n" +
           line + "\n";
}

// 127.0.0.1:40000 connected to 127.0.0.1:2662, as /proc/net/tcp prints it on this machine.
constexpr const char* kClientEnd = "0100007F:9C40";
// Port 0x9C40 is 9*4096 + 12*256 + 4*16 = 40000 and 0x0A66 is 2662. The address reads backwards
// because the kernel prints it as a little-endian 32-bit number, which is why the table tests skip
// on other hosts.
constexpr const char* kServerEnd = "0100007F:0A66";

// Fields follow the kernel's column order, with 01 as the state. Only the two ends, the uid and
// the inode vary between cases, so each case changes exactly the field it names.
std::string line(const std::string& local, const std::string& remote, const std::string& uid,
                 const std::string& inode) {
    return "   1: " + local + " " + remote + " 01 00000000:00000000 00:00000000 00000000  " + uid +
           "        0 " + inode + " 1 0000000000000000 20 4 30 10 -1";
}

// name labels the instantiated test through caseName. owner is the expected result, std::nullopt
// when the line must not yield an owner.
struct TableCase {
    const char* name;
    std::string line;
    std::optional<uid_t> owner;
};

class OwnerInTcpTable : public testing::TestWithParam<TableCase> {};

// The first endpoint is matched against the local column and the second against the remote one.
// That is why the same line with its ends swapped yields nothing.
TEST_P(OwnerInTcpTable, FindsTheOwnerOfTheConnectingSocketOnly) {
    if constexpr (std::endian::native != std::endian::little) {
        GTEST_SKIP() << "the table lines are written in little-endian order";
    }
    const TableCase& row = GetParam();
    EXPECT_EQ(
        ownerInTcpTable(tableWith(row.line), ipv4("127.0.0.1", 40000), ipv4("127.0.0.1", 2662)),
        row.owner);
}

// The rows cover matching lines, lines that differ in just one end, sockets the kernel no longer
// attributes, and malformed fields. Each malformed field must give std::nullopt rather than a
// partial parse. "4294967295" is the value of (uid_t)-1 on a 32-bit uid_t.
const TableCase kTableCases[] = {
    {"ConnectingSocket", line(kClientEnd, kServerEnd, "1000", "90210"), 1000},
    {"RootIsAnOwnerToo", line(kClientEnd, kServerEnd, "0", "90210"), 0},
    {"LowerCaseDigits", line("0100007f:9c40", "0100007f:0a66", "1001", "5"), 1001},
    // The server's own accepted socket has the ends the other way round.
    {"AcceptedSocketIsNotThePeer", line(kServerEnd, kClientEnd, "1000", "90210"), std::nullopt},
    {"OtherPort", line("0100007F:9C41", kServerEnd, "1000", "90210"), std::nullopt},
    {"OtherAddress", line("0200007F:9C40", kServerEnd, "1000", "90210"), std::nullopt},
    // Closed by its process or in TIME_WAIT: the kernel no longer knows its owner.
    {"NoInode", line(kClientEnd, kServerEnd, "0", "0"), std::nullopt},
    {"UidMinusOne", line(kClientEnd, kServerEnd, "-1", "90210"), std::nullopt},
    {"UidOutOfRange", line(kClientEnd, kServerEnd, "4294967295", "90210"), std::nullopt},
    {"UidNotANumber", line(kClientEnd, kServerEnd, "10x0", "90210"), std::nullopt},
    {"InodeNotANumber", line(kClientEnd, kServerEnd, "1000", "abc"), std::nullopt},
    {"ShortAddress", line("100007F:9C40", kServerEnd, "1000", "90210"), std::nullopt},
    {"ShortPort", line("0100007F:C40", kServerEnd, "1000", "90210"), std::nullopt},
    {"AddressNotHex", line("0100007G:9C40", kServerEnd, "1000", "90210"), std::nullopt},
    {"Truncated", "   1: 0100007F:9C40 0100007F:0A66 01 00000000:00000000 00:00000000 00000000",
     std::nullopt},
    {"Empty", "", std::nullopt},
    {"Garbage", std::string("\x01\xff::: \t\t:", 10), std::nullopt},
    // A dual-stack socket connected to an IPv4 address, as /proc/net/tcp6 shows it.
    {"Ipv4MappedInTheIpv6Table",
     line("0000000000000000FFFF00000100007F:9C40", "0000000000000000FFFF00000100007F:0A66", "1002",
          "77"),
     1002},
};

INSTANTIATE_TEST_SUITE_P(Lines, OwnerInTcpTable, testing::ValuesIn(kTableCases),
                         testing_support::caseName<TableCase>);

// ::1 is printed as four little-endian 32-bit words, so its final byte 1 appears as 01000000 in
// the last group. The second lookup checks that an IPv4 endpoint never matches a row that holds a
// genuine IPv6 address.
TEST(OwnerInTcpTableIpv6, FindsAnIpv6Connection) {
    if constexpr (std::endian::native != std::endian::little) {
        GTEST_SKIP() << "the table lines are written in little-endian order";
    }
    const std::string table = tableWith(line("00000000000000000000000001000000:9C40",
                                             "00000000000000000000000001000000:0A66", "1003", "8"));
    EXPECT_EQ(ownerInTcpTable(table, ipv6("::1", 40000), ipv6("::1", 2662)), 1003U);
    EXPECT_EQ(ownerInTcpTable(table, ipv4("127.0.0.1", 40000), ipv4("127.0.0.1", 2662)),
              std::nullopt);
}

// A listener on 127.0.0.1 and a free port.
class LoopbackConnection : public testing::Test {
protected:
    // sin_port is still zero from value-initialisation, so bind picks a free port. getsockname
    // then writes the chosen port back into address_, which connectClient and the dual-stack test
    // connect to.
    void SetUp() override {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(listener_, 0);
        address_.sin_family = AF_INET;
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address_;
        ASSERT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address_), sizeof address_), 0);
        ASSERT_EQ(::listen(listener_, 4), 0);
        ASSERT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&address_), &length), 0);
    }
    void TearDown() override { ::close(listener_); }

    // Returns -1 on any failure. A failed socket() also ends there, because connect on -1 fails.
    int connectClient() const {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(client, reinterpret_cast<const sockaddr*>(&address_), sizeof address_) != 0) {
            ::close(client);
            return -1;
        }
        return client;
    }

    // The next connection, or -1 when none comes within five seconds.
    int accepted() const {
        // Polling before accept4 means a connection that never arrives fails the test after the
        // timeout instead of blocking accept forever.
        pollfd waiting{listener_, POLLIN, 0};
        constexpr int kWaitMilliseconds = 5000;
        if (::poll(&waiting, 1, kWaitMilliseconds) != 1) {
            return -1;
        }
        return ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }

    int listener_ = -1;
    sockaddr_in address_{};
};

// Both ends belong to this process, so the lookup from either side must give the effective uid.
TEST_F(LoopbackConnection, TheOwnerOfOwnConnectionIsThisUser) {
    const int client = connectClient();
    ASSERT_GE(client, 0);
    const int server = accepted();
    ASSERT_GE(server, 0);
    EXPECT_EQ(tcpPeerOwner(server), ::geteuid());
    EXPECT_EQ(tcpPeerOwner(client), ::geteuid());  // the accepted socket is ours too
    ::close(client);
    ::close(server);
}

TEST_F(LoopbackConnection, ADualStackClientIsFoundInTheIpv6Table) {
    const int client = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) {
        GTEST_SKIP() << "no IPv6 on this computer";
    }
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    mapped.sin6_port = address_.sin_port;
    ::inet_pton(AF_INET6, "::ffff:127.0.0.1", &mapped.sin6_addr);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&mapped), sizeof mapped), 0);
    const int server = accepted();
    ASSERT_GE(server, 0);
    EXPECT_EQ(tcpPeerOwner(server), ::geteuid());
    ::close(client);
    ::close(server);
}

// The lookup runs immediately after close, with no waiting, and must already report no owner.
TEST_F(LoopbackConnection, AClosedPeerHasNoOwner) {
    const int client = connectClient();
    ASSERT_GE(client, 0);
    const int server = accepted();
    ASSERT_GE(server, 0);
    ::close(client);
    EXPECT_EQ(tcpPeerOwner(server), std::nullopt);
    ::close(server);
}

// Three inputs must give std::nullopt: an invalid descriptor, a descriptor that is not a socket,
// and a TCP socket with no peer.
TEST(TcpPeerOwner, NoOwnerForWhatIsNoConnectedSocket) {
    EXPECT_EQ(tcpPeerOwner(-1), std::nullopt);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    EXPECT_EQ(tcpPeerOwner(pipeEnds[0]), std::nullopt);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    const int unconnected = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(tcpPeerOwner(unconnected), std::nullopt);
    ::close(unconnected);
}

// The connection of a child that became the user nobody is nobody's.
TEST_F(LoopbackConnection, TheOwnerOfAnotherUsersConnectionIsThatUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can connect as another user";
    }
    // The child blocks reading this pipe until the parent closes the write end, at which point
    // read returns end of file. The child first closes its own copy of the write end, otherwise
    // that read would never end.
    int holdOpen[2];
    ASSERT_EQ(::pipe(holdOpen), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(holdOpen[1]);
        // The group changes before the user, because after setuid the process no longer has the
        // right to change its group. Exit status 2 marks a failed switch.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        // The child uses the fixture's listener address, which it inherits through fork.
        const int client = connectClient();
        char ignored = 0;
        // Keeps the connection open until the parent closes its end of the pipe.
        [[maybe_unused]] const ssize_t read = ::read(holdOpen[0], &ignored, 1);
        ::_exit(client >= 0 ? 0 : 1);
    }
    ::close(holdOpen[0]);
    // If the child failed before connecting, accepted() times out and returns -1, so the assertion
    // stops the test.
    const int server = accepted();
    ASSERT_GE(server, 0);
    // The lookup happens while the child still holds its connection open.
    EXPECT_EQ(tcpPeerOwner(server), kNobody);
    ::close(holdOpen[1]);
    // The exit status is 0 only when the child's connect succeeded, so a failure there is reported
    // even if the owner check passed.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(server);
}

}  // namespace
}  // namespace platform
