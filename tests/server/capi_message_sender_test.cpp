// The server's CAPI messages, decoded again with libcapi20 to check every parameter.
#include "server/capi/capi_message_sender.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps every message put, as encoded.
class RecordingPort : public server::CapiMessagePort {
public:
    unsigned put(std::uint8_t* message) override {
        const std::size_t length = message[0] | (message[1] << 8);
        messages.emplace_back(message, message + length);
        return 0;
    }

    // The last message, decoded.
    _cmsg last() {
        _cmsg decoded{};
        capi_message2cmsg(&decoded, messages.back().data());
        return decoded;
    }

    std::vector<Bytes> messages;
};

Bytes structure(const _cstruct pointer) {
    return pointer == nullptr ? Bytes{} : Bytes(pointer, pointer + 1 + pointer[0]);
}

class CapiMessages : public testing::Test {
protected:
    RecordingPort port_;
    server::CapiMessageSender sender_{port_, 7, server::CapiSettings{}};
};

TEST_F(CapiMessages, ListenWithDateAndTime) {
    ASSERT_EQ(sender_.listen(1, server::kListenAllCips), 0u);
    const _cmsg message = port_.last();
    EXPECT_EQ(message.ApplId, 7);
    EXPECT_EQ(message.Command, CAPI_LISTEN);
    EXPECT_EQ(message.Subcommand, CAPI_REQ);
    EXPECT_EQ(message.Messagenumber, 0);
    EXPECT_EQ(message.adr.adrController, 1u);
    EXPECT_EQ(message.InfoMask, 2u);
    EXPECT_EQ(message.CIPmask, 0x1FFF03FFu);
}

TEST_F(CapiMessages, FacilityRequests) {
    ASSERT_EQ(sender_.querySupplementaryServices(2), 0u);
    _cmsg message = port_.last();
    EXPECT_EQ(message.FacilitySelector, 3);
    EXPECT_EQ(structure(message.FacilityRequestParameter), (Bytes{3, 0, 0, 0}));

    ASSERT_EQ(sender_.startDtmfListen(0x101), 0u);
    message = port_.last();
    EXPECT_EQ(message.adr.adrPLCI, 0x101u);
    EXPECT_EQ(message.FacilitySelector, 1);
    EXPECT_EQ(structure(message.FacilityRequestParameter), (Bytes{7, 1, 0, 0x3C, 0, 0x3C, 0, 0}));
}

TEST_F(CapiMessages, ConnectCarriesChannelIndexCipAndNumbers) {
    const Bytes called{5, 0x80, '1', '2', '3', '4'};
    const Bytes calling{4, 0x00, 0xA0, '5', '6'};
    sender_.setSettings(server::decodeCapiSettings("7,1,1,0,2048,0").settings);
    ASSERT_EQ(sender_.connect(1, 0, called, calling), 0u);
    const _cmsg message = port_.last();
    EXPECT_EQ(message.Command, CAPI_CONNECT);
    EXPECT_EQ(message.Messagenumber, 0);
    EXPECT_EQ(message.CIPValue, 0);
    EXPECT_EQ(structure(message.CalledPartyNumber), called);
    EXPECT_EQ(structure(message.CallingPartyNumber), calling);
    EXPECT_EQ(message.B1protocol, 1);
    EXPECT_EQ(message.B2protocol, 1);
    EXPECT_EQ(message.B3protocol, 0);
}

TEST_F(CapiMessages, ConnectResponses) {
    ASSERT_EQ(sender_.acceptCall(0x201), 0u);
    EXPECT_EQ(port_.last().Reject, 0);
    EXPECT_EQ(port_.last().Subcommand, CAPI_RESP);
    EXPECT_EQ(port_.last().B1protocol, 1);
    ASSERT_EQ(sender_.ignoreCall(0x201), 0u);
    EXPECT_EQ(port_.last().Reject, 1);

    _cmsg indication{};
    capi_cmsg_header(&indication, 7, CAPI_CONNECT, CAPI_IND, 42, 0x301);
    ASSERT_EQ(sender_.rejectForNoChannel(indication), 0u);
    const _cmsg response = port_.last();
    EXPECT_EQ(response.Reject, 2);
    EXPECT_EQ(response.Messagenumber, 42);
    EXPECT_EQ(response.adr.adrPLCI, 0x301u);
    EXPECT_EQ(response.B1protocol, 0);
}

TEST_F(CapiMessages, DataBlockOfFullLengthGoesOutByPointer) {
    const Bytes block(2048, 0x55);
    ASSERT_EQ(sender_.dataB3(0x10101, block, 6), 0u);
    const _cmsg message = port_.last();
    EXPECT_EQ(message.DataLength, 2048);
    EXPECT_EQ(message.DataHandle, 6);
    EXPECT_EQ(message.Flags, 0);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(message.Data64), block.data());
}

TEST_F(CapiMessages, ResponsesCarryIndicationNumberAddressAndFields) {
    _cmsg data{};
    capi_cmsg_header(&data, 7, CAPI_DATA_B3, CAPI_IND, 9, 0x10101);
    data.DataHandle = 4;
    ASSERT_EQ(sender_.respond(data), 0u);
    _cmsg response = port_.last();
    EXPECT_EQ(response.Command, CAPI_DATA_B3);
    EXPECT_EQ(response.Subcommand, CAPI_RESP);
    EXPECT_EQ(response.Messagenumber, 9);
    EXPECT_EQ(response.adr.adrNCCI, 0x10101u);
    EXPECT_EQ(response.DataHandle, 4);

    _cmsg facility{};
    capi_cmsg_header(&facility, 7, CAPI_FACILITY, CAPI_IND, 3, 0x101);
    facility.FacilitySelector = 1;
    ASSERT_EQ(sender_.respond(facility), 0u);
    EXPECT_EQ(port_.last().FacilitySelector, 1);

    _cmsg b3{};
    capi_cmsg_header(&b3, 7, CAPI_CONNECT_B3, CAPI_IND, 5, 0x10101);
    ASSERT_EQ(sender_.respond(b3), 0u);
    EXPECT_EQ(port_.last().Reject, 0);
    EXPECT_EQ(port_.last().Command, CAPI_CONNECT_B3);
}

TEST_F(CapiMessages, PortErrorIsReturned) {
    class FailingPort : public server::CapiMessagePort {
        unsigned put(std::uint8_t*) override { return 0x1103; }
    } failing;
    server::CapiMessageSender sender(failing, 7, server::CapiSettings{});
    EXPECT_EQ(sender.disconnect(0x101), 0x1103u);
}

}  // namespace
