// FACILITY requests of the simulated controller: DTMF recognition (selector 1) and the
// supplementary services hold, retrieve, suspend, ECT and three-party conference
// (selector 3), acting on the calls as the network would.
//
// Supplementary-service parameters: request = function (word) + structure; confirmation
// = function + structure{info word, ...}; indication = function + structure{reason word}.
#include <optional>

#include "capiserver/capi_codes.h"
#include "sim/exchange.h"

namespace sim {

namespace {

using namespace command;
using namespace subcommand;

// The service bit of the supported-services mask that a function needs.
std::uint32_t serviceBit(std::uint16_t function) {
    switch (function) {
        case facility::kHold:
        case facility::kRetrieve:
            return facility::kHoldRetrieveService;
        case facility::kSuspend:
            return facility::kSuspendResumeService;
        case facility::kExplicitCallTransfer:
            return facility::kExplicitCallTransferService;
        case facility::kThreePartyBegin:
            return facility::kThreePartyService;
        default:
            return 0;
    }
}

// The PLCI in the inner structure of ECT and 3PTY.
std::optional<std::uint32_t> partnerPlci(const std::string& inner) {
    if (inner.size() < 4) {
        return std::nullopt;
    }
    return readDword(inner, 0) & 0xFFFF;
}

}  // namespace

void Exchange::onFacilityRequest(Application& application, const CapiMessage& message) {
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

void Exchange::confirmFacility(Application& application, const CapiMessage& request,
                               std::uint16_t infoCode, const std::string& parameter) {
    NetworkCall* call = callByPlci(application, request.address() & 0xFFFF);
    if (call != nullptr) {
        call->messages.push_back("<- FACILITY_REQ");
    }
    send(application, facilityConfirmation(request, application.applId, infoCode, parameter), call);
}

void Exchange::onDtmfFacility(Application& application, const CapiMessage& message) {
    constexpr std::uint16_t kDtmfSuccess = 0;
    constexpr std::uint16_t kUnknownDtmfRequest = 2;
    if ((config_.globalOptions & options::kDtmf) == 0) {
        confirmFacility(application, message, info::kFacilityNotSupported, {});
        return;
    }
    NetworkCall* call = callByPlci(application, message.address() & 0xFFFF);
    const std::string& parameter = message.structure(2);
    if (call == nullptr || parameter.size() < 2) {
        const std::uint16_t infoCode =
            call == nullptr ? info::kIllegalIdentifier : info::kIllegalParameterCoding;
        violation(application.connection, message, infoCode,
                  call == nullptr ? "DTMF für unbekannte PLCI" : "DTMF-Parameter zu kurz");
        confirmFacility(application, message, infoCode, {});
        return;
    }
    std::uint16_t dtmfInfo = kDtmfSuccess;
    switch (readWord(parameter, 0)) {
        case facility::kDtmfStartListen:
            call->dtmfListening = true;
            break;
        case facility::kDtmfStopListen:
            call->dtmfListening = false;
            break;
        case 3: {  // send DTMF digits: function, tone, gap, digits structure
            std::size_t offset = 6;
            const std::optional<std::string> digits =
                parameter.size() > offset ? readStructure(parameter, offset) : std::nullopt;
            if (digits) {
                call->sentDtmf += *digits;
            } else {
                dtmfInfo = kUnknownDtmfRequest;
            }
            break;
        }
        default:
            dtmfInfo = kUnknownDtmfRequest;
            break;
    }
    confirmFacility(application, message, info::kSuccess, wordBytes(dtmfInfo));
}

void Exchange::onSupplementaryService(Application& application, const CapiMessage& message) {
    if ((config_.globalOptions & options::kSupplementaryServices) == 0) {
        confirmFacility(application, message, info::kFacilityNotSupported, {});
        return;
    }
    const std::string& parameter = message.structure(2);
    std::size_t offset = 2;
    const std::optional<std::string> inner =
        parameter.size() >= 3 ? readStructure(parameter, offset) : std::nullopt;
    if (!inner) {
        violation(application.connection, message, info::kIllegalParameterCoding,
                  "Parameter der Zusatzdienste falsch kodiert");
        confirmFacility(application, message, info::kIllegalParameterCoding, {});
        return;
    }
    const std::uint16_t function = readWord(parameter, 0);
    if (function == facility::kGetSupportedServices) {
        std::string answer = wordBytes(info::kSuccess);
        appendDword(answer, config_.supportedServices);
        confirmFacility(application, message, info::kSuccess, serviceParameter(function, answer));
        return;
    }
    if ((config_.supportedServices & serviceBit(function)) == 0) {
        confirmFacility(application, message, info::kSuccess,
                        serviceParameter(function, wordBytes(info::kServiceNotSupported)));
        return;
    }
    NetworkCall* call = callByPlci(application, message.address() & 0xFFFF);
    NetworkCall* partner = nullptr;
    bool addressedToHeld = false;
    std::uint16_t refusal = info::kSuccess;
    std::string problem;
    const bool needsPartner =
        function == facility::kExplicitCallTransfer || function == facility::kThreePartyBegin;
    if (call == nullptr) {
        refusal = info::kIllegalIdentifier;
        problem = "Zusatzdienst für unbekannte PLCI";
    } else if (needsPartner) {
        const std::optional<std::uint32_t> plci = partnerPlci(*inner);
        partner = plci ? callByPlci(application, *plci) : nullptr;
        if (partner == call) {
            // Implicit transfer: addressed to the held call and naming it, it joins the held
            // call with the application's active call on the same controller.
            partner = activePartnerOf(application, *call);
            addressedToHeld = true;
        }
        if (partner == nullptr || partner == call) {
            refusal = plci ? info::kIllegalIdentifier : info::kIllegalParameterCoding;
            problem = "zweiter Anruf fehlt oder ist unbekannt";
        } else if ((call->state != CallState::Held) == (partner->state != CallState::Held) ||
                   (call->state != CallState::Active && partner->state != CallState::Active)) {
            refusal = info::kNotInThisState;
            problem = "ein Anruf muss gehalten, der andere aktiv sein";
        }
    } else {
        const CallState needed =
            function == facility::kRetrieve ? CallState::Held : CallState::Active;
        if (call->state != needed) {
            refusal = info::kNotInThisState;
            problem = std::string("Zusatzdienst im Zustand ") + callStateName(call->state);
        }
    }
    if (refusal != info::kSuccess) {
        violation(application.connection, message, refusal, problem);
        confirmFacility(application, message, refusal, {});
        return;
    }
    confirmFacility(application, message, info::kSuccess,
                    serviceParameter(function, wordBytes(info::kSuccess)));
    switch (function) {
        case facility::kHold:
            holdCall(*call);
            break;
        case facility::kRetrieve:
            retrieveCall(*call);
            break;
        case facility::kSuspend: {
            std::size_t identityOffset = 0;
            suspendCall(*call, readStructure(*inner, identityOffset).value_or(std::string()));
            break;
        }
        default:
            joinCalls(*call, *partner, function, addressedToHeld);
            break;
    }
}

std::uint16_t Exchange::serviceRefusal(const NetworkCall& call) const {
    const auto found = policies_.find(call.calledNumber);
    const AnswerPolicy& policy = found != policies_.end() ? found->second : defaultPolicy_;
    return policy.kind == AnswerPolicy::Kind::RefuseServices ? policy.cause : 0;
}

bool Exchange::transferOnClearing(Application& application, NetworkCall& call) {
    NetworkCall* partner = nullptr;
    std::string service;
    if (call.joinedWith != 0 && call.transferredBy == "3PTY") {
        // The server leaves its conference: the other two stay connected.
        partner = findCall(call.joinedWith);
        service = "3PTY";
    } else if (config_.implicitTransfer && call.state == CallState::Active) {
        for (auto& [number, candidate] : calls_) {
            if (candidate->connection == application.connection &&
                candidate->controller == call.controller && candidate->state == CallState::Held) {
                partner = candidate.get();
            }
        }
        service = "ICT";
    }
    if (partner == nullptr || partner->state == CallState::Disconnecting ||
        partner->state == CallState::Cleared || serviceRefusal(call) != 0 ||
        serviceRefusal(*partner) != 0) {
        return false;
    }
    connectParties(call, *partner, service);
    indicateDisconnect(call, reason::kNormalClearing);
    indicateDisconnect(*partner, reason::kNormalClearing);
    return true;
}

void Exchange::connectParties(NetworkCall& first, NetworkCall& second, const std::string& service) {
    first.joinedWith = second.number;
    second.joinedWith = first.number;
    first.transferredBy = service;
    second.transferredBy = service;
    trace_.note(first.connection, "Anrufe " + std::to_string(first.number) + " und " +
                                      std::to_string(second.number) + " verbunden (" + service +
                                      ")");
}

NetworkCall* Exchange::activePartnerOf(const Application& application, const NetworkCall& held) {
    for (auto& [number, candidate] : calls_) {
        if (candidate.get() != &held && candidate->connection == application.connection &&
            candidate->controller == held.controller && candidate->state == CallState::Active) {
            return candidate.get();
        }
    }
    return nullptr;
}

void Exchange::indicateService(NetworkCall& call, std::uint16_t function,
                               std::uint16_t reasonCode) {
    Application* application = applicationOf(call.connection);
    if (application == nullptr) {
        return;
    }
    send(*application,
         MessageBuilder(application->applId, kFacility, kIndication, nextNumber(*application))
             .dword(call.plci)
             .word(facility::kSupplementaryServices)
             .structure(serviceParameter(function, wordBytes(reasonCode)))
             .finish(),
         &call);
}

void Exchange::holdCall(NetworkCall& call) {
    indicateService(call, facility::kHold, config_.holdReason);
    if (config_.holdReason == 0) {
        // Holding frees the B channel, and the B3 connection goes with it.
        indicateDisconnectB3(call);
        call.state = CallState::Held;
    }
}

void Exchange::retrieveCall(NetworkCall& call) {
    const std::uint16_t reasonCode = config_.retrieveReason != 0
                                         ? config_.retrieveReason
                                         : (channelFree(call.controller) ? 0 : reason::kNoChannel);
    if (reasonCode == 0) {
        call.state = CallState::Active;
    }
    indicateService(call, facility::kRetrieve, reasonCode);
}

void Exchange::suspendCall(NetworkCall& call, std::string identity) {
    NetworkCall target;
    target.calledNumber = identity;
    const std::uint16_t reasonCode =
        config_.suspendReason != 0 ? config_.suspendReason : serviceRefusal(target);
    indicateService(call, facility::kSuspend, reasonCode);
    if (reasonCode == 0) {
        call.parkedAs = std::move(identity);
        call.transferredBy = "SUSPEND";
        indicateDisconnect(call, reason::kNormalClearing);
    }
}

void Exchange::joinCalls(NetworkCall& first, NetworkCall& second, std::uint16_t function,
                         bool addressedToHeld) {
    const bool transfer = function == facility::kExplicitCallTransfer;
    std::uint16_t reasonCode = transfer ? config_.transferReason : config_.conferenceReason;
    if (reasonCode == 0) {
        reasonCode = serviceRefusal(first) != 0 ? serviceRefusal(first) : serviceRefusal(second);
    }
    indicateService(first, function, reasonCode);
    if (reasonCode != 0) {
        return;
    }
    connectParties(first, second, !transfer ? "3PTY" : addressedToHeld ? "ECTI" : "ECT");
    if (transfer) {
        // The two parties now talk to each other; the application is out of both calls.
        indicateDisconnect(first, reason::kNormalClearing);
        indicateDisconnect(second, reason::kNormalClearing);
    }
}

}  // namespace sim
