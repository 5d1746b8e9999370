// FACILITY requests of the gateway's controller: DTMF (selector 1) and the supplementary
// services (selector 3) SIP can carry: hold and retrieve as re-INVITEs, explicit call
// transfer as REFER with Replaces.
//
// Supplementary-service parameters: request = function (word) + structure; confirmation
// = function + structure{info word, ...}; indication = function + structure{reason word}.
#include "capiserver/capi_codes.h"
#include "platform/logger.h"
#include "sipgw/capi_controller.h"

namespace sipgw {

namespace {

using namespace capiserver;
using namespace capiserver::command;
using namespace capiserver::subcommand;

constexpr const char* kLogComponent = "tvsipgw";
// Keeps the low 16 bits of the CAPI address, controller and PLCI, so a FACILITY_REQ addressed to
// an NCCI still finds its call by PLCI.
constexpr std::uint16_t kPlciMask = 0xFFFF;
// The services GET_SUPPORTED_SERVICES names.
constexpr std::uint32_t kSupportedServices =
    facility::kHoldRetrieveService | facility::kExplicitCallTransferService;
// A REFER that could not be sent fails like a call the network cannot place.
constexpr std::uint16_t kTransferNotSentStatus = 500;

}  // namespace

// Branches on the facility selector, the word after the address. Any selector other than DTMF or
// supplementary services is refused in the confirmation's info, with an empty parameter.
void CapiController::onFacilityRequest(Application& application, const CapiMessage& message) {
    switch (message.word(1)) {
        case facility::kDtmf:
            onDtmfFacility(application, message);
            return;
        case facility::kSupplementaryServices:
            onSupplementaryService(application, message);
            return;
        default:
            confirmFacility(application, message, info::kFacilityNotSupported, {});
            return;
    }
}

void CapiController::confirmFacility(Application& application, const CapiMessage& request,
                                     std::uint16_t infoCode, const std::string& parameter) {
    // Every FACILITY_CONF goes through here. A refusal carries its info code and an empty
    // parameter, while an accepted request carries success plus the selector's own parameter.
    send(application, facilityConfirmation(request, application.applId, infoCode, parameter));
}

// DTMF: start and stop listening, and sending digits as telephone events.
void CapiController::onDtmfFacility(Application& application, const CapiMessage& message) {
    constexpr std::uint16_t kDtmfSuccess = 0;
    constexpr std::uint16_t kDtmfSendDigits = 3;
    constexpr std::uint16_t kUnknownDtmfRequest = 2;
    constexpr std::size_t kDigitsOffset = 6;  // function, tone and gap durations
    // The call is looked up before the parameter is checked, so an unknown PLCI is answered with
    // an illegal identifier even when the parameter is also malformed.
    Call* call = callByPlci(application, message.address() & kPlciMask);
    const std::string& parameter = message.structure(2);
    if (call == nullptr) {
        confirmFacility(application, message, info::kIllegalIdentifier, {});
        return;
    }
    // Without the two bytes of the function word, the whole request is a coding error.
    if (parameter.size() < 2) {
        confirmFacility(application, message, info::kIllegalParameterCoding, {});
        return;
    }
    // A well-formed request is always confirmed with info success. An unknown function, or digits
    // that cannot be read, are reported only in the DTMF info word of the parameter.
    std::uint16_t dtmfInfo = kDtmfSuccess;
    const std::uint16_t function = readWord(parameter, 0);
    // The digits structure follows three words: the function, the tone duration and the gap
    // duration. The two durations are skipped, not used.
    std::size_t offset = kDigitsOffset;
    if (function == facility::kDtmfStartListen || function == facility::kDtmfStopListen) {
        // Only switches whether digits received from SIP are passed on. Sending start or stop
        // twice leaves the flag as it was.
        call->dtmfListening = function == facility::kDtmfStartListen;
    } else if (function != kDtmfSendDigits) {
        dtmfInfo = kUnknownDtmfRequest;
    } else if (const std::optional<std::string> digits =
                   parameter.size() > offset ? readStructure(parameter, offset) : std::nullopt) {
        for (const char digit : *digits) {
            // Once the SIP side has forgotten the call, the digits are dropped, yet the request is
            // still confirmed as success.
            if (!call->sipGone) {
                sip_.sendDtmf(call->id, digit);
            }
        }
    } else {
        dtmfInfo = kUnknownDtmfRequest;
    }
    confirmFacility(application, message, info::kSuccess, wordBytes(dtmfInfo));
}

void CapiController::onSupplementaryService(Application& application, const CapiMessage& message) {
    const std::string& parameter = message.structure(2);
    // The service's own structure follows the function word. Reading it needs at least that word
    // plus a length byte, which is the three-byte check.
    std::size_t offset = 2;
    const std::optional<std::string> inner =
        parameter.size() >= 3 ? readStructure(parameter, offset) : std::nullopt;
    if (!inner) {
        confirmFacility(application, message, info::kIllegalParameterCoding, {});
        return;
    }
    const std::uint16_t function = readWord(parameter, 0);
    Call* call = callByPlci(application, message.address() & kPlciMask);
    switch (function) {
        // Needs no call: a success info word followed by the dword mask of hold/retrieve and ECT.
        case facility::kGetSupportedServices: {
            std::string answer = wordBytes(info::kSuccess);
            appendDword(answer, kSupportedServices);
            confirmFacility(application, message, info::kSuccess,
                            serviceParameter(function, answer));
            return;
        }
        case facility::kHold:
        case facility::kRetrieve: {
            const CallState needed =
                function == facility::kHold ? CallState::Active : CallState::Held;
            // Hold requires an Active call and Retrieve a Held one. A refusal goes in the
            // confirmation's info, and no FACILITY_IND follows.
            if (const std::uint16_t refusal = serviceRefusal(call, needed)) {
                confirmFacility(application, message, refusal, {});
                return;
            }
            // The CONF goes out before the action, so the application receives it ahead of the
            // FACILITY_IND that carries the real outcome. A retrieve can still fail there for want
            // of a channel.
            confirmFacility(application, message, info::kSuccess,
                            serviceParameter(function, wordBytes(info::kSuccess)));
            if (function == facility::kHold) {
                holdCall(application, *call);
            } else {
                retrieveCall(*call);
            }
            return;
        }
        case facility::kExplicitCallTransfer:
            // Only the addressed call is checked here; the partner and both states are checked in
            // transferCalls.
            if (call == nullptr) {
                confirmFacility(application, message, info::kIllegalIdentifier, {});
                return;
            }
            transferCalls(application, message, *call, *inner);
            return;
        default:
            // Suspend, three-party conference and the rest have no SIP counterpart here.
            // The application learns it from the service's indication, which is where it
            // looks for a service's outcome.
            confirmFacility(application, message, info::kSuccess,
                            serviceParameter(function, wordBytes(info::kServiceNotSupported)));
            if (call != nullptr) {
                indicateService(*call, function, info::kServiceNotSupported);
            }
            return;
    }
}

// Besides the state, a call already linked to a transfer, or one whose SIP side is gone, is
// refused with not-in-this-state. For example, an Active call waiting for an ECT outcome cannot be
// held.
std::uint16_t CapiController::serviceRefusal(const Call* call, CallState needed) const {
    if (call == nullptr) {
        return info::kIllegalIdentifier;
    }
    if (call->state != needed || call->transferPartner != 0 || call->sipGone) {
        return info::kNotInThisState;
    }
    return info::kSuccess;
}

// Holding gives the channel up: the call's voice connection goes as on an ISDN line.
void CapiController::holdCall(Application& application, Call& call) {
    // The FACILITY_IND is sent before clearB3, so the application learns of the hold before its B3
    // connection goes.
    sip_.hold(call.id);
    changeState(call, CallState::Held);
    indicateService(call, facility::kHold, info::kSuccess);
    clearB3(application, call);
}

void CapiController::retrieveCall(Call& call) {
    // A held call gave its channel up and needs a free one back. With 2 B channels and two other
    // calls connected, the call stays Held and the indication carries no-channel, even though the
    // confirmation already said success.
    if (busyChannels() >= profile_.bChannels) {
        indicateService(call, facility::kRetrieve, reason::kNoChannel);
        return;
    }
    sip_.retrieve(call.id);
    changeState(call, CallState::Active);
    indicateService(call, facility::kRetrieve, info::kSuccess);
}

// ECT joins a held and an active call of the application. Addressed to the held call and
// naming itself, the active call is the application's other call.
void CapiController::transferCalls(Application& application, const CapiMessage& request,
                                   Call& addressed, const std::string& partnerParameter) {
    // The parameter of ECT is the other call's PLCI.
    constexpr std::size_t kPlciBytes = 4;
    if (partnerParameter.size() < kPlciBytes) {
        confirmFacility(application, request, info::kIllegalParameterCoding, {});
        return;
    }
    // The partner's PLCI is the parameter's first dword, masked like the request's address.
    Call* partner = callByPlci(application, readDword(partnerParameter, 0) & kPlciMask);
    // When the application names the addressed call itself, the partner is searched for among this
    // connection's other Active calls. There is no break, so with several the one with the highest
    // call id wins.
    if (partner == &addressed) {
        partner = nullptr;
        for (auto& [id, candidate] : calls_) {
            if (&candidate != &addressed && candidate.connection == application.connection &&
                candidate.state == CallState::Active) {
                partner = &candidate;
            }
        }
    }
    if (partner == nullptr) {
        confirmFacility(application, request, info::kIllegalIdentifier, {});
        return;
    }
    // Roles follow the addressed call's state: if it is not Held, the partner is taken as the held
    // one. The two checks then refuse two active or two held calls.
    Call* held = addressed.state == CallState::Held ? &addressed : partner;
    Call* active = held == &addressed ? partner : &addressed;
    if (serviceRefusal(held, CallState::Held) != 0 ||
        serviceRefusal(active, CallState::Active) != 0) {
        confirmFacility(application, request, info::kNotInThisState, {});
        return;
    }
    confirmFacility(application, request, info::kSuccess,
                    serviceParameter(facility::kExplicitCallTransfer, wordBytes(info::kSuccess)));
    // When the REFER cannot be sent, the failure is indicated at once with the reason of a SIP
    // 500. No link is set, so both calls carry on unchanged.
    if (!sip_.transfer(held->id, active->id)) {
        indicateService(addressed, facility::kExplicitCallTransfer,
                        reasonOfSipStatus(kTransferNotSentStatus));
        return;
    }
    platform::log(platform::LogLevel::Info, kLogComponent,
                  "Gespräch " + std::to_string(held->id) + " wird an Gespräch " +
                      std::to_string(active->id) + " übergeben");
    // While linked, serviceRefusal blocks hold, retrieve and ECT on both calls until transferEnded
    // or abandonTransfer unlinks them. transferAddressed marks the call that receives the outcome.
    held->transferPartner = active->id;
    active->transferPartner = held->id;
    addressed.transferAddressed = true;
}

// An outcome for a call that is gone, or whose link was already dropped by abandonTransfer, is
// ignored.
void CapiController::transferEnded(int heldId, std::uint16_t sipStatus) {
    Call* held = callById(heldId);
    Call* partner = held != nullptr ? callById(held->transferPartner) : nullptr;
    if (partner == nullptr) {
        return;
    }
    Call* pair[] = {held, partner};
    // Chosen before the flags that decide it are cleared below.
    Call& addressed = held->transferAddressed ? *held : *partner;
    for (Call* call : pair) {
        call->transferPartner = 0;
        call->transferAddressed = false;
    }
    // Any 2xx counts as success, for example 202. Otherwise, for example 603, the indication
    // carries reasonOfSipStatus of the status.
    const bool succeeded = sipStatus >= 200 && sipStatus < 300;
    platform::log(platform::LogLevel::Info, kLogComponent,
                  "Übergabe von Gespräch " + std::to_string(heldId) +
                      (succeeded ? " gelungen" : " misslungen: " + std::to_string(sipStatus)));
    indicateService(addressed, facility::kExplicitCallTransfer,
                    succeeded ? info::kSuccess : reasonOfSipStatus(sipStatus));
    // Joined, the two parties talk to each other: the gateway is out of both calls.
    for (Call* call : pair) {
        // Marking the call sipGone keeps later DTMF and services from reaching the SIP side for
        // it.
        if (succeeded && !call->sipGone) {
            sip_.hangUp(call->id);
            call->sipGone = true;
        }
        // On success both calls are disconnected with normal clearing. On failure only a call
        // whose end waited for this outcome is disconnected, with its saved reason. A call already
        // Disconnecting never gets a second DISCONNECT_IND.
        if ((succeeded || call->endDeferred) && call->state != CallState::Disconnecting) {
            indicateDisconnect(*call, succeeded ? reason::kNormalClearing : call->deferredReason);
        }
    }
}

// Both sides are unlinked first, so the partner is free for services again whether or not its end
// was waiting.
void CapiController::abandonTransfer(Call& call) {
    Call* partner = call.transferPartner != 0 ? callById(call.transferPartner) : nullptr;
    call.transferPartner = 0;
    call.transferAddressed = false;
    if (partner == nullptr) {
        return;
    }
    partner->transferPartner = 0;
    partner->transferAddressed = false;
    if (partner->endDeferred && partner->state != CallState::Disconnecting) {
        indicateDisconnect(*partner, partner->deferredReason);
    }
}

void CapiController::indicateService(Call& call, std::uint16_t function, std::uint16_t reason) {
    // A call whose application connection has gone gets no indication.
    Application* application = applicationOf(call.connection);
    if (application == nullptr) {
        return;
    }
    send(*application,
         MessageBuilder(application->applId, kFacility, kIndication, nextNumber(*application))
             .dword(call.plci)
             .word(facility::kSupplementaryServices)
             .structure(serviceParameter(function, wordBytes(reason)))
             .finish());
}

}  // namespace sipgw
