// onMessageArrived: fetches one CAPI message on the main thread and routes it.
//
// Indications go to the connection control and are answered as CAPI demands; confirmations
// count as success when their info is below 0x0100. Messages for which no channel is found
// are answered where an answer is due and otherwise dropped.
#pragma once

#include <capiutils.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "server/capi/capi_event_handler.h"
#include "server/capi/capi_message_check.h"
#include "server/capi/capi_message_sender.h"

namespace server {

// Where messages come from: CAPI_GET_MESSAGE of the registered application.
class CapiMessageSource {
public:
    virtual ~CapiMessageSource() = default;
    // Points `message` at the next message; the CAPI info code (0x1104: queue empty).
    virtual unsigned get(std::uint8_t*& message) = 0;
};

// The supplementary-services answer to the query at the first listen: the controller and
// the confirmation (FACILITY_CONF, selector 3).
using SupplementaryServicesAnswer = std::function<void(const _cmsg& confirmation)>;

class CapiDispatcher {
public:
    CapiDispatcher(CapiMessageSource& source, CapiMessageSender& sender, CapiEventHandler& handler,
                   const std::atomic<bool>& stopFlag, SupplementaryServicesAnswer servicesAnswer);

    // Fetches and routes one message; does nothing once the stop flag is set. True when a
    // message was fetched.
    bool onMessageArrived();

    // Routes a message that has been fetched already (raw CAPI message bytes).
    void route(std::uint8_t* message);

private:
    void routeIndication();
    void routeConfirmation();
    void onConnectIndication();
    void onFacilityIndication();
    void onConnectB3Indication();
    bool isInMessage(const _cstruct structure) const;
    // The content of a structure of the received message, bounded by the message's end.
    std::span<const std::uint8_t> contentOf(const _cstruct structure) const;
    PartyNumber partyNumberOf(const _cstruct structure) const;

    CapiMessageSource& source_;
    CapiMessageSender& sender_;
    CapiEventHandler& handler_;
    const std::atomic<bool>& stopFlag_;
    SupplementaryServicesAnswer servicesAnswer_;

    // The message being routed, followed by zeros; received_ points into it.
    std::array<std::uint8_t, kLargestReceivedMessage + kDecoderOverrun> decoded_{};
    _cmsg received_{};
    const std::uint8_t* messageStart_ = nullptr;
    const std::uint8_t* messageEnd_ = nullptr;
};

// The PLCI part of an NCCI (its low 16 bits).
inline std::uint32_t plciOfNcci(std::uint32_t ncci) {
    return ncci & 0xFFFF;
}

inline bool isSuccess(unsigned info) {
    return info < 0x0100;
}

}  // namespace server
