// The indication and confirmation tables of the message dispatch.
#include "capi_dispatcher.h"

#include <algorithm>
#include <cstring>

#include "capi_message_check.h"
#include "capi_structure.h"

namespace server {
namespace {

// Info number of the network's date and time, whose element content goes to onNetworkTime.
constexpr std::uint16_t kInfoDateAndTime = 0x29;
}  // namespace

CapiDispatcher::CapiDispatcher(CapiMessageSource& source, CapiMessageSender& sender,
                               CapiEventHandler& handler, const std::atomic<bool>& stopFlag,
                               SupplementaryServicesAnswer servicesAnswer)
    : source_(source),
      sender_(sender),
      handler_(handler),
      stopFlag_(stopFlag),
      servicesAnswer_(std::move(servicesAnswer)) {}

bool CapiDispatcher::onMessageArrived() {
    // After a stop has begun nothing more is fetched or routed, and false reports that no message
    // was handled.
    if (stopFlag_) {
        return false;
    }
    std::uint8_t* message = nullptr;
    if (source_.get(message) != 0 || message == nullptr) {
        return false;  // queue empty or a fetch error: the next wake-up tries again
    }
    route(message);
    return true;
}

void CapiDispatcher::route(std::uint8_t* message) {
    // The first two bytes hold the message's total length, low byte first: 0x1A, 0x00 gives 26.
    const std::size_t length = message[0] | (message[1] << 8);
    // A message that fails isDecodableMessage is dropped without a response.
    if (!isDecodableMessage(message, length)) {
        return;
    }
    // The decoder reads past the end of a message that lacks parameters; in this copy it
    // meets zeros there, which it takes as empty structures.
    std::memcpy(decoded_.data(), message, length);
    std::fill(decoded_.begin() + static_cast<std::ptrdiff_t>(length), decoded_.end(), 0);
    // These bound the copy; structure pointers from the decoder are checked against them before
    // any read.
    messageStart_ = decoded_.data();
    messageEnd_ = decoded_.data() + length;
    if (capi_message2cmsg(&received_, decoded_.data()) != 0) {
        return;
    }
    // Only indications and confirmations are routed; other subcommands are ignored.
    switch (received_.Subcommand) {
        case CAPI_IND:
            routeIndication();
            break;
        case CAPI_CONF:
            routeConfirmation();
            break;
        default:
            break;
    }
}

bool CapiDispatcher::isInMessage(const _cstruct structure) const {
    // A pointer outside the received bytes counts as absent, so contentOf gives an empty span and
    // partyNumberOf an empty number.
    return structure != nullptr && structure >= messageStart_ && structure < messageEnd_;
}

std::span<const std::uint8_t> CapiDispatcher::contentOf(const _cstruct structure) const {
    if (!isInMessage(structure)) {
        return {};
    }
    // The bytes left up to the message's end limit how much the structure's length may claim.
    return structureContent(structure, static_cast<std::size_t>(messageEnd_ - structure));
}

PartyNumber CapiDispatcher::partyNumberOf(const _cstruct structure) const {
    if (!isInMessage(structure)) {
        return {};
    }
    return PartyNumber::fromStructure(structure, static_cast<std::size_t>(messageEnd_ - structure));
}

void CapiDispatcher::routeIndication() {
    const _cmsg& indication = received_;
    // The whole address field; depending on the command it is looked up as a PLCI or an NCCI.
    const std::uint32_t address = indication.adr.adrController;
    switch (indication.Command) {
        case CAPI_CONNECT:
            onConnectIndication();
            break;
        case CAPI_CONNECT_ACTIVE: {
            // The response goes out whether or not a channel matches the PLCI.
            sender_.respond(indication);
            if (const auto channel = handler_.channelByPlci(address)) {
                handler_.onCallActive(*channel);
            }
            break;
        }
        case CAPI_DISCONNECT: {
            sender_.respond(indication);
            if (const auto channel = handler_.channelByPlci(address)) {
                handler_.onCallCleared(*channel, indication.Reason);
            } else if (const auto held = handler_.channelByHeldCall(address)) {
                handler_.onHeldCallCleared(*held);
            }
            break;
        }
        case CAPI_INFO:
            if (indication.InfoNumber == kInfoDateAndTime) {
                handler_.onNetworkTime(contentOf(indication.InfoElement));
            }
            sender_.respond(indication);
            break;
        case CAPI_FACILITY:
            onFacilityIndication();
            break;
        case CAPI_CONNECT_B3:
            onConnectB3Indication();
            break;
        case CAPI_CONNECT_B3_ACTIVE: {
            // The channel is looked up before the response is sent, as for DISCONNECT_B3 and
            // DATA_B3.
            const auto channel = handler_.channelByNcci(address);
            sender_.respond(indication);
            if (channel) {
                handler_.onVoiceConnectionActive(*channel);
            }
            break;
        }
        case CAPI_DISCONNECT_B3: {
            const auto channel = handler_.channelByNcci(address);
            sender_.respond(indication);
            if (channel) {
                handler_.onVoiceConnectionCleared(*channel);
            } else if (const auto held = handler_.channelByHeldCall(address)) {
                handler_.onHeldVoiceConnectionCleared(*held);
            }
            break;
        }
        case CAPI_DATA_B3: {
            const auto channel = handler_.channelByNcci(address);
            // CAPI delivers no block longer than the registered MaxBDataLen, and libcapi20's
            // receive buffer holds no more; a longer length would read past the buffer.
            const bool fits =
                indication.DataLength <= static_cast<unsigned>(sender_.settings().maxBDataLen);
            // A block that is empty, has no data pointer or belongs to no channel is answered but
            // not passed on.
            if (channel && fits && indication.DataLength != 0 && indication.Data != nullptr) {
                handler_.onVoiceData(*channel, {indication.Data, indication.DataLength});
            }
            sender_.respond(indication);
            break;
        }
        default:
            break;
    }
}

void CapiDispatcher::onConnectIndication() {
    const _cmsg& indication = received_;
    std::optional<ChannelIndex> channel = handler_.channelByPlci(indication.adr.adrPLCI);
    if (!channel) {
        // A known PLCI keeps its channel; otherwise a free one is taken, and without one the call
        // is rejected.
        channel = handler_.allocateChannel();
    }
    if (!channel) {
        sender_.rejectForNoChannel(indication);
        return;
    }
    // Called and calling numbers are read only when their structures lie inside the message;
    // otherwise they are empty.
    handler_.onIncomingCall(*channel, IncomingCall{indication.adr.adrPLCI, indication.CIPValue,
                                                   partyNumberOf(indication.CalledPartyNumber),
                                                   partyNumberOf(indication.CallingPartyNumber)});
}

void CapiDispatcher::onFacilityIndication() {
    const _cmsg& indication = received_;
    const std::span<const std::uint8_t> parameter =
        contentOf(indication.FacilityIndicationParameter);
    if (indication.FacilitySelector == kSelectorDtmf) {
        if (const auto channel = handler_.channelByPlci(indication.adr.adrPLCI)) {
            // One facility indication may carry several DTMF digits; each byte is delivered in
            // order.
            for (const std::uint8_t digit : parameter) {
                handler_.onDtmfDigit(*channel, static_cast<char>(digit));
            }
        }
    } else if (indication.FacilitySelector == kSelectorSupplementaryServices) {
        handler_.onSupplementaryServiceResult(indication.adr.adrController, parameter);
    }
    // The response follows the digits, and is sent for every selector, known or not.
    sender_.respond(indication);
}

void CapiDispatcher::onConnectB3Indication() {
    const _cmsg& indication = received_;
    const std::uint32_t ncci = indication.adr.adrNCCI;
    // The channel is found through the PLCI part of the NCCI; the NCCI is stored before the
    // response and the set-up event so later B3 messages find the channel.
    const auto channel = handler_.channelByPlci(plciOfNcci(ncci));
    if (!channel) {
        return;
    }
    handler_.storeNcci(*channel, ncci);
    sender_.respond(indication);
    handler_.onVoiceConnectionSetUp(*channel);
}

void CapiDispatcher::routeConfirmation() {
    const _cmsg& confirmation = received_;
    const std::uint32_t address = confirmation.adr.adrController;
    const bool success = isSuccess(confirmation.Info);
    switch (confirmation.Command) {
        case CAPI_CONNECT: {
            // The confirmation's message number is taken as the channel index of the outgoing
            // call.
            const ChannelIndex channel = confirmation.Messagenumber;
            if (success) {
                handler_.onOutgoingCallConfirmed(channel, confirmation.adr.adrPLCI);
            } else {
                handler_.onOutgoingCallFailed(channel, confirmation.Info);
            }
            break;
        }
        case CAPI_DISCONNECT:
            if (const auto channel = handler_.channelByPlci(address); success && channel) {
                handler_.onCallClearedOnRequest(*channel);
            }
            break;
        case CAPI_CONNECT_B3: {
            // A failed CONNECT_B3 confirmation for a known call disconnects the whole call by its
            // PLCI.
            const auto channel = handler_.channelByPlci(plciOfNcci(address));
            if (channel && success) {
                handler_.storeNcci(*channel, address);
                handler_.onVoiceConnectionSetUp(*channel);
            } else if (channel) {
                sender_.disconnect(plciOfNcci(address));
            }
            break;
        }
        case CAPI_DISCONNECT_B3:
            if (const auto channel = handler_.channelByNcci(address); success && channel) {
                handler_.onVoiceConnectionClearedOnRequest(*channel);
            }
            break;
        case CAPI_DATA_B3:
            if (const auto channel = handler_.channelByNcci(address)) {
                // The DataHandle tells the handler which sent block was confirmed.
                handler_.onBlockConfirmed(*channel, confirmation.DataHandle);
            }
            break;
        case CAPI_FACILITY:
            // Only supplementary-services confirmations reach the binding's callback; other
            // facility confirmations are ignored.
            if (confirmation.FacilitySelector == kSelectorSupplementaryServices &&
                servicesAnswer_) {
                servicesAnswer_(confirmation);
            }
            break;
        default:
            break;
    }
}

}  // namespace server
