// SIP calls through the gateway to a libcapi20 application: sipp is the caller, the
// application answers, hears the caller's audio in the line's bit order and hangs up; bad
// offers are refused with the fitting SIP status.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "caller_audio.h"
#include "capiserver/capi_codes.h"
#include "gateway_fixture.h"
#include "tests/sim/capi_client.h"
#include "tests/support/udp_listener.h"

namespace sipgw_test {
namespace {

using sim_test::CapiClient;
using sim_test::Received;

using capiserver::subcommand::kConfirmation;
using capiserver::subcommand::kIndication;
using capiserver::subcommand::kRequest;
using capiserver::subcommand::kResponse;

// Datagrams from a stranger: broken SIP to the gateway's SIP port, and to every RTP and RTCP
// port it may use, random bytes and RTP packets of any payload type, stream and sequence.
void flood(std::uint16_t sipPort, std::uint16_t firstRtpPort, int rtpPortCount) {
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    const auto sendTo = [sender](std::uint16_t port, const std::string& bytes) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        ::sendto(sender, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address),
                 sizeof address);
    };
    std::mt19937 random(4711);
    const auto randomBytes = [&random](std::size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        return bytes;
    };
    const std::string brokenSip[] = {
        "INVITE sip:4711@127.0.0.1 SIP/2.0\r\n\r\n",
        "INVITE sip:4711@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:9;branch=z9hG4bK1\r\n"
        "From: <sip:a@127.0.0.1>;tag=1\r\nTo: <sip:4711@127.0.0.1>\r\nCall-ID: flood\r\n"
        "CSeq: 1 INVITE\r\nContent-Type: application/sdp\r\nContent-Length: 9999\r\n\r\nv=0\r\n",
        "SIP/2.0 200 OK\r\nCSeq: x\r\n\r\n", "BYE sip:4711@127.0.0.1 SIP/2.0\r\nCall-ID: \r\n\r\n"};
    for (int round = 0; round < 200; ++round) {
        for (const std::string& text : brokenSip) {
            sendTo(sipPort, text);
        }
        sendTo(sipPort, randomBytes(random() % 1500));
        for (int port = firstRtpPort; port < firstRtpPort + rtpPortCount; ++port) {
            for (int packet = 0; packet < 10; ++packet) {
                std::string rtp = randomBytes(12 + random() % 300);
                rtp[0] = static_cast<char>(packet % 2 == 0 ? 0x80 : rtp[0]);
                sendTo(static_cast<std::uint16_t>(port), rtp);
            }
        }
    }
    ::close(sender);
}

class SipCallCapiTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gateway_.start()) << gateway_.output();
        gateway_.directory.write(
            "home/.capi20rc", "REMOTE rcapi 127.0.0.1 " + std::to_string(gateway_.capiPort) + "\n");
        ::setenv("HOME", gateway_.directory.file("home").c_str(), 1);
        ASSERT_EQ(client_.registerApplication(), 0U);
        _cmsg listen = client_.message(CAPI_LISTEN, kRequest, 0, 1);
        listen.CIPmask = 0x1FFF03FF;
        ASSERT_EQ(client_.put(listen), 0U);
        auto confirmation = client_.expect(CAPI_LISTEN, kConfirmation);
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(confirmation->cmsg.Info, 0);
    }

    // Runs a caller scenario in the background; join caller_ for its exit status.
    void call(const std::string& scenario, const std::string& wireAudio, int talkMilliseconds,
              const std::string& moreSdp = "") {
        const std::string path =
            callerScenario(gateway_.directory, scenario, wireAudio, talkMilliseconds, moreSdp);
        caller_ = std::thread([this, path] {
            callerResult_ = gateway_.runSipp(path, freeUdpPort(),
                                             {"127.0.0.1:" + std::to_string(gateway_.sipPort)},
                                             std::chrono::seconds(15));
        });
    }

    // Alerts, answers the offered call and takes its B3 connection; the NCCI, 0 when a step
    // fails.
    std::uint32_t answer(const Received& offer) {
        const std::uint32_t plci = offer.cmsg.adr.adrPLCI;
        _cmsg alert = client_.message(CAPI_ALERT, kRequest, 0, plci);
        client_.put(alert);
        EXPECT_NE(client_.expect(CAPI_ALERT, kConfirmation), nullptr);
        _cmsg accept = client_.message(CAPI_CONNECT, kResponse, offer.number(), plci);
        accept.B1protocol = 1;
        accept.B2protocol = 1;
        client_.put(accept);
        auto active = client_.expect(CAPI_CONNECT_ACTIVE, kIndication);
        auto b3 = active != nullptr && client_.respond(*active) == 0
                      ? client_.expect(CAPI_CONNECT_B3, kIndication)
                      : nullptr;
        if (b3 == nullptr) {
            return 0;
        }
        const std::uint32_t ncci = b3->cmsg.adr.adrNCCI;
        _cmsg b3Accept = client_.message(CAPI_CONNECT_B3, kResponse, b3->number(), ncci);
        client_.put(b3Accept);
        auto b3Active = client_.expect(CAPI_CONNECT_B3_ACTIVE, kIndication);
        if (b3Active == nullptr) {
            return 0;
        }
        client_.respond(*b3Active);
        return ncci;
    }

    GatewayFixture gateway_{0};
    CapiClient client_;
    std::thread caller_;
    int callerResult_ = -1;
};

// The caller offers in its INVITE (A-law named by its rtpmap or as the static payload type
// alone), or (a late offer) takes the gateway's offer from the 200 and answers in its ACK.
class SipCallerTest : public SipCallCapiTest, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Offers, SipCallerTest,
                         testing::Values("caller.xml", "caller_static_alaw.xml",
                                         "caller_late_offer.xml"));

TEST_P(SipCallerTest, ApplicationAnswersAndHearsTheCallerUntilTheBye) {
    const std::string tone = toneOnTheWire(1.5, 6000);
    call(GetParam(), tone, 2000);
    auto offer = client_.expect(CAPI_CONNECT, kIndication, std::chrono::seconds(5));
    ASSERT_NE(offer, nullptr) << gateway_.output();
    EXPECT_EQ(offer->cmsg.CIPValue, 16);
    EXPECT_EQ(Received::content(offer->cmsg.CalledPartyNumber),
              "\x80"
              "4711");
    EXPECT_EQ(Received::content(offer->cmsg.CallingPartyNumber),
              "\x21\x80"
              "301234567");
    const std::uint32_t ncci = answer(*offer);
    ASSERT_NE(ncci, 0U) << gateway_.output();
    // An announcement for the caller: confirmed at the line's pace, a block of 2048 bytes
    // (a quarter second) at a time.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(client_.putData(ncci, std::string(2048, '\x55'), 5), 0U);

    std::string heard;
    bool confirmed = false;
    std::chrono::steady_clock::duration confirmedAfter{};
    std::unique_ptr<Received> message;
    while ((message = client_.next(std::chrono::seconds(5))) != nullptr &&
           message->command() != CAPI_DISCONNECT) {
        if (message->command() == CAPI_DATA_B3 && message->subcommand() == kIndication) {
            heard += message->data;
        }
        if (message->command() == CAPI_DATA_B3 && message->subcommand() == kConfirmation) {
            confirmed = message->cmsg.DataHandle == 5 && message->cmsg.Info == 0;
            confirmedAfter = std::chrono::steady_clock::now() - sent;
        }
        if (message->subcommand() == kIndication) {
            client_.respond(*message);
        }
    }
    if (message == nullptr) {
        caller_.join();
    }
    ASSERT_NE(message, nullptr) << "no DISCONNECT_IND after the BYE; heard " << heard.size() << "\n"
                                << gateway_.output() << gateway_.sippErrors() << "gateway ended: "
                                << gateway_.process->waitForExit(std::chrono::milliseconds(0));
    EXPECT_EQ(message->cmsg.Reason, 0x3490);
    client_.respond(*message);
    caller_.join();
    EXPECT_EQ(callerResult_, 0) << gateway_.sippErrors();
    EXPECT_TRUE(confirmed);
    EXPECT_GE(confirmedAfter, std::chrono::milliseconds(200));
    // What the caller sent, in the line's bit order, without gaps: all but the jitter
    // buffer's start.
    const std::string expected = lineOf(tone);
    EXPECT_GE(heard.size(), expected.size() * 8 / 10);
    EXPECT_LE(heard.size(), expected.size());
    EXPECT_NE(expected.find(heard.substr(0, 800)), std::string::npos);
}

TEST_F(SipCallCapiTest, OffersWithoutALawOrWithBrokenSdpAreRefused) {
    const std::pair<const char*, const char*> cases[] = {{"caller_pcmu.xml", "488"},
                                                         {"caller_broken_sdp.xml", "400"}};
    for (const auto& [scenario, status] : cases) {
        call(scenario, "", 0);
        caller_.join();
        EXPECT_EQ(callerResult_, 0) << scenario << ": " << gateway_.sippErrors();
        EXPECT_NE(gateway_.output().find(std::string("abgewiesen: ") + status), std::string::npos)
            << gateway_.output();
    }
    EXPECT_EQ(client_.next(std::chrono::milliseconds(200)), nullptr)
        << "no call reached the application";
}

// While the application talks, the caller gets RTCP sender reports at the address its
// offer names for them; libre sends one every five seconds.
TEST_F(SipCallCapiTest, ActiveCallSendsRtcpSenderReports) {
    constexpr std::size_t kSenderReportType = 200;
    constexpr std::size_t kRtpTimestampAt = 16;
    testing_support::UdpListener reports;
    ASSERT_TRUE(reports.valid());
    call("caller.xml", toneOnTheWire(1.0, 6000), 5800,
         "a=rtcp:" + std::to_string(reports.port()) + " IN IP4 127.0.0.1");
    auto offer = client_.expect(CAPI_CONNECT, kIndication, std::chrono::seconds(5));
    ASSERT_NE(offer, nullptr) << gateway_.output();
    const std::uint32_t ncci = answer(*offer);
    ASSERT_NE(ncci, 0U) << gateway_.output();
    const auto answered = std::chrono::steady_clock::now();
    std::uint16_t handle = 1;
    int unconfirmed = 0;
    std::optional<std::vector<std::uint8_t>> report;
    std::chrono::steady_clock::duration reportAfter{};
    std::unique_ptr<Received> message;
    while (!report && std::chrono::steady_clock::now() - answered < std::chrono::seconds(6)) {
        while (unconfirmed < 3) {
            ASSERT_EQ(client_.putData(ncci, std::string(1024, '\x55'), handle++), 0U);
            ++unconfirmed;
        }
        if ((message = client_.next(std::chrono::milliseconds(50))) != nullptr) {
            unconfirmed -=
                message->command() == CAPI_DATA_B3 && message->subcommand() == kConfirmation ? 1
                                                                                             : 0;
            if (message->subcommand() == kIndication) {
                client_.respond(*message);
            }
        }
        report = reports.receiveWaiting();
        reportAfter = std::chrono::steady_clock::now() - answered;
    }
    caller_.join();
    ASSERT_TRUE(report.has_value()) << "no RTCP within six seconds\n" << gateway_.output();
    ASSERT_GE(report->size(), 28U);
    EXPECT_EQ((*report)[0] >> 6, 2);  // RTP version 2
    EXPECT_EQ((*report)[1], kSenderReportType);
    // Its RTP timestamp is the sending side's clock at 8000 Hz, about as far on as the
    // report came after the answer.
    const std::uint32_t timestamp = static_cast<std::uint32_t>((*report)[kRtpTimestampAt]) << 24 |
                                    (*report)[kRtpTimestampAt + 1] << 16 |
                                    (*report)[kRtpTimestampAt + 2] << 8 |
                                    (*report)[kRtpTimestampAt + 3];
    const double elapsed = std::chrono::duration<double>(reportAfter).count();
    EXPECT_NEAR(timestamp, elapsed * 8000, 8000) << elapsed;
}

// A stranger flooding the gateway's ports while a call is active neither ends nor stalls
// it, and the next caller is offered as usual.
TEST_F(SipCallCapiTest, FloodOfBrokenSipAndRtpNeitherEndsTheCallNorTheGateway) {
    constexpr int kRtpPortsOfTwoChannels = 8;
    const std::string tone = toneOnTheWire(2.0, 6000);
    call("caller.xml", tone, 2500);
    auto offer = client_.expect(CAPI_CONNECT, kIndication, std::chrono::seconds(5));
    ASSERT_NE(offer, nullptr) << gateway_.output();
    const std::uint32_t ncci = answer(*offer);
    ASSERT_NE(ncci, 0U) << gateway_.output();
    std::thread stranger(flood, gateway_.sipPort, gateway_.rtpPort, kRtpPortsOfTwoChannels);

    std::size_t heard = 0;
    std::unique_ptr<Received> message;
    while ((message = client_.next(std::chrono::seconds(5))) != nullptr &&
           message->command() != CAPI_DISCONNECT) {
        if (message->command() == CAPI_DATA_B3 && message->subcommand() == kIndication) {
            heard += message->data.size();
        }
        if (message->subcommand() == kIndication) {
            client_.respond(*message);
        }
    }
    stranger.join();
    caller_.join();
    ASSERT_NE(message, nullptr) << "the call stalled\n" << gateway_.output();
    EXPECT_EQ(message->cmsg.Reason, 0x3490);
    client_.respond(*message);
    EXPECT_EQ(callerResult_, 0) << gateway_.sippErrors();
    // The caller's audio kept coming.
    EXPECT_GE(heard, tone.size() / 2);

    call("caller.xml", toneOnTheWire(0.5, 6000), 500);
    auto next = client_.expect(CAPI_CONNECT, kIndication, std::chrono::seconds(5));
    EXPECT_NE(next, nullptr) << gateway_.output();
    if (next != nullptr) {
        _cmsg ignore =
            client_.message(CAPI_CONNECT, kResponse, next->number(), next->cmsg.adr.adrPLCI);
        ignore.Reject = 1;
        client_.put(ignore);
    }
    caller_.join();
}

}  // namespace
}  // namespace sipgw_test
