// The CAPI messages the voice server sends, built with libcapi20's message helpers.
//
// Requests carry message number 0, except CONNECT_REQ, which carries the index of the
// channel placing the call so that its confirmation finds the channel. Responses carry the
// message number and address of their indication. Every parameter not set here stays
// empty. No message allocates: each is encoded into the sender's own buffer.
#pragma once

#include <capiutils.h>

#include <array>
#include <cstdint>
#include <span>

#include "server/capi/capi_settings.h"

namespace server {

// Where encoded messages go: CAPI_PUT_MESSAGE of the registered application.
class CapiMessagePort {
public:
    virtual ~CapiMessagePort() = default;
    // Hands one encoded message to CAPI; returns the CAPI info code (0 on success).
    virtual unsigned put(std::uint8_t* message) = 0;
};

inline constexpr std::uint32_t kListenAllCips = 0x1FFF03FF;  // CIP 0 … 9 and 16 … 28
inline constexpr std::uint32_t kListenNone = 0;
inline constexpr std::uint32_t kInfoMaskDateAndTime = 2;
inline constexpr std::uint16_t kSelectorDtmf = 1;
inline constexpr std::uint16_t kSelectorSupplementaryServices = 3;

class CapiMessageSender {
public:
    CapiMessageSender(CapiMessagePort& port, unsigned applicationId, const CapiSettings& settings);

    unsigned listen(std::uint32_t controller, std::uint32_t cipMask);
    // FACILITY_REQ: get supported supplementary services.
    unsigned querySupplementaryServices(std::uint32_t controller);
    // FACILITY_REQ: start DTMF listen, 60 ms tones and gaps.
    unsigned startDtmfListen(std::uint32_t plci);
    // FACILITY_REQ supplementary services: `function` with its specific parameter
    // `content` (the structure's content, at most 250 bytes) for the call at `plci`.
    unsigned supplementaryService(std::uint32_t plci, std::uint16_t function,
                                  std::span<const std::uint8_t> content);
    // calledNumber and callingNumber are party number structures (empty: none).
    unsigned connect(std::uint32_t controller, std::uint16_t channelIndex,
                     std::span<const std::uint8_t> calledNumber,
                     std::span<const std::uint8_t> callingNumber);
    unsigned alert(std::uint32_t plci);
    // Delayed CONNECT_RESP after the ring delay: take the call (reject 0) or ignore it (1).
    unsigned acceptCall(std::uint32_t plci);
    unsigned ignoreCall(std::uint32_t plci);
    // CONNECT_RESP to a CONNECT_IND that finds no free channel: reject 2, nothing else.
    unsigned rejectForNoChannel(const _cmsg& connectIndication);
    unsigned connectB3(std::uint32_t plci);
    unsigned dataB3(std::uint32_t ncci, std::span<const std::uint8_t> data, std::uint16_t handle);
    unsigned disconnectB3(std::uint32_t ncci);
    unsigned disconnect(std::uint32_t plci);
    // The response to an indication: CONNECT_ACTIVE, CONNECT_B3 (reject 0),
    // CONNECT_B3_ACTIVE, DATA_B3 (with its data handle), DISCONNECT_B3, DISCONNECT, INFO and
    // FACILITY (with its selector).
    unsigned respond(const _cmsg& indication);

    // The application id of every message (changes after a fall-back registration).
    void setApplicationId(unsigned applicationId) { applicationId_ = applicationId; }
    void setSettings(const CapiSettings& settings) { settings_ = settings; }
    // The registration parameters the messages are built for.
    const CapiSettings& settings() const { return settings_; }

private:
    _cmsg& request(std::uint8_t command, std::uint32_t address, std::uint16_t messageNumber = 0);
    unsigned connectResponse(std::uint32_t plci, std::uint16_t messageNumber, std::uint16_t reject);
    unsigned send();

    CapiMessagePort& port_;
    unsigned applicationId_;
    CapiSettings settings_;
    _cmsg message_{};
    // Room for a DATA_B3_REQ and its data: libcapi20's remote module copies the block
    // behind the message in this buffer before it sends both.
    std::array<std::uint8_t, 30 + 2048 + 2048> encoded_{};
};

}  // namespace server
