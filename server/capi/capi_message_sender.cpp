// Encoding of the server's requests and responses.
#include "capi_message_sender.h"

#include <algorithm>

namespace server {
namespace {

// Request parameter "get supported services": function 0, empty inner structure.
constexpr std::uint8_t kGetSupportedServices[] = {0x03, 0x00, 0x00, 0x00};
// Request parameter "start DTMF listen": function 1, tone and gap duration 60 ms each,
// empty DTMF digits.
constexpr std::uint8_t kStartDtmfListen[] = {0x07, 0x01, 0x00, 0x3C, 0x00, 0x3C, 0x00, 0x00};

constexpr std::uint16_t kRejectNone = 0;
constexpr unsigned kInfoIllegalMessageParameterCoding = 0x2007;
constexpr std::uint16_t kRejectIgnore = 1;
constexpr std::uint16_t kRejectNormalClearing = 2;

// libcapi20 takes structures as mutable pointers but only reads them.
_cstruct structureOrEmpty(std::span<const std::uint8_t> structure) {
    return structure.empty() ? nullptr : const_cast<_cstruct>(structure.data());
}

}  // namespace

CapiMessageSender::CapiMessageSender(CapiMessagePort& port, unsigned applicationId,
                                     const CapiSettings& settings)
    : port_(port), applicationId_(applicationId), settings_(settings) {}

_cmsg& CapiMessageSender::request(std::uint8_t command, std::uint32_t address,
                                  std::uint16_t messageNumber) {
    capi_cmsg_header(&message_, applicationId_, command, CAPI_REQ, messageNumber, address);
    return message_;
}

unsigned CapiMessageSender::send() {
    const unsigned encoded = capi_cmsg2message(&message_, encoded_.data());
    if (encoded != 0) {
        return encoded;
    }
    return port_.put(encoded_.data());
}

unsigned CapiMessageSender::listen(std::uint32_t controller, std::uint32_t cipMask) {
    _cmsg& message = request(CAPI_LISTEN, controller);
    message.InfoMask = kInfoMaskDateAndTime;
    message.CIPmask = cipMask;
    return send();
}

unsigned CapiMessageSender::querySupplementaryServices(std::uint32_t controller) {
    _cmsg& message = request(CAPI_FACILITY, controller);
    message.FacilitySelector = kSelectorSupplementaryServices;
    message.FacilityRequestParameter = structureOrEmpty(kGetSupportedServices);
    return send();
}

unsigned CapiMessageSender::startDtmfListen(std::uint32_t plci) {
    _cmsg& message = request(CAPI_FACILITY, plci);
    message.FacilitySelector = kSelectorDtmf;
    message.FacilityRequestParameter = structureOrEmpty(kStartDtmfListen);
    return send();
}

unsigned CapiMessageSender::supplementaryService(std::uint32_t plci, std::uint16_t function,
                                                 std::span<const std::uint8_t> content) {
    constexpr std::size_t kMaxContent = 250;
    if (content.size() > kMaxContent) {
        return kInfoIllegalMessageParameterCoding;
    }
    // The request parameter: function (word) and the service's own structure.
    std::array<std::uint8_t, kMaxContent + 4> parameter{};
    parameter[0] = static_cast<std::uint8_t>(content.size() + 3);
    parameter[1] = static_cast<std::uint8_t>(function & 0xFF);
    parameter[2] = static_cast<std::uint8_t>(function >> 8);
    parameter[3] = static_cast<std::uint8_t>(content.size());
    std::copy(content.begin(), content.end(), parameter.begin() + 4);
    _cmsg& message = request(CAPI_FACILITY, plci);
    message.FacilitySelector = kSelectorSupplementaryServices;
    message.FacilityRequestParameter = parameter.data();
    return send();
}

unsigned CapiMessageSender::connect(std::uint32_t controller, std::uint16_t channelIndex,
                                    std::span<const std::uint8_t> calledNumber,
                                    std::span<const std::uint8_t> callingNumber) {
    _cmsg& message = request(CAPI_CONNECT, controller, channelIndex);
    message.CIPValue = static_cast<_cword>(settings_.outgoingCip());
    message.CalledPartyNumber = structureOrEmpty(calledNumber);
    message.CallingPartyNumber = structureOrEmpty(callingNumber);
    message.B1protocol = static_cast<_cword>(settings_.b1Protocol);
    message.B2protocol = static_cast<_cword>(settings_.b2Protocol);
    message.B3protocol = static_cast<_cword>(settings_.b3Protocol);
    return send();
}

unsigned CapiMessageSender::alert(std::uint32_t plci) {
    request(CAPI_ALERT, plci);
    return send();
}

unsigned CapiMessageSender::connectResponse(std::uint32_t plci, std::uint16_t messageNumber,
                                            std::uint16_t reject) {
    capi_cmsg_header(&message_, applicationId_, CAPI_CONNECT, CAPI_RESP, messageNumber, plci);
    message_.Reject = reject;
    if (reject != kRejectNormalClearing) {
        message_.B1protocol = static_cast<_cword>(settings_.b1Protocol);
        message_.B2protocol = static_cast<_cword>(settings_.b2Protocol);
        message_.B3protocol = static_cast<_cword>(settings_.b3Protocol);
    }
    return send();
}

unsigned CapiMessageSender::acceptCall(std::uint32_t plci) {
    return connectResponse(plci, 0, kRejectNone);
}

unsigned CapiMessageSender::ignoreCall(std::uint32_t plci) {
    return connectResponse(plci, 0, kRejectIgnore);
}

unsigned CapiMessageSender::rejectForNoChannel(const _cmsg& connectIndication) {
    return connectResponse(connectIndication.adr.adrPLCI, connectIndication.Messagenumber,
                           kRejectNormalClearing);
}

unsigned CapiMessageSender::connectB3(std::uint32_t plci) {
    request(CAPI_CONNECT_B3, plci);
    return send();
}

unsigned CapiMessageSender::dataB3(std::uint32_t ncci, std::span<const std::uint8_t> data,
                                   std::uint16_t handle) {
    _cmsg& message = request(CAPI_DATA_B3, ncci);
    // The library sends the data that Data points to (as Data64 on 64-bit systems), so a
    // block of any registered length goes out without being copied.
    message.Data = const_cast<unsigned char*>(data.data());
    message.DataLength = static_cast<_cword>(data.size());
    message.DataHandle = handle;
    return send();
}

unsigned CapiMessageSender::disconnectB3(std::uint32_t ncci) {
    request(CAPI_DISCONNECT_B3, ncci);
    return send();
}

unsigned CapiMessageSender::disconnect(std::uint32_t plci) {
    request(CAPI_DISCONNECT, plci);
    return send();
}

unsigned CapiMessageSender::respond(const _cmsg& indication) {
    capi_cmsg_header(&message_, applicationId_, indication.Command, CAPI_RESP,
                     indication.Messagenumber, indication.adr.adrController);
    switch (indication.Command) {
        case CAPI_DATA_B3:
            message_.DataHandle = indication.DataHandle;
            break;
        case CAPI_FACILITY:
            message_.FacilitySelector = indication.FacilitySelector;
            break;
        case CAPI_CONNECT_B3:
            message_.Reject = kRejectNone;
            break;
        default:
            break;
    }
    return send();
}

}  // namespace server
