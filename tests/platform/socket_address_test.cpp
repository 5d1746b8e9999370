// IPv4 in its IPv6 form and socket addresses as text.
#include "platform/socket_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <cstring>
#include <string>

#include "tests/support/case_name.h"

namespace platform {
namespace {

struct Case {
    const char* name;
    const char* address;  // as inet_pton reads it
    std::uint16_t port;
    const char* addressText;
    const char* endpointText;
    bool ipv4Mapped;  // the IPv6 form of an IPv4 address
};

const Case kCases[] = {
    {"ipv4", "192.0.2.7", 5060, "192.0.2.7", "192.0.2.7:5060", true},
    {"ipv4_loopback", "127.0.0.1", 2662, "127.0.0.1", "127.0.0.1:2662", true},
    {"ipv6", "2001:db8::7", 5060, "2001:db8::7", "[2001:db8::7]:5060", false},
    {"ipv6_mapped", "::ffff:192.0.2.7", 1, "::ffff:192.0.2.7", "[::ffff:192.0.2.7]:1", true},
    {"ipv6_compatible_not_mapped", "::192.0.2.7", 1, "::192.0.2.7", "[::192.0.2.7]:1", false},
    {"ipv6_marker_elsewhere", "ffff::c000:207", 1, "ffff::c000:207", "[ffff::c000:207]:1", false},
};

class SocketAddressTest : public ::testing::TestWithParam<Case> {};

TEST_P(SocketAddressTest, TextAndIpv6Form) {
    const Case& c = GetParam();
    sockaddr_storage storage{};
    Ipv6Bytes ipv6{};
    if (in_addr ipv4{}; ::inet_pton(AF_INET, c.address, &ipv4) == 1) {
        auto& socket = reinterpret_cast<sockaddr_in&>(storage);
        socket.sin_family = AF_INET;
        socket.sin_addr = ipv4;
        socket.sin_port = htons(c.port);
        ipv6 = ipv4Mapped(&ipv4);
    } else {
        auto& socket = reinterpret_cast<sockaddr_in6&>(storage);
        socket.sin6_family = AF_INET6;
        ASSERT_EQ(::inet_pton(AF_INET6, c.address, &socket.sin6_addr), 1);
        socket.sin6_port = htons(c.port);
        std::memcpy(ipv6.data(), &socket.sin6_addr, ipv6.size());
    }
    const auto& address = reinterpret_cast<const sockaddr&>(storage);
    EXPECT_EQ(addressText(address), c.addressText);
    EXPECT_EQ(endpointText(address), c.endpointText);
    EXPECT_EQ(isIpv4Mapped(ipv6), c.ipv4Mapped);
}

INSTANTIATE_TEST_SUITE_P(Addresses, SocketAddressTest, ::testing::ValuesIn(kCases),
                         testing_support::caseName<Case>);

TEST(SocketAddressIpv4MappedTest, Ipv4TakesTheLastFourBytesAfterTheMarker) {
    const std::uint8_t ipv4[] = {192, 0, 2, 7};
    const Ipv6Bytes expected{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 192, 0, 2, 7};
    EXPECT_EQ(ipv4Mapped(ipv4), expected);
}

TEST(SocketAddressTextTest, OtherFamiliesHaveNoText) {
    sockaddr address{};
    address.sa_family = AF_UNIX;
    EXPECT_EQ(addressText(address), "");
    EXPECT_EQ(endpointText(address), "");
}

}  // namespace
}  // namespace platform
