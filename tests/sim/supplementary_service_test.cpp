// Supplementary services: the caller is held, a consultation call is made on the freed
// B channel, and the network joins the two (ECT, 3PTY) or refuses as configured.
#include "call_fixture.h"

namespace sim_test {
namespace {

std::string word(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string dword(std::uint32_t value) {
    return word(static_cast<std::uint16_t>(value & 0xFFFF)) +
           word(static_cast<std::uint16_t>(value >> 16));
}

struct ServiceCase {
    const char* name;
    std::uint16_t function;  // 6 ECT, 7 3PTY begin
    std::uint16_t configuredReason;
    bool addressedToHeldCall =
        false;  // implicit transfer: request and parameter name the held call
};

// Helpers for selector-3 facilities. One logical connection is registered, as the voice
// server does: the held call and the consultation call never have B3 at the same time.
class ServiceFixture : public CallFixture {
protected:
    // FACILITY_REQ with selector 3; returns the confirmation.
    std::unique_ptr<Received> service(std::uint32_t address, std::uint16_t function,
                                      const std::string& inner) {
        parameter_ = capiStructure(word(function) + capiStructure(inner));
        _cmsg request = client_.message(CAPI_FACILITY, kRequest, 0, address);
        request.FacilitySelector = 3;
        request.FacilityRequestParameter = reinterpret_cast<unsigned char*>(parameter_.data());
        return this->request(request);
    }

    // The reason of a supplementary-service FACILITY_IND for the function.
    std::uint16_t serviceReason(std::uint16_t function) {
        auto indication = client_.expect(CAPI_FACILITY, kIndication);
        EXPECT_NE(indication, nullptr);
        if (indication == nullptr) {
            return 0xFFFF;
        }
        client_.respond(*indication);
        const std::string content = Received::content(indication->cmsg.FacilityIndicationParameter);
        EXPECT_EQ(content.substr(0, 3), word(function) + '\x02');
        return content.size() >= 5
                   ? static_cast<std::uint16_t>(static_cast<unsigned char>(content[3]) |
                                                (static_cast<unsigned char>(content[4]) << 8))
                   : 0xFFFF;
    }

    std::string parameter_;
};

class SupplementaryServiceTest : public ServiceFixture,
                                 public ::testing::WithParamInterface<ServiceCase> {
protected:
    void configure(sim::ExchangeConfig& config) override {
        config.transferReason = GetParam().configuredReason;
        config.conferenceReason = GetParam().configuredReason;
    }
};

TEST_P(SupplementaryServiceTest, HoldConsultAndJoin) {
    listen();
    auto supported = service(kController, 0, {});
    ASSERT_NE(supported, nullptr);
    EXPECT_EQ(Received::content(supported->cmsg.FacilityConfirmationParameter),
              word(0) + '\x06' + word(0) + dword(0x0F));

    const int caller = placeCall("0301234567", "4711");
    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    const std::uint32_t heldPlci = offer->cmsg.adr.adrPLCI;
    ASSERT_NE(acceptAndConnect(*offer), 0u);

    auto hold = service(heldPlci, 2, {});
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->cmsg.Info, 0);
    EXPECT_EQ(serviceReason(2), 0);
    auto b3Cleared = client_.expect(CAPI_DISCONNECT_B3, kIndication);
    ASSERT_NE(b3Cleared, nullptr);
    client_.respond(*b3Cleared);

    _cmsg connect = client_.message(CAPI_CONNECT, kRequest, 0, kController);
    connect.CIPValue = 1;
    const std::string called = capiStructure(
        "\x80"
        "030999");
    connect.CalledPartyNumber = reinterpret_cast<unsigned char*>(const_cast<char*>(called.data()));
    connect.B1protocol = 1;
    connect.B2protocol = 1;
    auto placed = request(connect);
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->cmsg.Info, 0);
    const std::uint32_t consultationPlci = placed->cmsg.adr.adrPLCI;
    client_.respond(*client_.expect(CAPI_INFO, kIndication));
    auto active = client_.expect(CAPI_CONNECT_ACTIVE, kIndication);
    ASSERT_NE(active, nullptr);
    client_.respond(*active);

    const std::uint32_t address = GetParam().addressedToHeldCall ? heldPlci : consultationPlci;
    auto join = service(address, GetParam().function, dword(heldPlci));
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->cmsg.Info, 0);
    EXPECT_EQ(serviceReason(GetParam().function), GetParam().configuredReason);

    const bool joined = GetParam().configuredReason == 0;
    if (joined && GetParam().function == 6) {
        for (int i = 0; i < 2; ++i) {
            auto cleared = client_.expect(CAPI_DISCONNECT, kIndication);
            ASSERT_NE(cleared, nullptr);
            client_.respond(*cleared);
        }
    }
    EXPECT_EQ(client_.next(std::chrono::milliseconds(200)), nullptr);
    const sim::NetworkCall record = callCopy(caller);
    EXPECT_EQ(record.joinedWith != 0, joined);
    EXPECT_EQ(violationCount(), 0u);
}

constexpr ServiceCase kServiceCases[] = {
    {"ExplicitCallTransfer", 6, 0},
    {"ExplicitCallTransferRefused", 6, 0x34B2},
    {"ImplicitCallTransfer", 6, 0, true},
    {"ThreePartyConference", 7, 0},
    {"ThreePartyConferenceRefused", 7, 0x34B1},
};

INSTANTIATE_TEST_SUITE_P(Services, SupplementaryServiceTest, ::testing::ValuesIn(kServiceCases),
                         [](const auto& row) { return std::string(row.param.name); });

class HoldTest : public ServiceFixture, public ::testing::WithParamInterface<ServiceCase> {
protected:
    void configure(sim::ExchangeConfig& config) override {
        config.holdReason = GetParam().configuredReason;
    }
};

TEST_P(HoldTest, HeldCallIsRetrievedOrHoldIsRefused) {
    listen();
    const int caller = placeCall("0301234567", "4711");
    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    const std::uint32_t plci = offer->cmsg.adr.adrPLCI;
    ASSERT_NE(acceptAndConnect(*offer), 0u);

    ASSERT_NE(service(plci, 2, {}), nullptr);
    const std::uint16_t refusal = GetParam().configuredReason;
    EXPECT_EQ(serviceReason(2), refusal);
    if (refusal != 0) {
        EXPECT_EQ(client_.next(std::chrono::milliseconds(200)), nullptr);  // B3 stays up
        EXPECT_EQ(callCopy(caller).state, sim::CallState::Active);
        return;
    }
    auto b3Cleared = client_.expect(CAPI_DISCONNECT_B3, kIndication);
    ASSERT_NE(b3Cleared, nullptr);
    client_.respond(*b3Cleared);
    EXPECT_TRUE(eventually([caller](const sim::Exchange& exchange) {
        return exchange.call(caller)->state == sim::CallState::Held;
    }));

    auto retrieve = service(plci, 3, {});
    ASSERT_NE(retrieve, nullptr);
    EXPECT_EQ(serviceReason(3), 0);
    auto b3 = request(client_.message(CAPI_CONNECT_B3, kRequest, 0, plci));
    ASSERT_NE(b3, nullptr);
    EXPECT_EQ(b3->cmsg.Info, 0);
    EXPECT_NE(client_.expect(CAPI_CONNECT_B3_ACTIVE, kIndication), nullptr);
    EXPECT_EQ(violationCount(), 0u);
}

TEST_F(ServiceFixture, SuspendParksTheCallUnderItsIdentity) {
    listen();
    const int caller = placeCall("0301234567", "4711");
    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    const std::uint32_t plci = offer->cmsg.adr.adrPLCI;
    ASSERT_NE(acceptAndConnect(*offer), 0u);

    auto suspend = service(plci, 4, capiStructure("42"));
    ASSERT_NE(suspend, nullptr);
    EXPECT_EQ(suspend->cmsg.Info, 0);
    EXPECT_EQ(serviceReason(4), 0);
    auto b3Cleared = client_.expect(CAPI_DISCONNECT_B3, kIndication);
    ASSERT_NE(b3Cleared, nullptr);
    client_.respond(*b3Cleared);
    auto cleared = client_.expect(CAPI_DISCONNECT, kIndication);
    ASSERT_NE(cleared, nullptr);
    client_.respond(*cleared);
    EXPECT_TRUE(eventually([caller](const sim::Exchange& exchange) {
        return exchange.call(caller)->state == sim::CallState::Cleared;
    }));
    EXPECT_EQ(callCopy(caller).parkedAs, "42");
    EXPECT_EQ(violationCount(), 0u);
}

constexpr ServiceCase kHoldCases[] = {
    {"HoldAndRetrieve", 2, 0},
    {"HoldRefused", 2, 0x34B2},
};

INSTANTIATE_TEST_SUITE_P(Hold, HoldTest, ::testing::ValuesIn(kHoldCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sim_test
