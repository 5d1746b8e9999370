// Calls a libcapi20 application places through the gateway: CONNECT_REQ becomes an INVITE
// that sipp answers as the called party, audio flows both ways (sipp sends back what it
// hears), and a refusal reaches the application as the matching ISDN cause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <thread>

#include "caller_audio.h"
#include "capiserver/capi_codes.h"
#include "gateway_fixture.h"
#include "tests/sim/capi_client.h"

namespace sipgw_test {
namespace {

using sim_test::CapiClient;
using sim_test::capiStructure;
using sim_test::Received;

using capiserver::subcommand::kConfirmation;
using capiserver::subcommand::kIndication;
using capiserver::subcommand::kRequest;
using capiserver::subcommand::kResponse;
// The one controller that both LISTEN_REQ and CONNECT_REQ are addressed to.
constexpr std::uint32_t kController = 1;
// The number dialled by default. The INVITE's request URI is checked for it.
constexpr const char* kCalledNumber = "0301234567";

// Each test starts its own gateway and registers a fresh CAPI application with it. sipp plays the
// called party on calledPort_.
class OutgoingCallTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway_.start()) << gateway_.output();
        // The .capi20rc under a home directory inside the temporary directory names the gateway's
        // CAPI port. HOME must point there before registerApplication, so that the client reaches
        // this gateway.
        gateway_.directory.write(
            "home/.capi20rc", "REMOTE rcapi 127.0.0.1 " + std::to_string(gateway_.capiPort) + "\n");
        ::setenv("HOME", gateway_.directory.file("home").c_str(), 1);
        ASSERT_EQ(client_.registerApplication(), 0U);
    }

    // Joining here covers tests that return early through a failed ASSERT. A still-joinable
    // std::thread would call std::terminate when it is destroyed.
    void TearDown() override {
        if (called_.joinable()) {
            called_.join();  // sipp ends by its time-out after a failed check
        }
    }

    // sipp answers as the called party with `scenario` in the background; join called_.
    void answerWith(const std::string& scenario) {
        // The thread copies `scenario` and writes calledResult_. That value may only be read after
        // called_ is joined.
        called_ = std::thread([this, scenario] {
            calledResult_ =
                gateway_.runSipp(scenario, calledPort_, {"-rtp_echo"}, std::chrono::seconds(15));
        });
        // A fixed pause, not a handshake. A slow sipp start could let the INVITE arrive before
        // sipp listens.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // sipp's socket opens
    }

    // CONNECT_REQ for `number`; the PLCI of its CONNECT_CONF.
    std::uint32_t dial(const std::string& number = kCalledNumber) {
        // CIP value 16 and the B1/B2 protocols 1 are passed through exactly as set here.
        _cmsg connect = client_.message(CAPI_CONNECT, kRequest, 0, kController);
        connect.CIPValue = 16;
        // `called` and `calling` must outlive the put below, because the message only holds raw
        // pointers into their buffers.
        const std::string called = capiStructure("\x80" + number);
        const std::string calling = capiStructure(std::string("\x00\x80", 2) + "4711");
        connect.CalledPartyNumber =
            reinterpret_cast<unsigned char*>(const_cast<char*>(called.data()));
        connect.CallingPartyNumber =
            reinterpret_cast<unsigned char*>(const_cast<char*>(calling.data()));
        connect.B1protocol = 1;
        connect.B2protocol = 1;
        EXPECT_EQ(client_.put(connect), 0U);
        // Without a confirmation, 0 is returned. Callers reject it with ASSERT_NE(plci, 0U).
        auto confirmation = client_.expect(CAPI_CONNECT, kConfirmation);
        EXPECT_NE(confirmation, nullptr);
        if (confirmation == nullptr) {
            return 0;
        }
        EXPECT_EQ(confirmation->cmsg.Info, 0);
        return confirmation->cmsg.adr.adrPLCI;
    }

    // Declared before gateway_ because members are initialised in declaration order, and
    // gateway_'s initialiser reads calledPort_.
    std::uint16_t calledPort_ = freeUdpPort();
    // Its registration goes to a port nobody listens on, its calls to sipp.
    // A transfer gives up a second after a REFER nobody reports on.
    GatewayFixture gateway_{freeUdpPort(), 0600, "TransferTimeout=1\n",
                            "127.0.0.1:" + std::to_string(calledPort_)};
    CapiClient client_;
    std::thread called_;
    // Stays -1 if the sipp thread never finishes its run.
    int calledResult_ = -1;
};

// The call follows the CAPI order: CONNECT_REQ, CONNECT_ACTIVE_IND, CONNECT_B3_REQ,
// CONNECT_B3_ACTIVE_IND, then data. Each indication is responded to before the next step.
TEST_F(OutgoingCallTest, AnsweredCallCarriesTheApplicationsAudioThereAndBack) {
    answerWith("callee.xml");
    const std::uint32_t plci = dial();
    ASSERT_NE(plci, 0U);
    auto active = client_.expect(CAPI_CONNECT_ACTIVE, kIndication, std::chrono::seconds(5));
    ASSERT_NE(active, nullptr) << gateway_.output() << gateway_.sippErrors();
    EXPECT_EQ(active->cmsg.adr.adrPLCI, plci);
    client_.respond(*active);
    _cmsg b3Request = client_.message(CAPI_CONNECT_B3, kRequest, 0, plci);
    ASSERT_EQ(client_.put(b3Request), 0U);
    auto b3 = client_.expect(CAPI_CONNECT_B3, kConfirmation);
    ASSERT_NE(b3, nullptr);
    EXPECT_EQ(b3->cmsg.Info, 0);
    const std::uint32_t ncci = b3->cmsg.adr.adrNCCI;
    // The NCCI's low 16 bits carry the PLCI it was opened on.
    EXPECT_EQ(ncci & 0xFFFF, plci);
    auto b3Active = client_.expect(CAPI_CONNECT_B3_ACTIVE, kIndication);
    ASSERT_NE(b3Active, nullptr);
    client_.respond(*b3Active);

    // A second of noise, no stretch like another, a block at a time at the line's pace.
    std::mt19937 noise(4711);
    // A fixed seed makes the noise the same on every run. Random bytes make it unlikely that any
    // long stretch matches another part.
    std::string spoken(kSampleRate, '\0');
    for (char& byte : spoken) {
        byte = static_cast<char>(noise() & 0xFF);
    }
    constexpr std::size_t kBlock = 1024;
    std::size_t offered = 0;
    std::uint16_t handle = 1;
    int unconfirmed = 0;
    std::string heard;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < deadline) {
        // At most three DATA_B3_REQ blocks are outstanding at once. A new block goes out only
        // after a confirmation, which paces sending to the gateway. The last substr is shorter
        // when the total is not a multiple of 1024.
        while (offered < spoken.size() && unconfirmed < 3) {
            ASSERT_EQ(client_.putData(ncci, spoken.substr(offered, kBlock), handle++), 0U);
            // `offered` may pass spoken.size() on the last block. The loop condition stops there,
            // so nothing beyond the end is sent.
            offered += kBlock;
            ++unconfirmed;
        }
        // The 200 ms poll keeps the four-second deadline checked even while nothing arrives.
        auto message = client_.next(std::chrono::milliseconds(200));
        if (message == nullptr) {
            continue;
        }
        if (message->command() == CAPI_DATA_B3 && message->subcommand() == kConfirmation) {
            EXPECT_EQ(message->cmsg.Info, 0);
            // Each confirmation frees one place in the window of three.
            --unconfirmed;
        }
        if (message->command() == CAPI_DATA_B3 && message->subcommand() == kIndication) {
            // The echoed audio arrives as DATA_B3_IND and is collected in arrival order.
            heard += message->data;
        }
        // A DISCONNECT of any kind before the deadline means the call dropped mid-stream, and the
        // test stops.
        ASSERT_NE(message->command(), CAPI_DISCONNECT) << gateway_.output();
        // Every indication, DATA_B3_IND included, gets its response, as CAPI requires.
        if (message->subcommand() == kIndication) {
            client_.respond(*message);
        }
    }
    // The echo holds what the application said, in the line's bit order, and no more; a
    // stretch of five packets from its middle came through without a gap.
    EXPECT_GE(heard.size(), spoken.size() * 8 / 10) << gateway_.output();
    // With at least 80% heard, taking 800 bytes from a quarter of the way in stays within `heard`.
    // Finding them in `spoken` shows one unbroken stretch came back unaltered.
    EXPECT_LE(heard.size(), spoken.size());
    EXPECT_NE(spoken.find(heard.substr(heard.size() / 4, 800)), std::string::npos);

    // Clearing from the application side follows this order: DISCONNECT_CONF, DISCONNECT_B3_IND,
    // then DISCONNECT_IND, each indication answered.
    _cmsg hangUp = client_.message(CAPI_DISCONNECT, kRequest, 0, plci);
    ASSERT_EQ(client_.put(hangUp), 0U);
    ASSERT_NE(client_.expect(CAPI_DISCONNECT, kConfirmation), nullptr);
    auto b3Cleared = client_.expect(CAPI_DISCONNECT_B3, kIndication);
    ASSERT_NE(b3Cleared, nullptr);
    client_.respond(*b3Cleared);
    auto cleared = client_.expect(CAPI_DISCONNECT, kIndication);
    ASSERT_NE(cleared, nullptr);
    client_.respond(*cleared);
    // The join comes before reading calledResult_ and sipp's message log.
    called_.join();
    EXPECT_EQ(calledResult_, 0) << gateway_.sippErrors();
    EXPECT_NE(gateway_.sippMessages().find("INVITE sip:" + std::string(kCalledNumber) + "@"),
              std::string::npos);
}

// The busy scenario ends the call before any answer. The application only sees DISCONNECT_IND,
// with no CONNECT_ACTIVE.
TEST_F(OutgoingCallTest, BusyCalledPartyClearsTheCallWithUserBusy) {
    answerWith("callee_busy.xml");
    const std::uint32_t plci = dial();
    ASSERT_NE(plci, 0U);
    auto cleared = client_.expect(CAPI_DISCONNECT, kIndication, std::chrono::seconds(5));
    ASSERT_NE(cleared, nullptr) << gateway_.output();
    EXPECT_EQ(cleared->cmsg.adr.adrPLCI, plci);
    EXPECT_EQ(cleared->cmsg.Reason, 0x3491);  // cause 17, user busy
    client_.respond(*cleared);
    called_.join();
    EXPECT_EQ(calledResult_, 0) << gateway_.sippErrors();
}

// The '#' reaches the request URI escaped as %23, while '*' stays as dialled.
TEST_F(OutgoingCallTest, HashInTheDialledNumberReachesThePeerEscaped) {
    answerWith("callee_busy.xml");
    ASSERT_NE(dial("*31#0301234567"), 0U);
    auto cleared = client_.expect(CAPI_DISCONNECT, kIndication, std::chrono::seconds(5));
    ASSERT_NE(cleared, nullptr) << gateway_.output();
    client_.respond(*cleared);
    called_.join();
    EXPECT_EQ(calledResult_, 0) << gateway_.sippErrors();
    EXPECT_NE(gateway_.sippMessages().find("INVITE sip:*31%230301234567@127.0.0.1"),
              std::string::npos)
        << gateway_.sippMessages();
}

TEST_F(OutgoingCallTest, RingingIsReportedAndHangingUpBeforeTheAnswerCancels) {
    // Without this LISTEN's InfoMask bit, the gateway would send no INFO_IND for the ringing.
    _cmsg listen = client_.message(CAPI_LISTEN, kRequest, 0, kController);
    listen.InfoMask = 1U << 4;  // call progression
    ASSERT_EQ(client_.put(listen), 0U);
    ASSERT_NE(client_.expect(CAPI_LISTEN, kConfirmation), nullptr);
    answerWith("callee_cancelled.xml");
    const std::uint32_t plci = dial();
    ASSERT_NE(plci, 0U);
    auto alerting = client_.expect(CAPI_INFO, kIndication, std::chrono::seconds(5));
    ASSERT_NE(alerting, nullptr) << gateway_.output() << gateway_.sippErrors();
    EXPECT_EQ(alerting->cmsg.InfoNumber, 0x8001);  // ALERTING
    client_.respond(*alerting);
    // Hanging up before the answer means no B3 connection ever existed. So no DISCONNECT_B3_IND is
    // waited for, only DISCONNECT_CONF and DISCONNECT_IND.
    _cmsg hangUp = client_.message(CAPI_DISCONNECT, kRequest, 0, plci);
    ASSERT_EQ(client_.put(hangUp), 0U);
    ASSERT_NE(client_.expect(CAPI_DISCONNECT, kConfirmation), nullptr);
    auto cleared = client_.expect(CAPI_DISCONNECT, kIndication);
    ASSERT_NE(cleared, nullptr);
    client_.respond(*cleared);
    called_.join();
    EXPECT_EQ(calledResult_, 0) << gateway_.sippErrors();
}

// The application holds a SIP caller, places the consultation call and asks for ECT; a
// caller that declines the REFER, or accepts it and never reports, makes the transfer fail
// with the cause of that status, and both calls stay until the application hangs them up.
TEST_F(OutgoingCallTest, TransferFailsWhenTheCallerDeclinesOrNeverReports) {
    constexpr std::uint16_t kSupplementaryServices = 3;
    const struct {
        const char* scenario;
        std::string reason;  // of the ECT's FACILITY_IND, low byte first
        const char* logged;
    } cases[] = {
        {"caller_refuses_transfer.xml", "\x95\x34", "misslungen: 603"},  // call rejected
        {"caller_ignores_transfer.xml", "\xE6\x34", "misslungen: 408"},  // timer expiry
    };
    // CIPmask bit 16 lets the SIP caller's incoming call be offered to this application as
    // CONNECT_IND.
    _cmsg listen = client_.message(CAPI_LISTEN, kRequest, 0, kController);
    listen.CIPmask = 1U << 16;
    ASSERT_EQ(client_.put(listen), 0U);
    ASSERT_NE(client_.expect(CAPI_LISTEN, kConfirmation), nullptr);
    // The next message of `command`/`subcommand`; every indication up to it is answered.
    const auto until = [&](std::uint8_t command, std::uint8_t subcommand) {
        std::unique_ptr<Received> message;
        while ((message = client_.next(std::chrono::seconds(5))) != nullptr) {
            if (message->subcommand() == kIndication) {
                client_.respond(*message);
            }
            if (message->command() == command && message->subcommand() == subcommand) {
                break;
            }
        }
        return message;
    };
    // A supplementary service request on `plci`: the function and its parameter.
    std::string parameter;
    // The function goes in two bytes, low byte first, so only values below 256 fit. `parameter`
    // lives outside the lambda so that the pointer stays valid through put. The next call
    // overwrites it.
    const auto service = [&](std::uint32_t plci, std::uint16_t function, const std::string& inner) {
        _cmsg request = client_.message(CAPI_FACILITY, kRequest, 0, plci);
        request.FacilitySelector = kSupplementaryServices;
        parameter =
            capiStructure(std::string{static_cast<char>(function), '\0'} + capiStructure(inner));
        request.FacilityRequestParameter =
            reinterpret_cast<unsigned char*>(const_cast<char*>(parameter.data()));
        return client_.put(request);
    };

    // Each row starts a fresh called sipp and a fresh caller sipp, and ends with both joined.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.scenario);
        answerWith("callee.xml");
        int callerResult = -1;
        // The caller sipp sends its INVITE to the gateway's SIP port. The gateway offers it to the
        // application as `held`.
        std::jthread caller([&] {
            callerResult = gateway_.runSipp(row.scenario, freeUdpPort(),
                                            {"127.0.0.1:" + std::to_string(gateway_.sipPort)},
                                            std::chrono::seconds(15), "caller");
        });
        auto offer = until(CAPI_CONNECT, kIndication);
        ASSERT_NE(offer, nullptr) << gateway_.output() << gateway_.sippErrors("caller");
        const std::uint32_t held = offer->cmsg.adr.adrPLCI;
        _cmsg accept = client_.message(CAPI_CONNECT, kResponse, offer->number(), held);
        ASSERT_EQ(client_.put(accept), 0U);
        ASSERT_NE(until(CAPI_CONNECT_B3_ACTIVE, kIndication), nullptr) << gateway_.output();
        ASSERT_EQ(service(held, 2, ""), 0U);  // hold
        auto holdResult = until(CAPI_FACILITY, kIndication);
        ASSERT_NE(holdResult, nullptr);
        EXPECT_EQ(Received::content(holdResult->cmsg.FacilityIndicationParameter),
                  std::string("\x02\x00\x02\x00\x00", 5));
        // Putting the call on hold clears its B3 connection, so the DISCONNECT_B3_IND is waited
        // for here.
        ASSERT_NE(until(CAPI_DISCONNECT_B3, kIndication), nullptr);

        // The consultation call is answered by callee.xml, started at the top of this row.
        const std::uint32_t consultation = dial("0171555");
        ASSERT_NE(until(CAPI_CONNECT_ACTIVE, kIndication), nullptr) << gateway_.output();
        // The held PLCI as four bytes, low byte first. Only its low 16 bits are carried, and the
        // upper two bytes are zero.
        const std::string heldPlci{static_cast<char>(held & 0xFF), static_cast<char>(held >> 8),
                                   '\0', '\0'};
        ASSERT_EQ(service(consultation, 6, heldPlci), 0U);  // ECT
        auto transferResult = until(CAPI_FACILITY, kIndication);
        ASSERT_NE(transferResult, nullptr) << gateway_.output();
        EXPECT_EQ(Received::content(transferResult->cmsg.FacilityIndicationParameter),
                  std::string("\x06\x00\x02", 3) + row.reason);
        EXPECT_EQ(transferResult->cmsg.adr.adrPLCI, consultation);

        // The consultation call is hung up first, then the held call. Both still exist after the
        // failed transfer.
        for (const std::uint32_t plci : {consultation, held}) {
            _cmsg hangUp = client_.message(CAPI_DISCONNECT, kRequest, 0, plci);
            ASSERT_EQ(client_.put(hangUp), 0U);
            ASSERT_NE(until(CAPI_DISCONNECT, kIndication), nullptr);
        }
        // Both sipp runs are joined before their results are read. The jthread would otherwise
        // join only when it is destroyed.
        caller.join();
        called_.join();
        EXPECT_EQ(callerResult, 0) << gateway_.sippErrors("caller");
        EXPECT_EQ(calledResult_, 0) << gateway_.sippErrors();
        // The log must name the SIP status that made the transfer fail.
        EXPECT_NE(gateway_.output().find(row.logged), std::string::npos) << gateway_.output();
    }
}

}  // namespace
}  // namespace sipgw_test
