// Routing of indications and confirmations to the connection control, with their answers.
#include "server/capi/capi_dispatcher.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/server/recording_event_handler.h"
#include "tests/support/case_name.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::RecordingEventHandler;

// Messages to be fetched, and the messages sent in answer.
class FakeApplication : public server::CapiMessageSource, public server::CapiMessagePort {
public:
    // Returns 0x1104 when the queue is empty, the code the dispatcher must treat as nothing to
    // fetch (EmptyQueueIsIgnored). Each call counts in fetches, including empty ones.
    unsigned get(std::uint8_t*& message) override {
        ++fetches;
        if (incoming.empty()) {
            return 0x1104;
        }
        // The fetched message is kept in current so the pointer handed out stays valid until the
        // next get, like a receive buffer.
        current = incoming.front();
        incoming.pop_front();
        message = current.data();
        return 0;
    }
    // Each sent message is decoded back into _cmsg so tests can compare named fields.
    unsigned put(std::uint8_t* message) override {
        _cmsg decoded{};
        capi_message2cmsg(&decoded, message);
        sent.push_back(decoded);
        return 0;
    }

    std::deque<Bytes> incoming;
    Bytes current;
    std::vector<_cmsg> sent;
    int fetches = 0;
};

Bytes encode(_cmsg& message) {
    Bytes bytes(512);
    // capi_cmsg2message stores the total length little-endian in the first two bytes. For example,
    // bytes {0x1A, 0x00} give 26, and the buffer is cut to that size.
    EXPECT_EQ(capi_cmsg2message(&message, bytes.data()), 0u);
    bytes.resize(bytes[0] | (bytes[1] << 8));
    return bytes;
}

// Application id 1 and message number 11 by default; the confirmations below pass 0.
_cmsg header(std::uint8_t command, std::uint8_t subcommand, std::uint32_t address,
             std::uint16_t number = 11) {
    _cmsg message{};
    capi_cmsg_header(&message, 1, command, subcommand, number, address);
    return message;
}

class Dispatch : public testing::Test {
protected:
    void deliver(_cmsg message) {
        application_.incoming.push_back(encode(message));
        // onMessageArrived returns true whenever a message was fetched, even one it drops; false
        // is seen only when nothing was fetched.
        EXPECT_TRUE(dispatcher_.onMessageArrived());
    }

    // Delivers an incoming call on PLCI 0x101 and takes it onto the channel.
    void callArrives() {
        // PLCI 0x101 with CIP 1 is the call the single channel takes, so later messages for 0x101
        // and its NCCI 0x10101 belong to it.
        _cmsg connect = header(CAPI_CONNECT, CAPI_IND, 0x101);
        connect.CIPValue = 1;
        deliver(connect);
    }

    FakeApplication application_;
    RecordingEventHandler handler_;
    std::atomic<bool> stopFlag_{false};
    std::vector<unsigned> servicesAnswers_;
    // The sender uses the same fake port with application id 1 and default CapiSettings. The
    // dispatcher is declared last because it takes all the other members. Its callback records the
    // Info of each confirmation passed to it.
    server::CapiMessageSender sender_{application_, 1, server::CapiSettings{}};
    server::CapiDispatcher dispatcher_{
        application_, sender_, handler_, stopFlag_,
        [this](const _cmsg& c) { servicesAnswers_.push_back(c.Info); }};
};

TEST_F(Dispatch, IncomingCallCarriesPlciCipAndNumbers) {
    // The first byte of each party number is its structure length. The handler gets the content
    // without it: called {0x81,'1','2','3'}, calling 6 bytes.
    std::uint8_t called[] = {4, 0x81, '1', '2', '3'};
    std::uint8_t calling[] = {6, 0x21, 0x80, '3', '0', '1', '2'};
    _cmsg connect = header(CAPI_CONNECT, CAPI_IND, 0x101);
    connect.CIPValue = 16;
    connect.CalledPartyNumber = called;
    connect.CallingPartyNumber = calling;
    deliver(connect);

    ASSERT_EQ(handler_.calls.size(), 1u);
    const server::IncomingCall& call = handler_.calls.front();
    EXPECT_EQ(call.plci, 0x101u);
    EXPECT_EQ(call.cipValue, 16u);
    EXPECT_EQ(Bytes(call.calledNumber.content().begin(), call.calledNumber.content().end()),
              (Bytes{0x81, '1', '2', '3'}));
    EXPECT_EQ(call.callingNumber.content().size(), 6u);
    EXPECT_TRUE(application_.sent.empty()) << "the answer to a call follows later";
}

TEST_F(Dispatch, CallWithoutFreeChannelIsRejectedAtOnce) {
    callArrives();
    // The single channel is busy with 0x101, so the dispatcher answers itself: Reject 2 on the new
    // PLCI 0x201 with the incoming message number 33. The handler never sees the second call.
    _cmsg second = header(CAPI_CONNECT, CAPI_IND, 0x201, 33);
    deliver(second);

    EXPECT_EQ(handler_.calls.size(), 1u);
    ASSERT_EQ(application_.sent.size(), 1u);
    const _cmsg& response = application_.sent.front();
    EXPECT_EQ(response.Command, CAPI_CONNECT);
    EXPECT_EQ(response.Subcommand, CAPI_RESP);
    EXPECT_EQ(response.Reject, 2);
    EXPECT_EQ(response.adr.adrPLCI, 0x201u);
    EXPECT_EQ(response.Messagenumber, 33);
}

TEST_F(Dispatch, EmptyDataBlockIsAnsweredAndChangesNothing) {
    callArrives();
    // Setting the handler's NCCI to 0x10101 makes the data's address match the channel's voice
    // connection.
    handler_.ncci = 0x10101;
    std::uint8_t nothing[1] = {};
    _cmsg data = header(CAPI_DATA_B3, CAPI_IND, 0x10101);
    data.Data = nothing;
    data.DataLength = 0;
    data.DataHandle = 5;
    // Clearing the events leaves only those caused by the delivered data.
    handler_.events.clear();
    deliver(data);

    EXPECT_TRUE(handler_.events.empty());
    ASSERT_EQ(application_.sent.size(), 1u);
    EXPECT_EQ(application_.sent.front().Command, CAPI_DATA_B3);
    EXPECT_EQ(application_.sent.front().Subcommand, CAPI_RESP);
    // The answer echoes DataHandle 5 even though no data was passed on.
    EXPECT_EQ(application_.sent.front().DataHandle, 5);
}

TEST_F(Dispatch, VoiceDataReachesTheChannelAndIsAnswered) {
    callArrives();
    handler_.ncci = 0x10101;
    std::uint8_t block[] = {1, 2, 3};
    _cmsg data = header(CAPI_DATA_B3, CAPI_IND, 0x10101);
    data.Data = block;
    data.DataLength = 3;
    deliver(data);
    EXPECT_EQ(handler_.voiceData, (Bytes{1, 2, 3}));
    EXPECT_EQ(application_.sent.size(), 1u);
}

// Found by fuzz/capi_dispatch_fuzz: a length beyond the registered block size, which would
// read past libcapi20's receive buffer.
TEST_F(Dispatch, DataBlockLongerThanRegisteredIsAnsweredAndDropped) {
    callArrives();
    handler_.ncci = 0x10101;
    // One byte more than the default maxBDataLen, so the block exceeds what was registered.
    std::vector<std::uint8_t> block(server::CapiSettings{}.maxBDataLen + 1, 0x55);
    _cmsg data = header(CAPI_DATA_B3, CAPI_IND, 0x10101);
    data.Data = block.data();
    data.DataLength = static_cast<std::uint16_t>(block.size());
    data.DataHandle = 9;
    handler_.events.clear();
    deliver(data);
    EXPECT_TRUE(handler_.events.empty());
    ASSERT_EQ(application_.sent.size(), 1u);
    EXPECT_EQ(application_.sent.front().Subcommand, CAPI_RESP);
    EXPECT_EQ(application_.sent.front().DataHandle, 9);
}

TEST_F(Dispatch, DtmfDigitsOneEventEach) {
    callArrives();
    // A structure of length 3 followed by three digits gives one event per digit, in order, and a
    // single answer with selector 1.
    std::uint8_t digits[] = {3, '1', '#', '*'};
    _cmsg facility = header(CAPI_FACILITY, CAPI_IND, 0x101);
    facility.FacilitySelector = 1;
    facility.FacilityIndicationParameter = digits;
    handler_.events.clear();
    deliver(facility);
    EXPECT_EQ(handler_.events, (std::vector<std::string>{"digit 1", "digit #", "digit *"}));
    ASSERT_EQ(application_.sent.size(), 1u);
    EXPECT_EQ(application_.sent.front().FacilitySelector, 1);
}

TEST_F(Dispatch, NetworkTimeOnlyForDateAndTime) {
    // The five bytes after the length byte reach the handler unchanged: 26, 12, 13, 18, 30 appear
    // as \x1A\x0C\x0D\x12\x1E. InfoNumber 0x1E produces no event, but both indications are
    // answered, hence 2 sent.
    std::uint8_t time[] = {5, 26, 12, 13, 18, 30};
    _cmsg info = header(CAPI_INFO, CAPI_IND, 0x101);
    info.InfoNumber = 0x29;
    info.InfoElement = time;
    deliver(info);
    _cmsg other = header(CAPI_INFO, CAPI_IND, 0x101);
    other.InfoNumber = 0x1E;
    other.InfoElement = time;
    deliver(other);
    EXPECT_EQ(handler_.events, (std::vector<std::string>{"network time \x1A\x0C\x0D\x12\x1E"}));
    EXPECT_EQ(application_.sent.size(), 2u);
}

TEST_F(Dispatch, VoiceConnectionLifeAndClearing) {
    // Each of the five indications after the call is answered, so 5 messages are sent. The Reason
    // 0x3490 is reported in decimal as 13456.
    callArrives();
    deliver(header(CAPI_CONNECT_ACTIVE, CAPI_IND, 0x101));
    deliver(header(CAPI_CONNECT_B3, CAPI_IND, 0x10101));
    deliver(header(CAPI_CONNECT_B3_ACTIVE, CAPI_IND, 0x10101));
    deliver(header(CAPI_DISCONNECT_B3, CAPI_IND, 0x10101));
    _cmsg disconnect = header(CAPI_DISCONNECT, CAPI_IND, 0x101);
    disconnect.Reason = 0x3490;
    deliver(disconnect);

    EXPECT_EQ(handler_.events,
              (std::vector<std::string>{"incoming call", "call active", "voice set up",
                                        "voice active", "voice cleared", "call cleared 13456"}));
    ASSERT_EQ(application_.sent.size(), 5u);
    EXPECT_EQ(application_.sent[1].Command, CAPI_CONNECT_B3);
    EXPECT_EQ(application_.sent[1].Reject, 0);
    EXPECT_EQ(handler_.ncci, 0x10101u);
}

TEST_F(Dispatch, UnknownConnectionsAreAnsweredOrDropped) {
    // Addresses 0x301 and 0x10301 belong to no channel.
    deliver(header(CAPI_CONNECT_B3, CAPI_IND, 0x10301));     // no channel: no answer
    deliver(header(CAPI_DISCONNECT, CAPI_IND, 0x301));       // answered
    deliver(header(CAPI_DISCONNECT_B3, CAPI_IND, 0x10301));  // answered
    deliver(header(CAPI_RESET_B3, CAPI_IND, 0x10301));       // not ours: dropped
    EXPECT_TRUE(handler_.events.empty());
    ASSERT_EQ(application_.sent.size(), 2u);
    EXPECT_EQ(application_.sent[0].Command, CAPI_DISCONNECT);
    EXPECT_EQ(application_.sent[1].Command, CAPI_DISCONNECT_B3);
}

TEST_F(Dispatch, HeldCallClearing) {
    // A DISCONNECT on the PLCI the handler reports as held is routed to the held call instead of a
    // channel.
    handler_.heldPlci = 0x401;
    deliver(header(CAPI_DISCONNECT, CAPI_IND, 0x401));
    EXPECT_EQ(handler_.events, std::vector<std::string>{"held call cleared"});
}

TEST_F(Dispatch, Confirmations) {
    // The events show values in decimal: PLCI 0x101 is 257 and Info 0x2003 is 8195.
    _cmsg connected = header(CAPI_CONNECT, CAPI_CONF, 0x101, 0);
    deliver(connected);
    _cmsg refused = header(CAPI_CONNECT, CAPI_CONF, 0, 0);
    refused.Info = 0x2003;
    deliver(refused);
    EXPECT_EQ(handler_.events,
              (std::vector<std::string>{"outgoing confirmed 0 257", "outgoing failed 0 8195"}));

    // With the channel in use on PLCI 0x101, a failed CONNECT_B3 confirmation makes the dispatcher
    // send a DISCONNECT for that PLCI.
    handler_.inUse = true;
    handler_.plci = 0x101;
    handler_.events.clear();
    _cmsg b3Failed = header(CAPI_CONNECT_B3, CAPI_CONF, 0x10101, 0);
    b3Failed.Info = 0x2001;
    deliver(b3Failed);
    ASSERT_EQ(application_.sent.size(), 1u);
    EXPECT_EQ(application_.sent.front().Command, CAPI_DISCONNECT);
    EXPECT_EQ(application_.sent.front().adr.adrPLCI, 0x101u);

    deliver(header(CAPI_CONNECT_B3, CAPI_CONF, 0x10101, 0));
    _cmsg block = header(CAPI_DATA_B3, CAPI_CONF, 0x10101, 0);
    block.DataHandle = 3;
    block.Info = 0x1103;  // a failed block still frees its slot
    deliver(block);
    EXPECT_EQ(handler_.events, (std::vector<std::string>{"voice set up", "block confirmed 3"}));
}

TEST_F(Dispatch, SupplementaryServicesAnswerGoesToTheBinding) {
    _cmsg answer = header(CAPI_FACILITY, CAPI_CONF, 1, 0);
    // Only the confirmation with selector 3 reaches the binding's callback; the DTMF one with
    // selector 1 does not, so one answer is recorded.
    answer.FacilitySelector = 3;
    deliver(answer);
    _cmsg dtmf = header(CAPI_FACILITY, CAPI_CONF, 1, 0);
    dtmf.FacilitySelector = 1;
    deliver(dtmf);
    EXPECT_EQ(servicesAnswers_.size(), 1u);
}

TEST_F(Dispatch, NothingIsFetchedOnceStopping) {
    application_.incoming.push_back(Bytes{});
    // The stop flag is checked before fetching: fetches stays 0 and the queued message is left
    // untouched.
    stopFlag_ = true;
    EXPECT_FALSE(dispatcher_.onMessageArrived());
    EXPECT_EQ(application_.fetches, 0);
}

TEST_F(Dispatch, EmptyQueueIsIgnored) {
    // One fetch finds the queue empty; the result is false and no event is raised.
    EXPECT_FALSE(dispatcher_.onMessageArrived());
    EXPECT_EQ(application_.fetches, 1);
    EXPECT_TRUE(handler_.events.empty());
}

TEST_F(Dispatch, PartyNumberLongerThanTheMessageDropsTheMessage) {
    _cmsg connect = header(CAPI_CONNECT, CAPI_IND, 0x101);
    std::uint8_t calling[] = {4, 0x21, 0x80, '3', '0'};
    connect.CallingPartyNumber = calling;
    Bytes bytes = encode(connect);
    // Claim a calling number far longer than the message holds: libcapi20 would look for the
    // structures after it beyond the message.
    const auto position =
        std::search(bytes.begin(), bytes.end(), std::begin(calling), std::end(calling));
    ASSERT_NE(position, bytes.end());
    *position = 200;
    application_.incoming.push_back(bytes);
    ASSERT_TRUE(dispatcher_.onMessageArrived());
    EXPECT_TRUE(handler_.calls.empty());
    EXPECT_TRUE(application_.sent.empty());
}

// Messages the dispatch does not route or libcapi20 cannot decode safely, as a broken remote
// CAPI server may send them, are fetched and dropped without an answer. Found by
// fuzz/capi_dispatch_fuzz: a frame of zeros (no layout in libcapi20) and an escaped structure
// length that made the decoder read far beyond the message.
struct UnroutedCase {
    const char* name;
    Bytes message;
};

class UnroutedMessage : public Dispatch, public testing::WithParamInterface<UnroutedCase> {};

TEST_P(UnroutedMessage, IsDroppedWithoutDecoding) {
    Bytes message = GetParam().message;
    message.resize(2048);  // libcapi20's receive buffer, zeros after the message
    application_.incoming.push_back(message);
    EXPECT_TRUE(dispatcher_.onMessageArrived());
    EXPECT_TRUE(handler_.events.empty());
    EXPECT_TRUE(application_.sent.empty());
}

// Bytes 0–1 hold the length little-endian, 2–3 the application id, 4 the command, 5 the
// subcommand, 6–7 the message number, and 8–11 the address. "shorter_than_a_header" claims 6
// bytes, below the 12-byte header. "longer_than_a_receive_buffer" claims 0x0901 = 2305 bytes, more
// than the 2048 padded here. "zeros" is all padding, with length 0.
const UnroutedCase kUnroutedMessages[] = {
    {"zeros", {}},
    {"unknown_command", {12, 0, 1, 0, 0x10, CAPI_IND, 1, 0, 0x01, 0x01, 0, 0}},
    {"unknown_subcommand", {12, 0, 1, 0, CAPI_CONNECT, 0x84, 1, 0, 0x01, 0x01, 0, 0}},
    {"request_sent_to_the_application", {12, 0, 1, 0, CAPI_CONNECT, CAPI_REQ, 1, 0, 1, 0, 0, 0}},
    {"shorter_than_a_header", {6, 0, 1, 0, CAPI_DISCONNECT, CAPI_IND, 1, 0}},
    {"structure_beyond_the_message",
     {16, 0, 1, 0, CAPI_CONNECT, CAPI_IND, 1, 0, 0x01, 0x01, 0, 0, 1, 0, 0xFF, 0xFF}},
    {"nested_structure_beyond_the_message",
     {28, 0, 1, 0, CAPI_CONNECT, CAPI_IND, 1,    0, 0x01, 0x01, 0, 0, 1, 0, 0, 0, 0, 0,
      0,  0, 0, 3, 0xFF,         0xFF,     0xFF, 0, 0,    0}},
    {"longer_than_a_receive_buffer", {0x01, 0x09, 1, 0, CAPI_DISCONNECT, CAPI_IND, 1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Dispatch, UnroutedMessage, testing::ValuesIn(kUnroutedMessages),
                         testing_support::caseName<UnroutedCase>);

}  // namespace
