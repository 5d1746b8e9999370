// Which source addresses the gateway's peer lists hold.
#include "sipgw/peer_networks.h"

#include <gtest/gtest.h>

namespace sipgw {
namespace {

TEST(PeerNetworksTest, SourceAddressesAgainstNetworks) {
    const struct {
        const char* network;
        const char* source;
        bool holds;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.2", false},
        {"192.0.2.0/24", "192.0.2.200", true},
        {"192.0.2.0/24", "192.0.3.1", false},
        {"10.0.0.0/9", "10.127.255.255", true},
        {"10.0.0.0/9", "10.128.0.0", false},
        {"0.0.0.0/0", "203.0.113.5", true},
        {"192.0.2.7", "::ffff:192.0.2.7", true},  // IPv4 written as IPv6
        {"::ffff:192.0.2.7", "192.0.2.7", true},
        {"2001:db8::/32", "2001:db8:1::5", true},
        {"2001:db8::/32", "2001:db9::5", false},
        {"::1", "::1", true},
        {"0.0.0.0/0", "::1", false},  // an IPv4 network holds no IPv6 address
        {"127.0.0.1", "localhost", false},
        {"127.0.0.1", "", false},
    };
    for (const auto& row : cases) {
        const std::optional<PeerNetwork> network = parsePeerNetwork(row.network);
        // A network that fails to parse stops the test instead of testing an empty optional.
        ASSERT_TRUE(network.has_value()) << row.network;
        EXPECT_EQ(anyNetworkHolds({*network}, row.source), row.holds)
            << row.network << " " << row.source;
    }
}

TEST(PeerNetworksTest, ListsRefuseWhatIsNoAddress) {
    std::vector<PeerNetwork> networks;
    std::string bad;
    // Entries are trimmed and empty ones skipped, which leaves two networks.
    ASSERT_TRUE(parsePeerNetworks(" 192.0.2.1 ,, 2001:db8::/48 ", networks, bad));
    EXPECT_EQ(networks.size(), 2U);
    ASSERT_TRUE(parsePeerNetworks("", networks, bad));
    // The list is replaced, not appended to: after the two entries above, an empty input leaves it
    // empty.
    EXPECT_TRUE(networks.empty());
    for (const char* list :
         {"192.0.2.1, sip.example.de", "192.0.2.1/", "192.0.2.1/-1", "192.0.2.1/33",
          "2001:db8::/129", "192.0.2.1/24x", "256.0.0.1", "192.0.2.1 192.0.2.2"}) {
        // Only the false result and the text naming the bad entry are checked. What `networks`
        // holds after a refusal is left open.
        EXPECT_FALSE(parsePeerNetworks(list, networks, bad)) << list;
        EXPECT_FALSE(bad.empty()) << list;
    }
}

}  // namespace
}  // namespace sipgw
