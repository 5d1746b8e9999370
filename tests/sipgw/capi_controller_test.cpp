// The gateway's CAPI controller between an application (frames) and a fake SIP side.
#include "sipgw/capi_controller.h"

#include <gtest/gtest.h>

#include "capiserver/capi_codes.h"
#include "capiserver/tone_generator.h"

namespace sipgw {
namespace {

using namespace capiserver;
using namespace capiserver::command;
using namespace capiserver::subcommand;

// The connection id that every application frame arrives on; connectionClosed(kConnection) drops
// the registered application.
constexpr int kConnection = 7;
// The application id written into the header of every message the test sends.
constexpr std::uint16_t kApplId = 3;
// Sent in the registration; the DTMF test expects in-band tone data cut to this many bytes per
// DATA_B3_IND.
constexpr std::uint16_t kBlockSize = 2048;
constexpr std::uint16_t kWindow = 7;

// A supplementary service's function and its info or reason.
using Outcome = std::pair<std::uint16_t, std::uint16_t>;
// Builds the pair that serviceResult returns, so expected and actual outcomes compare with
// EXPECT_EQ.
Outcome outcome(std::uint16_t function, std::uint16_t result) {
    return {function, result};
}

// Records each SIP-side call as a line in `journal`, in call order, so tests can compare whole
// sequences. Sent audio goes to `sent` instead, to keep the journal readable.
struct FakeSip final : SipCalls {
    int dial(const DialledCall& call) override {
        journal.push_back("dial " + call.called);
        // A dialResult of 0 makes the controller fail the placed call with 0x34A2, as the failure
        // table shows; any other value becomes the SIP call id that later
        // callEstablished/callEnded calls must use.
        return dialResult;
    }
    void ringing(int call) override { journal.push_back("ringing " + std::to_string(call)); }
    void answer(int call) override { journal.push_back("answer " + std::to_string(call)); }
    void reject(int call, std::uint16_t status) override {
        journal.push_back("reject " + std::to_string(call) + " " + std::to_string(status));
    }
    void hangUp(int call) override { journal.push_back("hangUp " + std::to_string(call)); }
    void sendAudio(int, std::string_view audio) override { sent.emplace_back(audio); }
    void sendDtmf(int call, char digit) override {
        journal.push_back("dtmf " + std::to_string(call) + " " + digit);
    }
    void hold(int call) override { journal.push_back("hold " + std::to_string(call)); }
    void retrieve(int call) override { journal.push_back("retrieve " + std::to_string(call)); }
    bool transfer(int held, int consultation) override {
        journal.push_back("transfer " + std::to_string(held) + " " + std::to_string(consultation));
        // When false, the controller reports the transfer as failed with 0x34A9 in its
        // FACILITY_IND.
        return transferResult;
    }
    std::vector<std::string> journal;
    std::vector<std::string> sent;
    int dialResult = 5;  // the id of the call the SIP side places
    bool transferResult = true;
};

// Decodes every frame the controller sends to the application. Frames that fail to decode are
// dropped, so tests only ever see well-formed messages in `messages`.
struct FakeSink final : FrameSink {
    void sendFrame(int, std::string body) override {
        DecodeResult decoded = decodeMessage(body);
        if (decoded.error == DecodeError::None) {
            messages.push_back(std::move(decoded.message));
        }
    }
    std::vector<CapiMessage> messages;
};

// The registration frame the controller must get on a connection before it takes that connection's
// messages. It carries kWindow and kBlockSize among its fields.
std::string registration() {
    std::string body(8, '\0');
    body[4] = static_cast<char>(0xF2);
    body[5] = static_cast<char>(0xFF);
    appendDword(body, 0);
    appendWord(body, 2048);
    appendWord(body, 2);
    appendWord(body, kWindow);
    appendWord(body, kBlockSize);
    body.push_back(2);
    return body;
}

class CapiControllerTest : public testing::Test {
protected:
    // Registers on kConnection, then sends LISTEN_REQ on controller 1 with CIP mask bit 16
    // (telephony) and an info mask of 0. Without this listener offerCall refuses with 480. The
    // sink is cleared so that each test's messages, and sink.messages.front(), begin with its own
    // traffic.
    CapiControllerTest() : controller(profile(), sink, sip, "") {
        controller.frameReceived(kConnection, registration());
        send(MessageBuilder(kApplId, kListen, kRequest, 1)
                 .dword(1)
                 .dword(0)
                 .dword(1U << 16)
                 .dword(0)
                 .structure({})
                 .structure({})
                 .finish());
        sink.messages.clear();
    }

    // One B channel, so a second active call is refused and a held call must give up its channel
    // before another can be placed.
    static ControllerProfile profile() {
        ControllerProfile result;
        result.bChannels = 1;
        return result;
    }

    void send(const std::string& body) { controller.frameReceived(kConnection, body); }

    // The last message the application got, which must be `name`.
    const CapiMessage& last(const std::string& name) {
        // EXPECT rather than ASSERT, so a wrong name is reported and the message is still returned
        // for the caller's further checks.
        EXPECT_FALSE(sink.messages.empty());
        const CapiMessage& message = sink.messages.back();
        EXPECT_EQ(messageName(message.command, message.subcommand), name);
        return message;
    }

    // Offers call 1 and takes it through ALERT, CONNECT and B3 to open audio; the NCCI.
    std::uint32_t connectCall() {
        // Each step needs the previous one's answer: CONNECT_IND gives the PLCI; ALERT_REQ makes
        // the SIP side ring and CONNECT_RESP with 0 (accept) makes it answer; callEstablished(1)
        // yields CONNECT_ACTIVE_IND, and answering it makes the controller itself offer B3 with
        // CONNECT_B3_IND, since this call came in.
        EXPECT_EQ(controller.offerCall(1, {{"301234567", NumberKind::National}, "4711"}), 0);
        const std::uint32_t plci = last("CONNECT_IND").address();
        send(MessageBuilder(kApplId, kAlert, kRequest, 2).dword(plci).structure({}).finish());
        send(MessageBuilder(kApplId, kConnect, kResponse, 3)
                 .dword(plci)
                 .word(0)
                 .structure({})
                 .structure({})
                 .structure({})
                 .structure({})
                 .structure({})
                 .finish());
        controller.callEstablished(1);
        last("CONNECT_ACTIVE_IND");
        send(MessageBuilder(kApplId, kConnectActive, kResponse, 4).dword(plci).finish());
        // The NCCI the controller chose; CONNECT_B3_RESP with 0 accepts it and
        // CONNECT_B3_ACTIVE_RESP completes the voice connection, after which audio flows both
        // ways.
        const std::uint32_t ncci = last("CONNECT_B3_IND").address();
        send(MessageBuilder(kApplId, kConnectB3, kResponse, 5)
                 .dword(ncci)
                 .word(0)
                 .structure({})
                 .finish());
        last("CONNECT_B3_ACTIVE_IND");
        send(MessageBuilder(kApplId, kConnectB3Active, kResponse, 6).dword(ncci).finish());
        return ncci;
    }

    // CONNECT_REQ for `called` (digits after the type octet) with the given CIP.
    void connectRequest(const std::string& called, std::uint16_t cip = 16, char type = '\x80') {
        // Controller 1, the CIP, the called number as a type octet then digits, the calling number
        // "4711" with octets 0x01 0x80, then seven empty structures. The type '\x91' makes the
        // controller dial with a leading '+'.
        send(MessageBuilder(kApplId, kConnect, kRequest, 60)
                 .dword(1)
                 .word(cip)
                 .structure(std::string(1, type) + called)
                 .structure("\x01\x80"
                            "4711")
                 .structure({})
                 .structure({})
                 .structure({})
                 .structure({})
                 .structure({})
                 .structure({})
                 .structure({})
                 .finish());
    }

    // FACILITY_REQ of supplementary service `function` with its parameter structure.
    void service(std::uint32_t plci, std::uint16_t function, const std::string& inner = {}) {
        // The supplementary-service parameter is the function word followed by its own parameter
        // structure, e.g. for hold: function word, then an empty structure.
        std::string parameter;
        appendWord(parameter, function);
        parameter += encodeStructure(inner);
        send(MessageBuilder(kApplId, kFacility, kRequest, 80)
                 .dword(plci)
                 .word(facility::kSupplementaryServices)
                 .structure(parameter)
                 .finish());
    }

    // The function and first word (info or reason) of a supplementary service's
    // FACILITY_CONF or FACILITY_IND.
    static Outcome serviceResult(const CapiMessage& message) {
        // In FACILITY_CONF the info word comes before the facility selector, which shifts the
        // parameter to structure 3; FACILITY_IND has it at 2. The result word sits at byte 3
        // because byte 2 is the inner structure's length byte: function word, length, word gives
        // the 5 bytes required.
        const std::string& parameter =
            message.structure(message.subcommand == kConfirmation ? 3 : 2);
        EXPECT_GE(parameter.size(), 5U);
        return parameter.size() < 5 ? Outcome{}
                                    : outcome(readWord(parameter, 0), readWord(parameter, 3));
    }

    // Call 1 answered and held, its B3 connection cleared; its PLCI.
    std::uint32_t holdCall() {
        // sink.messages.front() is call 1's CONNECT_IND, because the fixture cleared the sink
        // before the test. Hold clears B3, and answering DISCONNECT_B3_IND leaves the call held
        // with no NCCI.
        connectCall();
        const std::uint32_t plci = sink.messages.front().address();
        service(plci, facility::kHold);
        const CapiMessage& b3 = last("DISCONNECT_B3_IND");
        send(MessageBuilder(kApplId, kDisconnectB3, kResponse, 81).dword(b3.address()).finish());
        return plci;
    }

    // The consultation call: dialled as SIP call 5 and answered; its PLCI.
    std::uint32_t consultationCall() {
        // FakeSip answers the dial with call id 5, so callEstablished(5) marks this consultation
        // call as answered; no B3 is opened for it.
        connectRequest("0171555");
        const std::uint32_t plci = last("CONNECT_CONF").address();
        controller.callEstablished(5);
        send(MessageBuilder(kApplId, kConnectActive, kResponse, 82).dword(plci).finish());
        return plci;
    }

    // The messages since `from` by name and address.
    std::vector<std::string> messagesSince(std::size_t from) const {
        // Each entry is "NAME address", so a whole sequence of messages and the PLCI/NCCI each
        // went to compares in one EXPECT.
        std::vector<std::string> names;
        for (std::size_t i = from; i < sink.messages.size(); ++i) {
            const CapiMessage& message = sink.messages[i];
            names.push_back(messageName(message.command, message.subcommand) + " " +
                            std::to_string(message.address()));
        }
        return names;
    }

    // sip and sink come before controller, which is built from references to them, so both exist
    // when the controller's constructor runs.
    FakeSip sip;
    FakeSink sink;
    CapiController controller;
};

TEST_F(CapiControllerTest, PlacedCallIsDialledAndOpensB3OnTheApplicationsRequest) {
    connectRequest("0301234567");
    const CapiMessage& confirmation = last("CONNECT_CONF");
    EXPECT_EQ(confirmation.word(1), info::kSuccess);
    const std::uint32_t plci = confirmation.address();
    // The PLCI's low byte is the controller number 1 and its next byte the non-zero call index;
    // the NCCI below keeps the PLCI in its low 16 bits and adds a non-zero index above.
    EXPECT_EQ(plci & 0xFF, 1U);
    EXPECT_NE(plci & 0xFF00, 0U);
    EXPECT_EQ(sip.journal, std::vector<std::string>{"dial 0301234567"});

    controller.callEstablished(5);
    EXPECT_EQ(last("CONNECT_ACTIVE_IND").address(), plci);
    sink.messages.clear();
    send(MessageBuilder(kApplId, kConnectActive, kResponse, 61).dword(plci).finish());
    // On a call the application placed, the controller waits for the application's CONNECT_B3_REQ
    // instead of offering B3 itself.
    EXPECT_TRUE(sink.messages.empty()) << "the caller's side opens B3";

    send(MessageBuilder(kApplId, kConnectB3, kRequest, 62).dword(plci).structure({}).finish());
    ASSERT_GE(sink.messages.size(), 2U);
    // CONNECT_B3_REQ is answered with CONNECT_B3_CONF, then at once CONNECT_B3_ACTIVE_IND, so the
    // confirmation is second to last.
    const CapiMessage& b3Confirmation = sink.messages[sink.messages.size() - 2];
    EXPECT_EQ(messageName(b3Confirmation.command, b3Confirmation.subcommand), "CONNECT_B3_CONF");
    EXPECT_EQ(b3Confirmation.word(1), info::kSuccess);
    const std::uint32_t ncci = b3Confirmation.address();
    EXPECT_EQ(ncci & 0xFFFF, plci);
    EXPECT_NE(ncci >> 16, 0U);
    EXPECT_EQ(last("CONNECT_B3_ACTIVE_IND").address(), ncci);
    send(MessageBuilder(kApplId, kConnectB3Active, kResponse, 63).dword(ncci).finish());

    controller.audioReceived(5, std::string(kPacketBytes, 'a'));
    EXPECT_EQ(last("DATA_B3_IND").data, std::string(kPacketBytes, 'a'));
    send(MessageBuilder(kApplId, kDataB3, kRequest, 64)
             .dword(ncci)
             .dword(0)
             .word(kPacketBytes)
             .word(7)
             .word(0)
             .finish(std::string(kPacketBytes, 'x')));
    // Sent audio leaves only on tick(), and DATA_B3_CONF returns the request's data handle 7 once
    // it has gone.
    controller.tick();
    EXPECT_EQ(last("DATA_B3_CONF").word(1), 7U);
    EXPECT_EQ(sip.sent, std::vector<std::string>{std::string(kPacketBytes, 'x')});

    // A second CONNECT_B3_REQ while B3 is open is out of place.
    send(MessageBuilder(kApplId, kConnectB3, kRequest, 65).dword(plci).structure({}).finish());
    EXPECT_EQ(last("CONNECT_B3_CONF").word(1), info::kNotInThisState);
}

TEST_F(CapiControllerTest, InternationalNumberIsDialledWithPlusAndServiceCodesAsTheyAre) {
    const std::pair<char, std::string> cases[] = {{'\x91', "4930123456"},
                                                  {'\x80', "*31#0301234567"}};
    for (const auto& [type, number] : cases) {
        // Each row ends its call (busy) and answers the DISCONNECT_IND, so the next row can again
        // be dialled as SIP call 5 on the single B channel.
        connectRequest(number, 16, type);
        controller.callEnded(5, 486);
        send(MessageBuilder(kApplId, kDisconnect, kResponse, 69)
                 .dword(last("DISCONNECT_IND").address())
                 .finish());
    }
    EXPECT_EQ(sip.journal, (std::vector<std::string>{"dial +4930123456", "dial *31#0301234567"}));
}

// CONNECT_CONF always reports success; a failure shows only in the DISCONNECT_IND reason. Rows
// with sipStatus 0 fail inside the controller without any SIP event: an empty or non-digit number
// and CIP 2 are never dialled, and dialResult 0 is refused by the SIP side.
TEST_F(CapiControllerTest, PlacedCallThatFailsEndsWithTheCauseOfItsFailure) {
    const struct {
        std::string called;
        std::uint16_t cip;
        int dialResult;
        std::uint16_t sipStatus;  // how the SIP side ends a dialled call
        std::uint16_t reason;
    } cases[] = {
        {"0301234567", 16, 5, 486, 0x3491},  // user busy
        {"0301234567", 16, 5, 404, 0x3481},  // unallocated number
        {"0301234567", 1, 5, 408, 0x34E6},   // no answer in time
        {"0301234567", 16, 0, 0, 0x34A2},    // the SIP side cannot place it
        {"", 16, 5, 0, 0x349C},              // no number
        {"03x1", 16, 5, 0, 0x349C},
        {"0301234567", 2, 5, 0, 0x34D8},  // unrestricted digital: not over SIP
    };
    for (const auto& row : cases) {
        sip.journal.clear();
        sip.dialResult = row.dialResult;
        const std::size_t before = sink.messages.size();
        connectRequest(row.called, row.cip);
        ASSERT_GT(sink.messages.size(), before);
        const CapiMessage& confirmation = sink.messages[before];
        ASSERT_EQ(messageName(confirmation.command, confirmation.subcommand), "CONNECT_CONF");
        EXPECT_EQ(confirmation.word(1), info::kSuccess);
        const std::uint32_t plci = confirmation.address();
        if (row.sipStatus != 0) {
            // Ringing before the final status mirrors a SIP call that rang and was then refused or
            // timed out.
            controller.callRinging(row.dialResult);
            controller.callEnded(row.dialResult, row.sipStatus);
        }
        const CapiMessage& disconnect = last("DISCONNECT_IND");
        EXPECT_EQ(disconnect.address(), plci) << row.called;
        EXPECT_EQ(disconnect.word(1), row.reason) << row.called << " " << row.sipStatus;
        send(MessageBuilder(kApplId, kDisconnect, kResponse, 66).dword(plci).finish());
        // Answering DISCONNECT_IND releases the PLCI; the next row relies on it being free.
        EXPECT_EQ(controller.activeCalls(), 0);
    }
}

// The fixture's LISTEN has info mask 0, so the first ringing produces no message. The second
// LISTEN sets bit 4, after which ringing arrives as INFO_IND 0x8001 on the placed call's PLCI.
TEST_F(CapiControllerTest, RingingIsReportedOnlyToApplicationsAskingForCallProgression) {
    connectRequest("0301234567");
    controller.callRinging(5);
    last("CONNECT_CONF");
    send(MessageBuilder(kApplId, kListen, kRequest, 67)
             .dword(1)
             .dword(1U << 4)
             .dword(1U << 16)
             .dword(0)
             .structure({})
             .structure({})
             .finish());
    controller.callRinging(5);
    const CapiMessage& alerting = last("INFO_IND");
    EXPECT_EQ(alerting.word(1), 0x8001U);
    // The application gives up before the answer: CANCEL.
    send(MessageBuilder(kApplId, kDisconnect, kRequest, 68)
             .dword(alerting.address())
             .structure({})
             .finish());
    // A DISCONNECT_REQ before the answer hangs up SIP call 5 and clears the call with reason 0.
    EXPECT_EQ(sip.journal.back(), "hangUp 5");
    EXPECT_EQ(last("DISCONNECT_IND").word(1), 0U);
}

TEST_F(CapiControllerTest, OffersTheCallWithItsNumbersAsTelephony) {
    // An international calling number is offered with type octet 0x11 before the 0x80 octet; the
    // called number "4711" carries only 0x80.
    ASSERT_EQ(controller.offerCall(1, {{"4930123456", NumberKind::International}, "4711"}), 0);
    const CapiMessage& indication = last("CONNECT_IND");
    EXPECT_EQ(indication.word(1), 16U);  // CIP telephony
    EXPECT_EQ(indication.structure(2),
              "\x80"
              "4711");
    EXPECT_EQ(indication.structure(3), std::string("\x11\x80") + "4930123456");
}

TEST_F(CapiControllerTest, AnsweredCallCarriesAudioBothWaysAtTheLinePace) {
    const std::uint32_t ncci = connectCall();
    EXPECT_EQ(sip.journal, (std::vector<std::string>{"ringing 1", "answer 1"}));

    // Received audio is passed up at once as DATA_B3_IND on the call's NCCI.
    controller.audioReceived(1, std::string(kPacketBytes, 'a'));
    const CapiMessage& received = last("DATA_B3_IND");
    EXPECT_EQ(received.address(), ncci);
    EXPECT_EQ(received.data, std::string(kPacketBytes, 'a'));

    // Two packets' worth: confirmed only once both have left.
    send(MessageBuilder(kApplId, kDataB3, kRequest, 9)
             .dword(ncci)
             .dword(0)
             .word(2 * kPacketBytes)
             .word(42)
             .word(0)
             .finish(std::string(kPacketBytes, 'x') + std::string(kPacketBytes, 'y')));
    // The controller sends one packet per tick, so a two-packet DATA_B3_REQ has sent only 'x'
    // after the first tick and is confirmed, with handle 42, only after the second.
    controller.tick();
    EXPECT_EQ(messageName(sink.messages.back().command, sink.messages.back().subcommand),
              "DATA_B3_IND");
    controller.tick();
    const CapiMessage& confirmation = last("DATA_B3_CONF");
    EXPECT_EQ(confirmation.word(1), 42U);  // the data handle
    EXPECT_EQ(confirmation.word(2), info::kSuccess);
    EXPECT_EQ(sip.sent, (std::vector<std::string>{std::string(kPacketBytes, 'x'),
                                                  std::string(kPacketBytes, 'y')}));
}

TEST_F(CapiControllerTest, CallerHangingUpClearsB3ThenTheCallWithItsCause) {
    connectCall();
    // Status 486 is mapped to reason 0x3491, as for a placed call; B3 is cleared first, so
    // DISCONNECT_B3_IND is second to last.
    controller.callEnded(1, 486);
    ASSERT_GE(sink.messages.size(), 2U);
    const CapiMessage& b3 = sink.messages[sink.messages.size() - 2];
    EXPECT_EQ(messageName(b3.command, b3.subcommand), "DISCONNECT_B3_IND");
    const CapiMessage& disconnect = last("DISCONNECT_IND");
    EXPECT_EQ(disconnect.word(1), 0x3491U);  // user busy
    send(MessageBuilder(kApplId, kDisconnect, kResponse, 20).dword(disconnect.address()).finish());
    EXPECT_EQ(controller.activeCalls(), 0);
}

TEST_F(CapiControllerTest, ApplicationHangingUpSendsBye) {
    connectCall();
    const std::uint32_t plci = sink.messages.front().address();
    // The PLCI comes from call 1's CONNECT_IND; the request hangs up SIP call 1 and clears with
    // reason 0, since the application chose to end it.
    send(MessageBuilder(kApplId, kDisconnect, kRequest, 30).dword(plci).structure({}).finish());
    EXPECT_EQ(sip.journal.back(), "hangUp 1");
    EXPECT_EQ(last("DISCONNECT_IND").word(1), 0U);
}

TEST_F(CapiControllerTest, RejectedCallGetsTheMatchingSipStatus) {
    const struct {
        std::uint16_t reject;
        std::string expected;
    } cases[] = {
        {3, "reject 1 486"}, {2, "reject 1 603"}, {7, "reject 1 488"}, {1, "reject 1 480"}};
    // CONNECT_RESP reject values map to SIP statuses: 1 gives 480, 2 gives 603, 3 gives 486 and 7
    // gives 488. Each rejection still ends with DISCONNECT_IND, whose response frees the PLCI for
    // the next row.
    for (const auto& row : cases) {
        sip.journal.clear();
        ASSERT_EQ(controller.offerCall(1, {{"301234567", NumberKind::National}, "4711"}), 0);
        const std::uint32_t plci = last("CONNECT_IND").address();
        send(MessageBuilder(kApplId, kConnect, kResponse, 2)
                 .dword(plci)
                 .word(row.reject)
                 .structure({})
                 .structure({})
                 .structure({})
                 .structure({})
                 .structure({})
                 .finish());
        EXPECT_EQ(sip.journal, std::vector<std::string>{row.expected}) << row.reject;
        send(MessageBuilder(kApplId, kDisconnect, kResponse, 3)
                 .dword(last("DISCONNECT_IND").address())
                 .finish());
        EXPECT_EQ(controller.activeCalls(), 0);
    }
}

TEST_F(CapiControllerTest, RefusesCallsBeyondItsChannelsAndWithoutListener) {
    ASSERT_EQ(controller.offerCall(1, {{"301234567", NumberKind::National}, "4711"}), 0);
    // With one B channel the second call is refused busy. Closing the application's connection
    // rejects its offered call with 480, and with no listener left later offers also get 480.
    EXPECT_EQ(controller.offerCall(2, {{"301234568", NumberKind::National}, "4711"}), 486);
    controller.connectionClosed(kConnection);
    EXPECT_EQ(sip.journal.back(), "reject 1 480");
    EXPECT_EQ(controller.offerCall(3, {{"301234569", NumberKind::National}, "4711"}), 480);
}

TEST_F(CapiControllerTest, DtmfTravelsAsFacilityOnceTheApplicationListens) {
    connectCall();
    const std::uint32_t plci = sink.messages.front().address();
    // Before the application starts DTMF listening, the digit is played in band: the first
    // kBlockSize bytes of its tone pair arrive as audio.
    controller.dtmfReceived(1, '#');  // not listening yet: the tone pair in band
    EXPECT_EQ(last("DATA_B3_IND").data, dtmfTones("#", ToneShape{})->substr(0, kBlockSize));
    std::string startListen;
    appendWord(startListen, 1);
    appendWord(startListen, 60);
    appendWord(startListen, 60);
    // Facility selector 1 with function 1 starts DTMF listening; after that a received digit
    // arrives as FACILITY_IND carrying the digit string.
    send(MessageBuilder(kApplId, kFacility, kRequest, 50)
             .dword(plci)
             .word(1)
             .structure(startListen)
             .finish());
    EXPECT_EQ(last("FACILITY_CONF").word(1), info::kSuccess);
    controller.dtmfReceived(1, '#');
    const CapiMessage& indication = last("FACILITY_IND");
    EXPECT_EQ(indication.word(1), 1U);
    EXPECT_EQ(indication.structure(2), "#");

    std::string sendDigits;
    appendWord(sendDigits, 3);
    appendWord(sendDigits, 60);
    appendWord(sendDigits, 60);
    sendDigits += encodeStructure("12");
    // Function 3 sends the digits of its structure to the SIP side one by one, so the journal's
    // last entry is the final digit, '2'.
    send(MessageBuilder(kApplId, kFacility, kRequest, 51)
             .dword(plci)
             .word(1)
             .structure(sendDigits)
             .finish());
    EXPECT_EQ(last("FACILITY_CONF").word(1), info::kSuccess);
    EXPECT_EQ(sip.journal.back(), "dtmf 1 2");
}

TEST_F(CapiControllerTest, AnswersUnsupportedRequestsAndGarbageWithoutCrashing) {
    // Facility selector 5 (line interconnect) has no SIP counterpart.
    send(MessageBuilder(kApplId, kFacility, kRequest, 40).dword(1).word(5).structure({}).finish());
    EXPECT_EQ(last("FACILITY_CONF").word(1), info::kFacilityNotSupported);
    send(MessageBuilder(kApplId, kDataB3, kRequest, 41)
             .dword(0x10101)
             .dword(0)
             .word(4)
             .word(1)
             .word(0)
             .finish("abcd"));
    // A DATA_B3_REQ for an NCCI that was never opened is confirmed with kIllegalIdentifier in its
    // info word (word 2); the frames below are dropped without any reply or call.
    EXPECT_EQ(last("DATA_B3_CONF").word(2), info::kIllegalIdentifier);
    send(std::string("\x05\x00\x03\x00\x86\x80", 6));  // shorter than its header
    send(std::string(40, '\xFF'));
    EXPECT_EQ(controller.activeCalls(), 0);
}

TEST_F(CapiControllerTest, SupportedServicesAreHoldRetrieveAndExplicitCallTransfer) {
    // Asked on PLCI 1, an address of the controller alone, since the services belong to the
    // controller.
    service(1, facility::kGetSupportedServices);
    const CapiMessage& confirmation = last("FACILITY_CONF");
    EXPECT_EQ(confirmation.word(1), info::kSuccess);
    // function 0, then {info, the services mask}: bit 0 hold/retrieve, bit 2 ECT.
    std::string answer;
    // Expected parameter: function word 0, then a 6-byte structure holding the info word and the
    // services dword. appendWord(6) writes 06 00 and pop_back leaves just the length byte 06.
    appendWord(answer, 0);
    appendWord(answer, 6);  // the structure's length byte and the info's low byte
    answer.pop_back();
    appendWord(answer, info::kSuccess);
    appendDword(answer, 0x05);
    EXPECT_EQ(confirmation.structure(3), answer);
}

TEST_F(CapiControllerTest, HoldClearsTheVoiceConnectionAndRetrieveLetsItBeOpenedAgain) {
    connectCall();
    const std::uint32_t plci = sink.messages.front().address();
    const std::size_t before = sink.messages.size();
    // Hold is confirmed and then indicated, both with function 2 and result 0, and then B3 is
    // cleared; the NCCI is read from that last message.
    service(plci, facility::kHold);
    const std::uint32_t ncci = sink.messages.back().address();
    EXPECT_EQ(messagesSince(before),
              (std::vector<std::string>{"FACILITY_CONF " + std::to_string(plci),
                                        "FACILITY_IND " + std::to_string(plci),
                                        "DISCONNECT_B3_IND " + std::to_string(ncci)}));
    EXPECT_EQ(serviceResult(sink.messages[before]), outcome(2, 0));
    EXPECT_EQ(serviceResult(sink.messages[before + 1]), outcome(2, 0));
    EXPECT_EQ(sip.journal.back(), "hold 1");
    send(MessageBuilder(kApplId, kDisconnectB3, kResponse, 81).dword(ncci).finish());
    // Held, the caller hears nothing of the application and the application nothing of it.
    controller.audioReceived(1, std::string(kPacketBytes, 'a'));
    EXPECT_EQ(messageName(sink.messages.back().command, sink.messages.back().subcommand),
              "DISCONNECT_B3_IND");

    service(plci, facility::kRetrieve);
    EXPECT_EQ(serviceResult(last("FACILITY_IND")), outcome(3, 0));
    EXPECT_EQ(sip.journal.back(), "retrieve 1");
    // After retrieve, the application reopens B3 itself with CONNECT_B3_REQ; the new NCCI is read
    // from CONNECT_B3_ACTIVE_IND, and audio flows again.
    send(MessageBuilder(kApplId, kConnectB3, kRequest, 83).dword(plci).structure({}).finish());
    const CapiMessage& active = last("CONNECT_B3_ACTIVE_IND");
    send(MessageBuilder(kApplId, kConnectB3Active, kResponse, 84).dword(active.address()).finish());
    controller.audioReceived(1, std::string(kPacketBytes, 'b'));
    EXPECT_EQ(last("DATA_B3_IND").data, std::string(kPacketBytes, 'b'));
}

// The held call has given up the only B channel, so the consultation dial succeeds; retrieving the
// held call is refused in its FACILITY_IND with kNoChannel until the consultation call has ended
// and its PLCI has been freed.
TEST_F(CapiControllerTest, HeldCallLeavesItsChannelToTheConsultationCall) {
    const std::uint32_t held = holdCall();
    const std::uint32_t consultation = consultationCall();
    EXPECT_NE(held, consultation);
    EXPECT_EQ(sip.journal.back(), "dial 0171555");
    // Both channels' worth in use: taking the caller back needs the consultation call gone.
    service(held, facility::kRetrieve);
    EXPECT_EQ(serviceResult(last("FACILITY_IND")), outcome(3, reason::kNoChannel));
    controller.callEnded(5, 486);
    send(MessageBuilder(kApplId, kDisconnect, kResponse, 85).dword(consultation).finish());
    service(held, facility::kRetrieve);
    EXPECT_EQ(serviceResult(last("FACILITY_IND")), outcome(3, 0));
}

// The partner parameter is the held call's PLCI; ECT may be addressed to either call and is always
// sent as transfer(held SIP call 1, consultation 5). The outcome waits for transferEnded: 200
// gives 0, 603 gives 0x3495 and 408 gives 0x34E6, reported on the addressed PLCI and followed by
// DISCONNECT_IND 0x3490 for each call that is cleared.
TEST_F(CapiControllerTest, ExplicitCallTransferReportsTheReferOutcome) {
    const struct {
        bool addressedToHeld;    // ECT on the held call naming itself, else on the consultation
        bool targetLeavesFirst;  // the target's BYE arrives before the NOTIFY
        std::uint16_t sipStatus;
        std::uint16_t reason;
    } cases[] = {
        {false, false, 200, 0},
        {true, true, 200, 0},
        {false, true, 603, 0x3495},
        {true, false, 408, 0x34E6},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.addressedToHeld) + " " + std::to_string(row.sipStatus));
        const std::uint32_t held = holdCall();
        const std::uint32_t consultation = consultationCall();
        sip.journal.clear();
        std::string partner;
        appendDword(partner, held);
        const std::uint32_t addressed = row.addressedToHeld ? held : consultation;
        service(addressed, facility::kExplicitCallTransfer, partner);
        EXPECT_EQ(serviceResult(last("FACILITY_CONF")), outcome(6, 0));
        EXPECT_EQ(sip.journal, std::vector<std::string>{"transfer 1 5"});
        const std::size_t before = sink.messages.size();
        if (row.targetLeavesFirst) {
            // The consultation call's own end produces no message of its own while the transfer is
            // pending.
            controller.callEnded(5, 0);
            EXPECT_EQ(sink.messages.size(), before) << "the outcome decides";
        }
        controller.transferEnded(1, row.sipStatus);
        ASSERT_GT(sink.messages.size(), before);
        const CapiMessage& result = sink.messages[before];
        EXPECT_EQ(messageName(result.command, result.subcommand), "FACILITY_IND");
        EXPECT_EQ(result.address(), addressed);
        EXPECT_EQ(serviceResult(result), outcome(6, row.reason));
        std::vector<std::string> cleared;
        for (std::size_t i = before + 1; i < sink.messages.size(); ++i) {
            EXPECT_EQ(sink.messages[i].word(1), 0x3490U);  // normal call clearing
            cleared.push_back(std::to_string(sink.messages[i].address()));
        }
        if (row.sipStatus == 200) {
            // Joined, both calls end; the gateway hangs up the SIP calls still up.
            EXPECT_EQ(cleared, (std::vector<std::string>{std::to_string(held),
                                                         std::to_string(consultation)}));
            std::vector<std::string> expected{"transfer 1 5", "hangUp 1"};
            if (!row.targetLeavesFirst) {
                expected.push_back("hangUp 5");
            }
            EXPECT_EQ(sip.journal, expected);
        } else {
            // Failed, the caller stays held; a consultation call already gone ends now.
            EXPECT_EQ(cleared, row.targetLeavesFirst
                                   ? std::vector<std::string>{std::to_string(consultation)}
                                   : std::vector<std::string>{});
        }
        // The application clears what is left, as tv_serv does after a failed transfer.
        for (const std::uint32_t plci : {held, consultation}) {
            // DISCONNECT_REQ then DISCONNECT_RESP for both PLCIs, so each row ends with no active
            // calls and the next row can reuse SIP calls 1 and 5.
            send(MessageBuilder(kApplId, kDisconnect, kRequest, 86)
                     .dword(plci)
                     .structure({})
                     .finish());
            send(MessageBuilder(kApplId, kDisconnect, kResponse, 87).dword(plci).finish());
        }
        EXPECT_EQ(controller.activeCalls(), 0);
    }
}

TEST_F(CapiControllerTest, SupplementaryServicesOutOfPlaceOrUnsupportedAreRefused) {
    connectCall();
    const std::uint32_t plci = sink.messages.front().address();
    // Not in this state: retrieving an active call; ECT without a held call.
    service(plci, facility::kRetrieve);
    EXPECT_EQ(last("FACILITY_CONF").word(1), info::kNotInThisState);
    std::string self;
    appendDword(self, plci);
    service(plci, facility::kExplicitCallTransfer, self);
    EXPECT_EQ(last("FACILITY_CONF").word(1), info::kIllegalIdentifier);
    service(plci, facility::kExplicitCallTransfer, "\x01");
    EXPECT_EQ(last("FACILITY_CONF").word(1), info::kIllegalParameterCoding);
    service(0x0F01, facility::kHold);
    EXPECT_EQ(last("FACILITY_CONF").word(1), info::kIllegalIdentifier);
    EXPECT_EQ(sip.journal, (std::vector<std::string>{"ringing 1", "answer 1"}));

    // Services SIP does not carry here: confirmed, and refused in their indication, where
    // the application looks for the outcome.
    for (const std::uint16_t function :
         {facility::kSuspend, facility::kThreePartyBegin, std::uint16_t{8}}) {
        // Suspend, three-party begin and function 8 are confirmed with success, but the
        // confirmation's parameter and the following FACILITY_IND both carry kServiceNotSupported.
        service(plci, function, function == facility::kThreePartyBegin ? self : "");
        ASSERT_GE(sink.messages.size(), 2U);
        const CapiMessage& confirmation = sink.messages[sink.messages.size() - 2];
        EXPECT_EQ(confirmation.word(1), info::kSuccess);
        EXPECT_EQ(serviceResult(confirmation), outcome(function, info::kServiceNotSupported));
        EXPECT_EQ(serviceResult(last("FACILITY_IND")),
                  outcome(function, info::kServiceNotSupported));
    }
}

TEST_F(CapiControllerTest, TransferThatCannotBeSentFailsInItsIndication) {
    const std::uint32_t held = holdCall();
    const std::uint32_t consultation = consultationCall();
    // With the SIP side unable to send the transfer, the failure comes in the FACILITY_IND on the
    // addressed consultation PLCI with reason 0x34A9.
    sip.transferResult = false;
    std::string partner;
    appendDword(partner, held);
    service(consultation, facility::kExplicitCallTransfer, partner);
    const CapiMessage& result = last("FACILITY_IND");
    EXPECT_EQ(result.address(), consultation);
    EXPECT_EQ(serviceResult(result), outcome(6, 0x34A9));
}

}  // namespace
}  // namespace sipgw
