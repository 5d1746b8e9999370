// Calls the application places, answered by the network as the policies say.
#include "call_fixture.h"
#include "sim/control_commands.h"

namespace sim_test {
namespace {

struct PolicyCase {
    const char* name;
    const char* policy;
    bool answered;
    std::uint16_t reason;  // DISCONNECT_IND reason when not answered; 0 for ringing
};

class OutgoingCallTest : public CallFixture, public ::testing::WithParamInterface<PolicyCase> {
protected:
    std::unique_ptr<Received> dial(const std::string& number) {
        _cmsg connect = client_.message(CAPI_CONNECT, kRequest, 1, kController);
        connect.CIPValue = 1;
        const std::string called = capiStructure("\x80" + number);
        const std::string calling = capiStructure(std::string("\x00\x80", 2) + "4711");
        connect.CalledPartyNumber =
            reinterpret_cast<unsigned char*>(const_cast<char*>(called.data()));
        connect.CallingPartyNumber =
            reinterpret_cast<unsigned char*>(const_cast<char*>(calling.data()));
        connect.B1protocol = 1;
        connect.B2protocol = 1;
        return request(connect);
    }
};

TEST_P(OutgoingCallTest, NetworkAnswersAsThePolicySays) {
    listen();
    ASSERT_EQ(server()
                  .run([](sim::Exchange& exchange) {
                      return sim::runControlCommand(
                          exchange, std::string("answer-policy 030999 ") + GetParam().policy);
                  })
                  .rfind("OK", 0),
              0u);

    auto confirmation = dial("030999");
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->cmsg.Info, 0);
    EXPECT_EQ(confirmation->number(), 1);  // the request's message number comes back
    const std::uint32_t plci = confirmation->cmsg.adr.adrPLCI;

    if (GetParam().answered) {
        auto dateTime = client_.expect(CAPI_INFO, kIndication);
        ASSERT_NE(dateTime, nullptr);
        client_.respond(*dateTime);
        auto active = client_.expect(CAPI_CONNECT_ACTIVE, kIndication);
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->cmsg.adr.adrPLCI, plci);
        client_.respond(*active);
        auto b3 = request(client_.message(CAPI_CONNECT_B3, kRequest, 0, plci));
        ASSERT_NE(b3, nullptr);
        EXPECT_EQ(b3->cmsg.Info, 0);
        EXPECT_EQ(b3->cmsg.adr.adrNCCI & 0xFFFF, plci);
        auto b3Active = client_.expect(CAPI_CONNECT_B3_ACTIVE, kIndication);
        ASSERT_NE(b3Active, nullptr);
        client_.respond(*b3Active);
    } else if (GetParam().reason != 0) {
        auto cleared = client_.expect(CAPI_DISCONNECT, kIndication);
        ASSERT_NE(cleared, nullptr);
        EXPECT_EQ(cleared->cmsg.Reason, GetParam().reason);
        client_.respond(*cleared);
    } else {
        EXPECT_EQ(client_.next(std::chrono::milliseconds(300)), nullptr);  // still ringing
    }
    EXPECT_EQ(server().run([](sim::Exchange& exchange) { return exchange.dialledNumbers(); }),
              std::vector<std::string>{"030999"});
    EXPECT_EQ(violationCount(), 0u);
}

constexpr PolicyCase kPolicyCases[] = {
    {"AnswerAtOnce", "answer", true, 0},
    {"AnswerAfterDelay", "answer 0.2", true, 0},
    {"RingWithoutAnswer", "ring", false, 0},
    {"Busy", "busy", false, 0x34BB},
    {"UnreachableWithCause", "unreachable 3481", false, 0x3481},
    {"Reject", "reject", false, 0x3495},
};

INSTANTIATE_TEST_SUITE_P(Policies, OutgoingCallTest, ::testing::ValuesIn(kPolicyCases),
                         [](const auto& row) { return std::string(row.param.name); });

class OutgoingCallLimitTest : public OutgoingCallTest {};

TEST_F(OutgoingCallLimitTest, B3ConnectionsBeyondTheRegisteredNumberAreRefused) {
    listen();
    std::vector<std::uint32_t> plcis;
    for (const char* number : {"1", "2"}) {  // a second call, as for a consultation call
        auto placed = dial(number);
        ASSERT_NE(placed, nullptr);
        ASSERT_EQ(placed->cmsg.Info, 0);
        plcis.push_back(placed->cmsg.adr.adrPLCI);
        client_.respond(*client_.expect(CAPI_INFO, kIndication));
        auto active = client_.expect(CAPI_CONNECT_ACTIVE, kIndication);
        ASSERT_NE(active, nullptr);
        client_.respond(*active);
    }
    auto first = request(client_.message(CAPI_CONNECT_B3, kRequest, 0, plcis[0]));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->cmsg.Info, 0);
    auto firstActive = client_.expect(CAPI_CONNECT_B3_ACTIVE, kIndication);
    ASSERT_NE(firstActive, nullptr);
    auto second = request(client_.message(CAPI_CONNECT_B3, kRequest, 0, plcis[1]));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->cmsg.Info, sim::info::kOutOfNcci);  // one logical connection registered
    EXPECT_EQ(violationCount(), 1u);
}

}  // namespace
}  // namespace sim_test
