// Whole calls between the simulated network and a libcapi20 application.
#include <algorithm>

#include "call_fixture.h"

namespace sim_test {
namespace {

class CallFlowTest : public CallFixture {};

TEST_F(CallFlowTest, IncomingCallExchangesAudioAndDtmfAndIsClearedByTheApplication) {
    listen();
    // The call number must be positive for the steps below to address the call.
    const int call = placeCall("0301234567", "4711");
    ASSERT_GT(call, 0);

    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->cmsg.CIPValue, 1);
    EXPECT_EQ(Received::content(offer->cmsg.CalledPartyNumber), std::string("\x80"
                                                                            "4711"));
    // The caller's "0301234567" arrives with one leading 0 dropped and two octets in front of the
    // digits. The "00" number in the next test gets a different first octet.
    EXPECT_EQ(Received::content(offer->cmsg.CallingPartyNumber), std::string("\x21\x80"
                                                                             "301234567"));
    const std::uint32_t plci = offer->cmsg.adr.adrPLCI;
    // The low byte of the PLCI identifies the controller that offered the call.
    EXPECT_EQ(plci & 0xFF, kController);

    _cmsg alert = client_.message(CAPI_ALERT, kRequest, 0, plci);
    ASSERT_EQ(client_.put(alert), 0u);
    auto alerted = client_.expect(CAPI_ALERT, kConfirmation);
    ASSERT_NE(alerted, nullptr);
    EXPECT_EQ(alerted->cmsg.Info, 0);

    const std::uint32_t ncci = acceptAndConnect(*offer);
    ASSERT_NE(ncci, 0u);
    // Polls the exchange, since its state can lag behind the application's messages.
    EXPECT_TRUE(eventually([call](const sim::Exchange& exchange) {
        return exchange.call(call)->b3 == sim::B3State::Active;
    }));

    // Application to network: a full 2048-byte block, confirmed with its handle.
    const std::string prompt(2048, '\x55');
    // 2048 bytes is the block size registered by default. The handle 3 must come back unchanged in
    // the confirmation.
    ASSERT_EQ(client_.putData(ncci, prompt, 3), 0u);
    auto confirmed = client_.expect(CAPI_DATA_B3, kConfirmation);
    ASSERT_NE(confirmed, nullptr);
    EXPECT_EQ(confirmed->cmsg.DataHandle, 3);
    EXPECT_EQ(confirmed->cmsg.Info, 0);

    // Network to application: the caller's audio in blocks.
    std::string voice(3000, '\0');
    for (std::size_t i = 0; i < voice.size(); ++i) {
        voice[i] = static_cast<char>(i * 7);
    }
    ASSERT_TRUE(
        server().run([&](sim::Exchange& exchange) { return exchange.playAudio(call, voice).ok; }));
    std::string heard;
    // Every block is answered before the next expect, so the window of 7 unanswered blocks is
    // never reached.
    while (heard.size() < voice.size()) {
        auto block = client_.expect(CAPI_DATA_B3, kIndication);
        ASSERT_NE(block, nullptr);
        heard += block->data;
        ASSERT_EQ(client_.respond(*block), 0u);
    }
    EXPECT_EQ(heard, voice);

    // DTMF through the controller once the application has switched recognition on.
    _cmsg dtmf = client_.message(CAPI_FACILITY, kRequest, 0, plci);
    dtmf.FacilitySelector = 1;
    // The content is given with an explicit length of 7 because it contains zero bytes, which
    // would end a C string early.
    const std::string parameter = capiStructure(std::string("\x01\x00\x3C\x00\x3C\x00\x00", 7));
    // The request points into parameter, which must stay alive until put has encoded the message.
    dtmf.FacilityRequestParameter =
        reinterpret_cast<unsigned char*>(const_cast<char*>(parameter.data()));
    ASSERT_EQ(client_.put(dtmf), 0u);
    auto dtmfConfirmed = client_.expect(CAPI_FACILITY, kConfirmation);
    ASSERT_NE(dtmfConfirmed, nullptr);
    EXPECT_EQ(dtmfConfirmed->cmsg.Info, 0);
    ASSERT_TRUE(server().run([&](sim::Exchange& exchange) {
        return exchange.sendDtmf(call, "5#", sim::DtmfPath::Automatic).ok;
    }));
    std::string digits;
    // One FACILITY_IND arrives per digit, so two digits give two indications.
    for (int i = 0; i < 2; ++i) {
        auto digit = client_.expect(CAPI_FACILITY, kIndication);
        ASSERT_NE(digit, nullptr);
        EXPECT_EQ(digit->cmsg.FacilitySelector, 1);
        digits += Received::content(digit->cmsg.FacilityIndicationParameter);
        client_.respond(*digit);
    }
    EXPECT_EQ(digits, "5#");

    // The application clears: B3 first, then the call.
    _cmsg clearB3 = client_.message(CAPI_DISCONNECT_B3, kRequest, 0, ncci);
    ASSERT_EQ(client_.put(clearB3), 0u);
    ASSERT_NE(client_.expect(CAPI_DISCONNECT_B3, kConfirmation), nullptr);
    auto b3Cleared = client_.expect(CAPI_DISCONNECT_B3, kIndication);
    ASSERT_NE(b3Cleared, nullptr);
    client_.respond(*b3Cleared);
    _cmsg clear = client_.message(CAPI_DISCONNECT, kRequest, 0, plci);
    ASSERT_EQ(client_.put(clear), 0u);
    ASSERT_NE(client_.expect(CAPI_DISCONNECT, kConfirmation), nullptr);
    auto cleared = client_.expect(CAPI_DISCONNECT, kIndication);
    ASSERT_NE(cleared, nullptr);
    client_.respond(*cleared);

    EXPECT_TRUE(eventually([call](const sim::Exchange& exchange) {
        return exchange.call(call)->state == sim::CallState::Cleared;
    }));
    const sim::NetworkCall record = callCopy(call);
    // The network side received exactly the prompt sent as DATA_B3_REQ.
    EXPECT_EQ(record.receivedAudio, prompt);
    // The call's message log starts with the first indication the exchange sent and ends with the
    // application's last response.
    EXPECT_EQ(record.messages.front(), "-> CONNECT_IND");
    EXPECT_EQ(record.messages.back(), "<- DISCONNECT_RESP");
    EXPECT_EQ(violationCount(), 0u);
    // After clearing, no indication may be left waiting for its response.
    EXPECT_TRUE(server()
                    .run([](sim::Exchange& exchange) { return exchange.unansweredIndications(); })
                    .empty());
    // The trace file configured in SetUp records application requests by name.
    EXPECT_NE(home_.read("trace.txt").find("DATA_B3_REQ"), std::string::npos);
}

TEST_F(CallFlowTest, CallerHangingUpClearsB3AndCallWithTheCause) {
    listen();
    const int call = placeCall("004930123", "4711");
    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(Received::content(offer->cmsg.CallingPartyNumber), std::string("\x11\x80"
                                                                             "4930123"));
    ASSERT_NE(acceptAndConnect(*offer), 0u);

    // The cause given to hangUp is passed unchanged into DISCONNECT_IND's Reason.
    // DISCONNECT_B3_IND comes first.
    ASSERT_TRUE(
        server().run([&](sim::Exchange& exchange) { return exchange.hangUp(call, 0x3490).ok; }));
    auto b3Cleared = client_.expect(CAPI_DISCONNECT_B3, kIndication);
    ASSERT_NE(b3Cleared, nullptr);
    client_.respond(*b3Cleared);
    auto cleared = client_.expect(CAPI_DISCONNECT, kIndication);
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(cleared->cmsg.Reason, 0x3490);
    client_.respond(*cleared);
    EXPECT_TRUE(eventually([call](const sim::Exchange& exchange) {
        return exchange.call(call)->state == sim::CallState::Cleared;
    }));
    EXPECT_EQ(violationCount(), 0u);
}

TEST_F(CallFlowTest, DeliveryWaitsForResponsesBeyondTheRegisteredWindow) {
    listen();
    const int call = placeCall("0301234567", "4711");
    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(acceptAndConnect(*offer), 0u);
    ASSERT_TRUE(server().run([&](sim::Exchange& exchange) {
        // Ten full blocks are queued, more than the 7 blocks the application registered for.
        return exchange.playAudio(call, std::string(10 * 2048, '\x2A')).ok;
    }));
    std::vector<std::unique_ptr<Received>> unanswered;
    // next returns nullptr after 300 ms without a message, which ends the loop once the exchange
    // stops sending.
    while (auto block = client_.next(std::chrono::milliseconds(300))) {
        ASSERT_EQ(block->command(), CAPI_DATA_B3);
        unanswered.push_back(std::move(block));
    }
    EXPECT_EQ(unanswered.size(), 7u);  // registered with 7 blocks
    // Answering one block frees one slot. Exactly one more block, the eighth, arrives, and then
    // nothing within 200 ms.
    client_.respond(*unanswered.front());
    auto more = client_.expect(CAPI_DATA_B3, kIndication);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(client_.next(std::chrono::milliseconds(200)), nullptr);
    // Six of the first seven blocks and the eighth still wait for their responses.
    const auto awaiting =
        server().run([](sim::Exchange& exchange) { return exchange.unansweredIndications(); });
    // Six of the first seven blocks plus the eighth make 7 unanswered DATA_B3 indications.
    EXPECT_EQ(
        std::count_if(awaiting.begin(), awaiting.end(),
                      [](const std::string& text) { return text.starts_with("DATA_B3_IND"); }),
        7);
}

// On a line without pacing an application's prompt lasts only as long as its blocks take to
// be confirmed: a party that is to answer during it answers what it has heard.
TEST_F(CallFlowTest, PartyAnswersDuringThePromptOnceItHasHeardEnough) {
    listen();
    const int call = placeCall("0301234567", "4711");
    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    const std::uint32_t ncci = acceptAndConnect(*offer);
    ASSERT_NE(ncci, 0u);
    const std::string key(1600, '\x2A');
    ASSERT_TRUE(server().run([&](sim::Exchange& exchange) {
        // Arms the party to answer with key once it has heard 2048 bytes of the application's
        // audio.
        return exchange.playAudioAfterHearing(call, 2048, key).ok;
    }));

    // 1024 bytes are only half of the 2048 bytes armed, so only the confirmation comes and no
    // answer follows.
    ASSERT_EQ(client_.putData(ncci, std::string(1024, '\x55'), 1), 0u);
    auto first = client_.next(std::chrono::milliseconds(300));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->command(), CAPI_DATA_B3);
    EXPECT_EQ(first->subcommand(), kConfirmation) << "half of what the party waits for";
    EXPECT_EQ(client_.next(std::chrono::milliseconds(100)), nullptr);

    // The second 1024 bytes bring the total to 2048. That triggers the answer, which arrives
    // before this block's confirmation.
    ASSERT_EQ(client_.putData(ncci, std::string(1024, '\x55'), 2), 0u);
    auto answer = client_.expect(CAPI_DATA_B3, kIndication);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->data, key);
    auto second = client_.next(std::chrono::milliseconds(300));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->subcommand(), kConfirmation)
        << "the answer comes before the block that completed the prompt is confirmed";
    client_.respond(*answer);

    // Armed when the party has heard enough: at once; on a call that is over: refused.
    ASSERT_TRUE(server().run([&](sim::Exchange& exchange) {
        // The party has already heard 2048 bytes, at least the 1024 asked for, so the audio is
        // played without waiting.
        return exchange.playAudioAfterHearing(call, 1024, "\x11\x22").ok;
    }));
    auto atOnce = client_.expect(CAPI_DATA_B3, kIndication);
    ASSERT_NE(atOnce, nullptr);
    EXPECT_EQ(atOnce->data, "\x11\x22");
    client_.respond(*atOnce);
    ASSERT_TRUE(
        server().run([&](sim::Exchange& exchange) { return exchange.hangUp(call, 0x3490).ok; }));
    // Once the call is hung up, arming is refused.
    EXPECT_FALSE(server().run([&](sim::Exchange& exchange) {
        return exchange.playAudioAfterHearing(call, 4096, key).ok;
    }));
    EXPECT_EQ(violationCount(), 0u);
}

// No LISTEN was sent, so nothing is offered. The exchange clears the call itself with
// kIncompatibleDestination.
TEST_F(CallFlowTest, CallWithoutListeningApplicationIsNotOffered) {
    const int call = placeCall("0301234567", "4711");
    ASSERT_GT(call, 0);
    EXPECT_EQ(client_.next(std::chrono::milliseconds(200)), nullptr);
    const sim::NetworkCall record = callCopy(call);
    EXPECT_EQ(record.state, sim::CallState::Cleared);
    EXPECT_EQ(record.reason, sim::reason::kIncompatibleDestination);
}

TEST_F(CallFlowTest, CallerGivingUpWhileRingingIsNoFaultOfTheLateAnswer) {
    listen();
    sim::IncomingCall incoming;
    incoming.from = "0301234567";
    incoming.to = "4711";
    // The caller clears 100 ms after placing the call, before the application answers.
    incoming.hangUpAfterMilliseconds = 100;
    const int call = server().run([&](sim::Exchange& exchange) {
        std::string error;
        return exchange.placeCall(incoming, error);
    });
    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    auto cleared = client_.expect(CAPI_DISCONNECT, kIndication);
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(cleared->cmsg.Reason, 0x3490);
    // The application's accept crosses the caller's clearing.
    _cmsg accept =
        client_.message(CAPI_CONNECT, kResponse, offer->number(), offer->cmsg.adr.adrPLCI);
    // The late CONNECT_RESP must still be accepted by put and must not count as a violation.
    ASSERT_EQ(client_.put(accept), 0u);
    client_.respond(*cleared);
    EXPECT_TRUE(eventually([call](const sim::Exchange& exchange) {
        return exchange.call(call)->state == sim::CallState::Cleared;
    }));
    EXPECT_EQ(violationCount(), 0u);
}

TEST_F(CallFlowTest, RejectedCallIsClearedAndTheCallerHearsTheRejectCause) {
    listen();
    const int call = placeCall("0301234567", "4711");
    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    _cmsg reject =
        client_.message(CAPI_CONNECT, kResponse, offer->number(), offer->cmsg.adr.adrPLCI);
    reject.Reject = 3;  // user busy
    ASSERT_EQ(client_.put(reject), 0u);
    auto cleared = client_.expect(CAPI_DISCONNECT, kIndication);
    ASSERT_NE(cleared, nullptr);
    client_.respond(*cleared);
    EXPECT_TRUE(eventually([call](const sim::Exchange& exchange) {
        return exchange.call(call)->state == sim::CallState::Cleared;
    }));
    // The caller's clearing reason for Reject 3 is 0x3491.
    EXPECT_EQ(callCopy(call).reason, 0x3491);
}

class RealTimeCallTest : public CallFixture {
protected:
    void configure(sim::ExchangeConfig& config) override {
        config.pacing = sim::AudioPacing::RealTime;
        // With the audio directory set to the test's home, the per-call files can be read back
        // with home_.read.
        config.audioDirectory = home_.path();
    }
};

TEST_F(RealTimeCallTest, BlocksAreConfirmedAtTheLineRateAndStoredPerCall) {
    listen();
    const int call = placeCall("0301234567", "4711");
    auto offer = client_.expect(CAPI_CONNECT, kIndication);
    ASSERT_NE(offer, nullptr);
    const std::uint32_t ncci = acceptAndConnect(*offer);
    ASSERT_NE(ncci, 0u);
    const auto start = std::chrono::steady_clock::now();
    const std::string block(800, '\x33');  // 100 ms each
    // Four blocks of 100 ms with handles 0 to 3 make 400 ms of audio at the line rate.
    for (std::uint16_t handle = 0; handle < 4; ++handle) {
        ASSERT_EQ(client_.putData(ncci, block, handle), 0u);
    }
    int confirmed = 0;
    while (confirmed < 4) {
        auto message = client_.next();
        ASSERT_NE(message, nullptr);
        if (message->command() == CAPI_DATA_B3 && message->subcommand() == kIndication) {
            // Under real-time pacing the line sends indications throughout. They are answered so
            // the window stays open, while only confirmations are counted.
            client_.respond(*message);  // the line keeps delivering, silence included
        } else if (message->command() == CAPI_DATA_B3 && message->subcommand() == kConfirmation) {
            // Confirmations must come in the order the handles were sent.
            EXPECT_EQ(message->cmsg.DataHandle, confirmed);
            ++confirmed;
        }
    }
    // 390 ms leaves 10 ms of slack below the 400 ms that four blocks take at the line rate.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(390));
    // The stored file is the nine-byte header, the same size the PCM reader skips, followed by the
    // four blocks in order.
    EXPECT_EQ(home_.read("call" + std::to_string(call) + ".pcm"),
              "PCMa?????" + block + block + block + block);
}

}  // namespace
}  // namespace sim_test
