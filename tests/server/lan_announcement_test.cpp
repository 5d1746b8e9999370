// The engine tells the LAN of its start and of every call: its datagrams caught by a
// workstation's listener on the loopback interface.
#include <gtest/gtest.h>

#include "tests/server/engine_fixture.h"
#include "tests/support/udp_listener.h"

namespace {

using testing_support::EngineFixture;

class LanAnnouncement : public EngineFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(workstation_.valid());
        setenv("TELVANTA_NETBIOS_TARGET", workstation_.address().c_str(), 1);
        EngineFixture::SetUp();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        unsetenv("TELVANTA_NETBIOS_TARGET");
    }

    // The text of the next datagram, while the main loop runs.
    std::string nextText() {
        std::optional<std::vector<std::uint8_t>> datagram;
        if (!eventually([&] {
                datagram = workstation_.receiveWaiting();
                return datagram.has_value();
            })) {
            return "(nothing)";
        }
        return testing_support::datagramUserData(*datagram);
    }

    testing_support::UdpListener workstation_;
};

// The fake clock's computer has run for an hour: the start is a restart. This computer shows
// only calls to 99, yet the LAN hears of the call to 4711.
TEST_F(LanAnnouncement, RestartAndACallOnTheSimulatedLine) {
    installation_.write("win.ini", "[Telvanta]\r\nNetBios=pc1\r\nShowMSN=99\r\n");
    start();
    EXPECT_EQ(nextText(), "sAPC1:Neustart des Telvanta-Servers ok");
    placeIncomingCall("0301234567", "4711");
    EXPECT_EQ(nextText(), "sAPC1:4711: Anruf von 0301234567");
}

}  // namespace
