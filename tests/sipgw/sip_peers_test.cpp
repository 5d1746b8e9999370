// Who may call in over SIP: requests outside a dialog only from the provider's servers and
// the trusted peers, the caller's asserted identity only from them, short numbers as internal
// extensions only from the peers named for it, and no peer holding the line with calls it
// never completes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "capiserver/capi_codes.h"
#include "gateway_fixture.h"
#include "tests/sim/capi_client.h"

namespace sipgw_test {
namespace {

using namespace std::chrono_literals;
using sim_test::CapiClient;
using sim_test::Received;

using capiserver::subcommand::kConfirmation;
using capiserver::subcommand::kIndication;
using capiserver::subcommand::kRequest;
using capiserver::subcommand::kResponse;

constexpr const char* kStranger = "127.0.0.2";        // the registrar is 127.0.0.1
constexpr std::uint16_t kTimerExpiryReason = 0x34E6;  // cause 102, recovery on timer expiry

class SipPeersTest : public testing::Test {
protected:
    // A gateway with `extraLines` in its settings and a CAPI application listening for calls.
    void startGateway(const std::string& extraLines, int channels = 2) {
        gateway_ = std::make_unique<GatewayFixture>(0, 0600, extraLines, "127.0.0.1", channels);
        ASSERT_TRUE(gateway_->start()) << gateway_->output();
        gateway_->directory.write("home/.capi20rc", "REMOTE rcapi 127.0.0.1 " +
                                                        std::to_string(gateway_->capiPort) + "\n");
        ::setenv("HOME", gateway_->directory.file("home").c_str(), 1);
        client_ = std::make_unique<CapiClient>();
        ASSERT_EQ(client_->registerApplication(), 0U);
        _cmsg listen = client_->message(CAPI_LISTEN, kRequest, 0, 1);
        listen.CIPmask = 0x1FFF03FF;
        ASSERT_EQ(client_->put(listen), 0U);
        auto confirmation = client_->expect(CAPI_LISTEN, kConfirmation);
        ASSERT_NE(confirmation, nullptr);
    }

    // Runs a scenario from `address` as caller `caller` asserting `asserted`; its exit status.
    int call(const std::string& scenario, const std::string& address, const std::string& caller,
             const std::string& asserted, const std::string& logName = "sipp") {
        return gateway_->runSipp(
            scenario, freeUdpPort(),
            {"-i", address, "-key", "caller", caller, "-key", "asserted", asserted,
             "-default_behaviors", "none", "127.0.0.1:" + std::to_string(gateway_->sipPort)},
            15s, logName);
    }

    // A caller in the background that sends its INVITE and never acknowledges the answer.
    void callWithoutAck(const std::string& address) {
        const std::string logName = "silent" + std::to_string(backgrounds_.size());
        backgrounds_.emplace_back(
            [this, address, logName] { call("caller_never_acks.xml", address, "", "", logName); });
    }

    // The application answers an offered call (CONNECT_RESP).
    void accept(const Received& offer) {
        _cmsg response =
            client_->message(CAPI_CONNECT, kResponse, offer.number(), offer.cmsg.adr.adrPLCI);
        response.B1protocol = 1;
        response.B2protocol = 1;
        client_->put(response);
    }

    // The calling party number of the next CONNECT_IND, which the application then refuses
    // (480 to the caller); nullopt when no call is offered.
    std::optional<std::string> offeredCallerRefused() {
        auto offer = client_->expect(CAPI_CONNECT, kIndication, 5s);
        if (offer == nullptr) {
            return std::nullopt;
        }
        _cmsg refuse =
            client_->message(CAPI_CONNECT, kResponse, offer->number(), offer->cmsg.adr.adrPLCI);
        refuse.Reject = 1;
        client_->put(refuse);
        return Received::content(offer->cmsg.CallingPartyNumber);
    }

    // Whether the application has been sent nothing so far. The gateway answers a LISTEN_REQ
    // after everything it sent before on the same connection, so its confirmation comes
    // first exactly when nothing else is waiting.
    bool nothingReachedTheApplication() {
        _cmsg listen = client_->message(CAPI_LISTEN, kRequest, 0, 1);
        listen.CIPmask = 0x1FFF03FF;
        if (client_->put(listen) != 0) {
            return false;
        }
        const auto first = client_->next(5s);
        return first != nullptr && first->command() == CAPI_LISTEN &&
               first->subcommand() == kConfirmation;
    }

    void TearDown() override {
        for (std::thread& background : backgrounds_) {
            background.join();
        }
    }

    std::unique_ptr<GatewayFixture> gateway_;
    std::unique_ptr<CapiClient> client_;
    std::vector<std::thread> backgrounds_;
};

TEST_F(SipPeersTest, StrangerIsRefusedAndWhatItAssertsReachesNoApplication) {
    startGateway("");
    EXPECT_EQ(call("caller_claims.xml", kStranger, "0301234567", "12"), 0)
        << gateway_->sippErrors();
    EXPECT_NE(gateway_->sippMessages().find("SIP/2.0 403"), std::string::npos);
    EXPECT_NE(gateway_->output().find(std::string("INVITE von ") + kStranger + " abgewiesen: 403"),
              std::string::npos)
        << gateway_->output();
    EXPECT_TRUE(nothingReachedTheApplication()) << "a stranger's call reached the application";
}

TEST_F(SipPeersTest, TrustedPeerIsTakenWithTheIdentityItAsserts) {
    startGateway(std::string("[Peers]\nTrustedPeers=192.0.2.0/24, ") + kStranger + "\n");
    std::thread caller(
        [this] { EXPECT_EQ(call("caller_claims.xml", kStranger, "0301234567", "0309999"), 0); });
    const std::optional<std::string> calling = offeredCallerRefused();
    caller.join();
    ASSERT_TRUE(calling.has_value()) << gateway_->output() << gateway_->sippErrors();
    EXPECT_EQ(*calling,
              "\x21\x80"
              "309999");
}

// A caller with a number of two digits would be identified as the user at that extension:
// only the peers InternalCallers names bring such callers.
TEST_F(SipPeersTest, ShortCallerNumberIsAnExtensionOnlyFromInternalCallers) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"[Peers]\nInternalCallers=192.0.2.1\n", ""},
        {"[Peers]\nInternalCallers=127.0.0.0/8\n",
         "\x01\x80"
         "12"},
    };
    for (const auto& [settings, expected] : cases) {
        startGateway(settings);
        std::thread caller([this] { call("caller_claims.xml", "127.0.0.1", "12", "12"); });
        const std::optional<std::string> calling = offeredCallerRefused();
        caller.join();
        ASSERT_TRUE(calling.has_value()) << settings << gateway_->output();
        EXPECT_EQ(*calling, expected) << settings;
        client_.reset();
    }
}

// The application answers callers that never send their ACK: each time the channel comes
// free within seconds, also while the dialogs still wait for a late ACK, and the next caller
// gets through.
TEST_F(SipPeersTest, CallWithoutAckGivesItsChannelBack) {
    startGateway("", 1);
    for (int round = 0; round < 2; ++round) {
        callWithoutAck("127.0.0.1");
        auto offer = client_->expect(CAPI_CONNECT, kIndication, 5s);
        ASSERT_NE(offer, nullptr) << round << gateway_->output();
        accept(*offer);
        auto ended = client_->expect(CAPI_DISCONNECT, kIndication, 7s);
        ASSERT_NE(ended, nullptr) << round << gateway_->output();
        EXPECT_EQ(ended->cmsg.Reason, kTimerExpiryReason);
        client_->respond(*ended);
    }
    EXPECT_NE(gateway_->output().find("kein ACK von 127.0.0.1"), std::string::npos);

    std::thread next([this] { call("caller_claims.xml", "127.0.0.1", "0301234567", "0309999"); });
    EXPECT_TRUE(offeredCallerRefused().has_value()) << "the next caller found the line blocked\n"
                                                    << gateway_->output();
    next.join();
}

// An ACK that comes after the channel was given back finds the call over: BYE.
TEST_F(SipPeersTest, LateAckAfterTheChannelWasGivenBackGetsBye) {
    startGateway("", 1);
    std::thread caller([this] { EXPECT_EQ(call("caller_acks_late.xml", "127.0.0.1", "", ""), 0); });
    auto offer = client_->expect(CAPI_CONNECT, kIndication, 5s);
    ASSERT_NE(offer, nullptr) << gateway_->output();
    accept(*offer);
    auto ended = client_->expect(CAPI_DISCONNECT, kIndication, 7s);
    ASSERT_NE(ended, nullptr) << gateway_->output();
    client_->respond(*ended);
    caller.join();
    EXPECT_NE(gateway_->sippMessages().find("BYE sip:"), std::string::npos)
        << gateway_->sippMessages() << gateway_->sippErrors();
    EXPECT_TRUE(nothingReachedTheApplication()) << "the late ACK reached the application";
}

// A trusted peer that leaves its calls unanswered holds no more than all but one channel;
// the provider's calls still come in.
TEST_F(SipPeersTest, PeerCannotHoldEveryChannelWithOpenCalls) {
    startGateway(std::string("[Peers]\nTrustedPeers=") + kStranger + "\n", 2);
    callWithoutAck(kStranger);
    ASSERT_NE(client_->expect(CAPI_CONNECT, kIndication, 5s), nullptr) << gateway_->output();

    EXPECT_EQ(call("caller_claims.xml", kStranger, "0301234567", "0309999"), 0)
        << gateway_->sippErrors();
    EXPECT_NE(gateway_->sippMessages().find("SIP/2.0 486"), std::string::npos)
        << gateway_->sippMessages();
    EXPECT_NE(gateway_->output().find(std::string("zu viele offene Anrufe von ") + kStranger),
              std::string::npos);

    std::thread provider(
        [this] { call("caller_claims.xml", "127.0.0.1", "0301234567", "0309999"); });
    EXPECT_EQ(offeredCallerRefused(),
              "\x21\x80"
              "309999")
        << gateway_->output();
    provider.join();
}

}  // namespace
}  // namespace sipgw_test
