// Malformed messages and messages out of state: answered with the standard's info code
// and recorded as protocol violations; nothing breaks the exchange.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "call_fixture.h"

namespace sim_test {
namespace {

struct ViolationCase {
    const char* name;
    std::vector<unsigned char> message;  // raw CAPI message; ApplID is filled in
    bool confirmed;                      // whether a confirmation must come back
    std::uint16_t info;
};

// Message header with length, command and subcommand; the rest follows.
std::vector<unsigned char> raw(std::uint8_t command, std::vector<unsigned char> parameters) {
    std::vector<unsigned char> bytes{0, 0, 0, 0, command, 0x80, 0, 0};
    bytes.insert(bytes.end(), parameters.begin(), parameters.end());
    bytes[0] = static_cast<unsigned char>(bytes.size());
    return bytes;
}

class ProtocolViolationTest : public CallFixture,
                              public ::testing::WithParamInterface<ViolationCase> {};

TEST_P(ProtocolViolationTest, IsAnsweredWithTheInfoCodeAndRecorded) {
    std::vector<unsigned char> message = GetParam().message;
    message[2] = static_cast<unsigned char>(client_.applId());
    message[3] = static_cast<unsigned char>(client_.applId() >> 8);
    ASSERT_EQ(client_.putRaw(message), 0u);
    if (GetParam().confirmed) {
        auto confirmation = client_.next();
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(confirmation->command(), message[4]);
        EXPECT_EQ(confirmation->subcommand(), kConfirmation);
        EXPECT_EQ(confirmation->cmsg.Info, GetParam().info);
    } else {
        EXPECT_EQ(client_.next(std::chrono::milliseconds(200)), nullptr);
    }
    ASSERT_TRUE(
        eventually([](const sim::Exchange& exchange) { return !exchange.violations().empty(); }));
    EXPECT_EQ(
        server().run([](sim::Exchange& exchange) { return exchange.violations().front().info; }),
        GetParam().confirmed ? GetParam().info : 0);
}

const ViolationCase kViolationCases[] = {
    {"ListenOnUnknownController",
     raw(CAPI_LISTEN, {5, 0, 0, 0, 2, 0, 0, 0, 0xFF, 3, 0, 0, 0, 0, 0, 0, 0, 0}), true, 0x2002},
    {"ConnectB3ForUnknownPlci", raw(CAPI_CONNECT_B3, {1, 3, 0, 0, 0}), true, 0x2002},
    {"DisconnectForUnknownPlci", raw(CAPI_DISCONNECT, {1, 3, 0, 0, 0}), true, 0x2002},
    {"AlertWithoutItsStructure", raw(CAPI_ALERT, {1, 1, 0, 0}), true, 0x2007},
    {"ConnectWithUnknownCip", raw(CAPI_CONNECT, {1, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
     true, 0x3009},
    {"ConnectWithB3Protocol4", raw(CAPI_CONNECT, {1, 0, 0, 0, 1, 0, 2, 0x80, '1', 0, 0, 0, 9,
                                                  1, 0, 1, 0, 4, 0, 0, 0,    0,   0, 0, 0, 0}),
     true, 0x3003},
    {"FacilityWithBrokenServiceParameter", raw(CAPI_FACILITY, {1, 0, 0, 0, 3, 0, 1, 0}), true,
     0x2007},
    {"ConnectB3ActiveResponseWithoutB3", raw(CAPI_CONNECT_B3_ACTIVE, {1, 0, 1, 0}), false, 0},
    {"UnknownCommand", raw(0x7E, {1, 0, 0, 0}), false, 0},
};

INSTANTIATE_TEST_SUITE_P(Violations, ProtocolViolationTest, ::testing::ValuesIn(kViolationCases),
                         [](const auto& row) { return std::string(row.param.name); });

class FlowControlViolationTest : public CallFixture {
protected:
    std::uint32_t connectedCall() {
        listen();
        placeCall("0301234567", "4711");
        auto offer = client_.expect(CAPI_CONNECT, kIndication);
        return offer == nullptr ? 0 : acceptAndConnect(*offer);
    }
};

TEST_F(FlowControlViolationTest, BlockLongerThanRegisteredIsRefused) {
    const std::uint32_t ncci = connectedCall();
    ASSERT_NE(ncci, 0u);
    ASSERT_EQ(client_.putData(ncci, std::string(2100, 'x'), 9), 0u);
    auto confirmation = client_.expect(CAPI_DATA_B3, kConfirmation);
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->cmsg.Info, sim::info::kDataLengthNotSupported);
    EXPECT_EQ(confirmation->cmsg.DataHandle, 9);
    EXPECT_EQ(violationCount(), 1u);
}

// A raw TCP client that speaks the frame layer itself, for input libcapi20 never produces.
class RawConnection {
public:
    explicit RawConnection(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    bool connected() const { return connected_; }
    void send(const std::string& bytes) {
        ASSERT_EQ(::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Waits up to three seconds for the exchange to close the connection.
    bool closedByExchange() {
        pollfd waiting{socket_, POLLIN, 0};
        char byte = 0;
        if (::poll(&waiting, 1, 3000) != 1) {
            return false;
        }
        const ssize_t received = ::recv(socket_, &byte, 1, MSG_DONTWAIT);
        return received == 0 || (received < 0 && errno == ECONNRESET);
    }

private:
    int socket_;
    bool connected_ = false;
};

class RawStreamTest : public ExchangeFixture {};

TEST_F(RawStreamTest, GarbageOnOtherConnectionsLeavesTheExchangeWorking) {
    startExchange();
    {
        RawConnection beforeRegister(server().port());
        ASSERT_TRUE(beforeRegister.connected());
        beforeRegister.send(
            std::string("\x00\x0E\x0C\x00\x01\x00\x05\x80\x00\x00\x01\x00\x00\x00", 14));
        RawConnection impossibleLength(server().port());
        impossibleLength.send(std::string("\x00\x03\x01\x02\x03", 5));
        RawConnection oversized(server().port());
        oversized.send(std::string("\x11\x00", 2) + std::string(0x1100 - 2, 'z'));
        std::mt19937 random(5);
        for (int i = 0; i < 20; ++i) {
            RawConnection noise(server().port());
            std::string bytes(200, '\0');
            for (char& byte : bytes) {
                byte = static_cast<char>(random() % 16);  // below text, so read as frames
            }
            noise.send(bytes);
        }
    }
    EXPECT_TRUE(eventually(
        [](const sim::Exchange& exchange) { return exchange.violations().size() >= 3; }));
    const auto violations =
        server().run([](sim::Exchange& exchange) { return exchange.violations(); });
    EXPECT_EQ(violations[0].description, "CAPI-Nachricht vor REGISTER");

    CapiClient client;
    ASSERT_EQ(client.registerApplication(), 0u);
    _cmsg listen = client.message(CAPI_LISTEN, kRequest, 0, kController);
    ASSERT_EQ(client.put(listen), 0u);
    EXPECT_NE(client.expect(CAPI_LISTEN, kConfirmation), nullptr);
}

TEST_F(RawStreamTest, ImpossibleLengthClosesTheConnection) {
    startExchange();
    RawConnection broken(server().port());
    ASSERT_TRUE(broken.connected());
    broken.send(std::string("\x00\x03\x01\x02\x03", 5) + std::string(1000, '\x01'));
    EXPECT_TRUE(broken.closedByExchange());
    const auto violations =
        server().run([](sim::Exchange& exchange) { return exchange.violations(); });
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].description, "Rahmenlänge unmöglich, Verbindung wird geschlossen");
}

}  // namespace
}  // namespace sim_test
