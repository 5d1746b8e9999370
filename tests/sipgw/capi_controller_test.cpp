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

constexpr int kConnection = 7;
constexpr std::uint16_t kApplId = 3;
constexpr std::uint16_t kBlockSize = 2048;
constexpr std::uint16_t kWindow = 7;

struct FakeSip final : SipCalls {
    int dial(const DialledCall& call) override {
        journal.push_back("dial " + call.called);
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
    std::vector<std::string> journal;
    std::vector<std::string> sent;
    int dialResult = 5;  // the id of the call the SIP side places
};

struct FakeSink final : FrameSink {
    void sendFrame(int, std::string body) override {
        DecodeResult decoded = decodeMessage(body);
        if (decoded.error == DecodeError::None) {
            messages.push_back(std::move(decoded.message));
        }
    }
    std::vector<CapiMessage> messages;
};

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

    static ControllerProfile profile() {
        ControllerProfile result;
        result.bChannels = 1;
        return result;
    }

    void send(const std::string& body) { controller.frameReceived(kConnection, body); }

    // The last message the application got, which must be `name`.
    const CapiMessage& last(const std::string& name) {
        EXPECT_FALSE(sink.messages.empty());
        const CapiMessage& message = sink.messages.back();
        EXPECT_EQ(messageName(message.command, message.subcommand), name);
        return message;
    }

    // Offers call 1 and takes it through ALERT, CONNECT and B3 to open audio; the NCCI.
    std::uint32_t connectCall() {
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

    FakeSip sip;
    FakeSink sink;
    CapiController controller;
};

TEST_F(CapiControllerTest, PlacedCallIsDialledAndOpensB3OnTheApplicationsRequest) {
    connectRequest("0301234567");
    const CapiMessage& confirmation = last("CONNECT_CONF");
    EXPECT_EQ(confirmation.word(1), info::kSuccess);
    const std::uint32_t plci = confirmation.address();
    EXPECT_EQ(plci & 0xFF, 1U);
    EXPECT_NE(plci & 0xFF00, 0U);
    EXPECT_EQ(sip.journal, std::vector<std::string>{"dial 0301234567"});

    controller.callEstablished(5);
    EXPECT_EQ(last("CONNECT_ACTIVE_IND").address(), plci);
    sink.messages.clear();
    send(MessageBuilder(kApplId, kConnectActive, kResponse, 61).dword(plci).finish());
    EXPECT_TRUE(sink.messages.empty()) << "the caller's side opens B3";

    send(MessageBuilder(kApplId, kConnectB3, kRequest, 62).dword(plci).structure({}).finish());
    ASSERT_GE(sink.messages.size(), 2U);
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
        connectRequest(number, 16, type);
        controller.callEnded(5, 486);
        send(MessageBuilder(kApplId, kDisconnect, kResponse, 69)
                 .dword(last("DISCONNECT_IND").address())
                 .finish());
    }
    EXPECT_EQ(sip.journal, (std::vector<std::string>{"dial +4930123456", "dial *31#0301234567"}));
}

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
            controller.callRinging(row.dialResult);
            controller.callEnded(row.dialResult, row.sipStatus);
        }
        const CapiMessage& disconnect = last("DISCONNECT_IND");
        EXPECT_EQ(disconnect.address(), plci) << row.called;
        EXPECT_EQ(disconnect.word(1), row.reason) << row.called << " " << row.sipStatus;
        send(MessageBuilder(kApplId, kDisconnect, kResponse, 66).dword(plci).finish());
        EXPECT_EQ(controller.activeCalls(), 0);
    }
}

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
    EXPECT_EQ(sip.journal.back(), "hangUp 5");
    EXPECT_EQ(last("DISCONNECT_IND").word(1), 0U);
}

TEST_F(CapiControllerTest, OffersTheCallWithItsNumbersAsTelephony) {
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
    EXPECT_EQ(controller.offerCall(2, {{"301234568", NumberKind::National}, "4711"}), 486);
    controller.connectionClosed(kConnection);
    EXPECT_EQ(sip.journal.back(), "reject 1 480");
    EXPECT_EQ(controller.offerCall(3, {{"301234569", NumberKind::National}, "4711"}), 480);
}

TEST_F(CapiControllerTest, DtmfTravelsAsFacilityOnceTheApplicationListens) {
    connectCall();
    const std::uint32_t plci = sink.messages.front().address();
    controller.dtmfReceived(1, '#');  // not listening yet: the tone pair in band
    EXPECT_EQ(last("DATA_B3_IND").data, dtmfTones("#", ToneShape{})->substr(0, kBlockSize));
    std::string startListen;
    appendWord(startListen, 1);
    appendWord(startListen, 60);
    appendWord(startListen, 60);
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
    send(MessageBuilder(kApplId, kFacility, kRequest, 51)
             .dword(plci)
             .word(1)
             .structure(sendDigits)
             .finish());
    EXPECT_EQ(last("FACILITY_CONF").word(1), info::kSuccess);
    EXPECT_EQ(sip.journal.back(), "dtmf 1 2");
}

TEST_F(CapiControllerTest, AnswersUnsupportedRequestsAndGarbageWithoutCrashing) {
    send(MessageBuilder(kApplId, kFacility, kRequest, 40).dword(1).word(3).structure({}).finish());
    EXPECT_EQ(last("FACILITY_CONF").word(1), info::kFacilityNotSupported);
    send(MessageBuilder(kApplId, kDataB3, kRequest, 41)
             .dword(0x10101)
             .dword(0)
             .word(4)
             .word(1)
             .word(0)
             .finish("abcd"));
    EXPECT_EQ(last("DATA_B3_CONF").word(2), info::kIllegalIdentifier);
    send(std::string("\x05\x00\x03\x00\x86\x80", 6));  // shorter than its header
    send(std::string(40, '\xFF'));
    EXPECT_EQ(controller.activeCalls(), 0);
}

}  // namespace
}  // namespace sipgw
