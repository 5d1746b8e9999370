// The simulated controller: registration, message dispatch and the CAPI call states.
#include "sim/exchange.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "capiserver/capi_codes.h"
#include "capiserver/module_requests.h"

namespace sim {

namespace {

using namespace command;
using namespace subcommand;

constexpr std::uint32_t kControllerMask = 0x7F;
// PLCI = controller | plci number << 8; NCCI = PLCI | ncci number << 16.
std::uint32_t plciOf(std::uint32_t address) {
    return address & 0xFFFF;
}

std::string hexText(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

struct BProtocol {
    std::uint16_t b1 = 0;
    std::uint16_t b2 = 0;
    std::uint16_t b3 = 0;
};

// The B protocol structure, or nullopt when its coding is broken. Empty means the
// defaults (HDLC, X.75, transparent).
std::optional<BProtocol> parseBProtocol(const std::string& content) {
    BProtocol protocol;
    if (content.empty()) {
        return protocol;
    }
    if (content.size() < 6) {
        return std::nullopt;
    }
    protocol.b1 = readWord(content, 0);
    protocol.b2 = readWord(content, 2);
    protocol.b3 = readWord(content, 4);
    std::size_t offset = 6;
    while (offset < content.size()) {
        if (!readStructure(content, offset)) {
            return std::nullopt;
        }
    }
    return protocol;
}

// 0 when the exchange carries the protocols (voice needs bit-transparent B1/B2, and B3
// transparent), else the info code naming the layer it does not support.
std::uint16_t bProtocolInfo(const std::string& content) {
    const std::optional<BProtocol> protocol = parseBProtocol(content);
    if (!protocol) {
        return info::kIllegalParameterCoding;
    }
    if (protocol->b1 > 1) {
        return info::kB1NotSupported;
    }
    if (protocol->b2 > 1) {
        return info::kB2NotSupported;
    }
    if (protocol->b3 != 0) {
        return info::kB3NotSupported;
    }
    return info::kSuccess;
}

// The network cause a caller hears for a CONNECT_RESP reject value (CAPI 2.0: 1 ignore,
// 2 normal clearing, 3 user busy, 4 circuit not available, 5 facility rejected, 6 channel
// unacceptable, 7 incompatible destination, 8 destination out of order).
std::uint16_t causeOfReject(std::uint16_t reject) {
    constexpr std::uint16_t kCauses[] = {0x3490, 0x3490, 0x3490, 0x3491, 0x34AC,
                                         0x349D, 0x3486, 0x34D8, 0x349B};
    return reject < std::size(kCauses) ? kCauses[reject] : reason::kNormalClearing;
}

std::uint16_t decodeErrorInfo(DecodeError error) {
    switch (error) {
        case DecodeError::TooShort:
        case DecodeError::LengthMismatch:
        case DecodeError::UnknownCommand:
            return info::kIllegalCommand;
        case DecodeError::BadParameters:
        case DecodeError::BadData:
            return info::kIllegalParameterCoding;
        case DecodeError::None:
            break;
    }
    return info::kSuccess;
}

const char* decodeErrorText(DecodeError error) {
    switch (error) {
        case DecodeError::TooShort:
            return "Nachricht kürzer als ihr Kopf";
        case DecodeError::LengthMismatch:
            return "Längenfeld passt nicht zur Nachricht";
        case DecodeError::UnknownCommand:
            return "unbekannter Befehl";
        case DecodeError::BadParameters:
            return "Parameter fehlen oder sind falsch kodiert";
        case DecodeError::BadData:
            return "Datenlänge passt nicht zu den angehängten Daten";
        case DecodeError::None:
            break;
    }
    return "";
}

}  // namespace

Exchange::Exchange(ExchangeConfig config, FrameSink& sink, platform::Clock& clock)
    : config_(std::move(config)), sink_(sink), clock_(clock), trace_(config_.traceFile) {}

// ---------------------------------------------------------------- frames

void Exchange::connectionClosed(int connection) {
    const auto application = applications_.find(connection);
    if (application == applications_.end()) {
        return;
    }
    trace_.note(connection, "Verbindung der Anwendung geschlossen");
    for (auto& [number, call] : calls_) {
        if (call->connection == connection && call->state != CallState::Cleared) {
            call->reason = reason::kNormalClearing;
            releaseCall(*call);
        }
    }
    applications_.erase(application);
}

void Exchange::streamBroken(int connection, std::string_view what) {
    CapiMessage none;
    violation(connection, none, 0, std::string(what));
}

void Exchange::frameReceived(int connection, std::string_view body) {
    trace_.record(ProtocolTrace::Direction::FromApplication, connection, body);
    if (moduleRequestOf(body)) {
        handleModuleRequest(connection, body);
        return;
    }
    const DecodeResult decoded = decodeMessage(body);
    Application* application = applicationOf(connection);
    if (application == nullptr) {
        violation(connection, decoded.message, 0, "CAPI-Nachricht vor REGISTER");
        return;
    }
    if (decoded.error != DecodeError::None) {
        const std::uint16_t infoCode = decodeErrorInfo(decoded.error);
        const CapiMessage& message = decoded.message;
        const bool answerable = message.subcommand == kRequest &&
                                decoded.error != DecodeError::UnknownCommand &&
                                decoded.error != DecodeError::TooShort;
        violation(connection, message, answerable ? infoCode : 0, decodeErrorText(decoded.error));
        if (answerable && body.size() >= 12) {
            confirm(*application, message, readDword(body, 8), infoCode);
        }
        return;
    }
    application->applId = decoded.message.applId;
    if (decoded.message.subcommand == kResponse) {
        const auto awaited = application->awaitingResponse.find(
            {decoded.message.command, decoded.message.address()});
        if (awaited != application->awaitingResponse.end()) {
            application->awaitingResponse.erase(awaited);
        }
    }
    dispatch(*application, decoded.message);
}

void Exchange::handleModuleRequest(int connection, std::string_view body) {
    const ModuleRequest request = *moduleRequestOf(body);
    if (request != ModuleRequest::Register) {
        sendToConnection(connection, informationReply(request, body, config_));
        return;
    }
    CapiMessage none;
    none.command = static_cast<std::uint8_t>(body[4]);
    none.subcommand = static_cast<std::uint8_t>(body[5]);
    const std::optional<Registration> registration = parseRegistration(body);
    if (!registration || applicationOf(connection) != nullptr) {
        violation(connection, none, info::kIllegalCommand,
                  registration ? "zweites REGISTER auf einer Verbindung" : "REGISTER zu kurz");
        sendToConnection(connection, registrationReply(info::kIllegalCommand));
        return;
    }
    const std::uint16_t infoCode = registrationInfo(*registration, config_);
    if (infoCode == info::kSuccess) {
        Application& application = applications_[connection];
        application.connection = connection;
        application.maxLogicalConnections = registration->maxLogicalConnections;
        application.maxBDataBlocks = registration->maxBDataBlocks;
        application.maxBDataLen = registration->maxBDataLen;
    } else {
        trace_.note(connection, "REGISTER abgelehnt: " + hexText(infoCode));
    }
    sendToConnection(connection, registrationReply(infoCode));
}

void Exchange::dispatch(Application& application, const CapiMessage& message) {
    struct Route {
        std::uint8_t command;
        std::uint8_t subcommand;
        Handler handler;
    };
    static constexpr Route kRoutes[] = {
        {kListen, kRequest, &Exchange::onListenRequest},
        {kConnect, kRequest, &Exchange::onConnectRequest},
        {kAlert, kRequest, &Exchange::onAlertRequest},
        {kConnect, kResponse, &Exchange::onConnectResponse},
        {kConnectActive, kResponse, &Exchange::onConnectActiveResponse},
        {kConnectB3, kRequest, &Exchange::onConnectB3Request},
        {kConnectB3, kResponse, &Exchange::onConnectB3Response},
        {kConnectB3Active, kResponse, &Exchange::onConnectB3ActiveResponse},
        {kDataB3, kRequest, &Exchange::onDataB3Request},
        {kDataB3, kResponse, &Exchange::onDataB3Response},
        {kDisconnectB3, kRequest, &Exchange::onDisconnectB3Request},
        {kDisconnectB3, kResponse, &Exchange::onDisconnectB3Response},
        {kDisconnect, kRequest, &Exchange::onDisconnectRequest},
        {kDisconnect, kResponse, &Exchange::onDisconnectResponse},
        {kFacility, kRequest, &Exchange::onFacilityRequest},
        {kInfo, kRequest, &Exchange::onInfoRequest},
        {kFacility, kResponse, &Exchange::onPlainResponse},
        {kInfo, kResponse, &Exchange::onPlainResponse},
        {kSelectBProtocol, kRequest, &Exchange::onUnsupportedRequest},
        {kResetB3, kRequest, &Exchange::onUnsupportedRequest},
        {kManufacturer, kRequest, &Exchange::onUnsupportedRequest},
    };
    for (const Route& route : kRoutes) {
        if (route.command == message.command && route.subcommand == message.subcommand) {
            (this->*route.handler)(application, message);
            return;
        }
    }
    violation(application.connection, message, 0, "Nachricht darf nicht von der Anwendung kommen");
}

void Exchange::send(Application& application, const std::string& body, NetworkCall* call) {
    if (body.size() >= 12 && static_cast<std::uint8_t>(body[5]) == kIndication) {
        application.awaitingResponse.emplace(static_cast<std::uint8_t>(body[4]),
                                             readDword(body, 8));
    }
    if (call != nullptr && body.size() >= 8) {
        call->messages.push_back("-> " + messageName(static_cast<std::uint8_t>(body[4]),
                                                     static_cast<std::uint8_t>(body[5])));
    }
    trace_.record(ProtocolTrace::Direction::ToApplication, application.connection, body);
    sink_.sendFrame(application.connection, body);
}

void Exchange::sendToConnection(int connection, const std::string& body) {
    trace_.record(ProtocolTrace::Direction::ToApplication, connection, body);
    sink_.sendFrame(connection, body);
}

void Exchange::confirm(Application& application, const CapiMessage& request, std::uint32_t address,
                       std::uint16_t infoCode) {
    send(application, confirmationOf(request, application.applId, address, infoCode),
         callByPlci(application, plciOf(address)));
}

void Exchange::violation(int connection, const CapiMessage& message, std::uint16_t infoCode,
                         std::string description) {
    ProtocolViolation entry{connection, messageName(message.command, message.subcommand), infoCode,
                            std::move(description)};
    trace_.note(connection, "Protokollverletzung: " + entry.message + ": " + entry.description +
                                (infoCode != 0 ? " (Info " + hexText(infoCode) + ")" : ""));
    // A client that keeps sending garbage must not exhaust memory; the trace has them all.
    constexpr std::size_t kKeptViolations = 1000;
    if (violations_.size() < kKeptViolations) {
        violations_.push_back(std::move(entry));
    }
}

void Exchange::stateViolation(const NetworkCall& call, const CapiMessage& message,
                              std::uint16_t infoCode, std::string description) {
    // A message the application sent before it saw the network's clearing has crossed it;
    // that is no fault of the application.
    if (call.state == CallState::Disconnecting || call.b3 == B3State::Disconnecting) {
        trace_.note(call.connection, messageName(message.command, message.subcommand) +
                                         " hat den Abbau gekreuzt: " + description);
        return;
    }
    violation(call.connection, message, infoCode, std::move(description));
}

std::uint16_t Exchange::nextNumber(Application& application) {
    const std::uint16_t number = application.nextMessageNumber++;
    if (application.nextMessageNumber == 0) {
        application.nextMessageNumber = 1;
    }
    return number;
}

// ---------------------------------------------------------------- requests

void Exchange::onListenRequest(Application& application, const CapiMessage& message) {
    const std::uint32_t controller = message.address();
    if (!validController(controller)) {
        violation(application.connection, message, info::kIllegalIdentifier,
                  "unbekannter Controller");
        confirm(application, message, controller, info::kIllegalIdentifier);
        return;
    }
    Listen& listen = application.listens[static_cast<int>(controller)];
    listen.infoMask = static_cast<std::uint32_t>(message.word(1));
    listen.cipMask = static_cast<std::uint32_t>(message.word(2));
    confirm(application, message, controller, info::kSuccess);
}

void Exchange::onConnectRequest(Application& application, const CapiMessage& message) {
    const std::uint32_t controller = message.address();
    std::uint16_t infoCode = info::kSuccess;
    std::string problem;
    if (!validController(controller)) {
        infoCode = info::kIllegalIdentifier;
        problem = "unbekannter Controller";
    } else if (message.word(1) > 28) {
        infoCode = info::kCipUnknown;
        problem = "unbekannter CIP-Wert";
    } else if ((infoCode = bProtocolInfo(message.structure(6))) != info::kSuccess) {
        problem = "B-Protokoll nicht unterstützt";
    }
    if (infoCode != info::kSuccess) {
        violation(application.connection, message, infoCode, problem);
        confirm(application, message, controller, infoCode);
        return;
    }
    const std::uint32_t plci = allocatePlci(static_cast<int>(controller));
    if (plci == 0) {
        confirm(application, message, controller, info::kOutOfPlci);
        return;
    }
    forgetOldCalls();
    const bool channelAvailable = channelFree(static_cast<int>(controller));
    auto call = std::make_unique<NetworkCall>();
    call->number = nextCallNumber_++;
    call->direction = CallDirection::Outgoing;
    call->controller = static_cast<int>(controller);
    call->plci = plci;
    call->connection = application.connection;
    call->state = CallState::Dialling;
    call->cip = static_cast<std::uint16_t>(message.word(1));
    const std::string& called = message.structure(2);
    call->calledNumber = called.size() > 1 ? called.substr(1) : std::string();
    const std::string& calling = message.structure(3);
    if (calling.size() >= 2) {
        call->callingTypeAndPlan = static_cast<std::uint8_t>(calling[0]);
        call->presentation = static_cast<std::uint8_t>(calling[1]);
        call->callingNumber = calling.substr(2);
    }
    call->messages.push_back("<- CONNECT_REQ");
    dialledNumbers_.push_back(call->calledNumber);
    NetworkCall& placed = *call;
    calls_[placed.number] = std::move(call);
    confirm(application, message, placed.plci, info::kSuccess);
    applyAnswerPolicy(placed, channelAvailable);
}

void Exchange::onAlertRequest(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByPlci(application, message.address());
    if (call == nullptr) {
        violation(application.connection, message, info::kIllegalIdentifier, "unbekannte PLCI");
        confirm(application, message, message.address(), info::kIllegalIdentifier);
        return;
    }
    call->messages.push_back("<- ALERT_REQ");
    if (call->state != CallState::Offered) {
        stateViolation(*call, message, info::kNotInThisState,
                       std::string("ALERT im Zustand ") + callStateName(call->state));
        confirm(application, message, call->plci, info::kNotInThisState);
        return;
    }
    call->state = CallState::Alerting;
    confirm(application, message, call->plci, info::kSuccess);
}

void Exchange::onConnectResponse(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByPlci(application, message.address());
    if (call == nullptr) {
        violation(application.connection, message, 0, "unbekannte PLCI");
        return;
    }
    call->messages.push_back("<- CONNECT_RESP");
    if (call->state != CallState::Offered && call->state != CallState::Alerting) {
        stateViolation(*call, message, 0,
                       std::string("CONNECT_RESP im Zustand ") + callStateName(call->state));
        return;
    }
    const std::uint16_t reject = static_cast<std::uint16_t>(message.word(1));
    if (reject != 0) {
        // Ignored or rejected: the network clears the call towards this application, and
        // the caller hears the cause the reject value stands for.
        call->reason = causeOfReject(reject);
        indicateDisconnect(*call, reason::kLocalClearing);
        return;
    }
    const std::uint16_t protocolInfo = bProtocolInfo(message.structure(2));
    if (protocolInfo != info::kSuccess) {
        violation(application.connection, message, 0, "B-Protokoll nicht unterstützt");
        indicateDisconnect(*call, protocolInfo);
        return;
    }
    call->state = CallState::Connecting;
    indicateConnectActive(*call);
}

void Exchange::onConnectActiveResponse(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByPlci(application, message.address());
    if (call == nullptr) {
        violation(application.connection, message, 0, "unbekannte PLCI");
        return;
    }
    call->messages.push_back("<- CONNECT_ACTIVE_RESP");
    if (call->state != CallState::Connecting) {
        stateViolation(*call, message, 0,
                       std::string("CONNECT_ACTIVE_RESP im Zustand ") + callStateName(call->state));
        return;
    }
    call->state = CallState::Active;
    if (call->direction == CallDirection::Incoming) {
        indicateConnectB3(*call);
    }
}

void Exchange::onConnectB3Request(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByPlci(application, message.address());
    if (call == nullptr) {
        violation(application.connection, message, info::kIllegalIdentifier, "unbekannte PLCI");
        confirm(application, message, message.address(), info::kIllegalIdentifier);
        return;
    }
    call->messages.push_back("<- CONNECT_B3_REQ");
    if (call->state != CallState::Active || call->b3 != B3State::None) {
        stateViolation(*call, message, info::kNotInThisState,
                       std::string("CONNECT_B3_REQ im Zustand ") + callStateName(call->state) +
                           "/" + b3StateName(call->b3));
        confirm(application, message, call->plci, info::kNotInThisState);
        return;
    }
    // The registered logical connections are B3 connections; a held call and its
    // consultation call are two PLCIs on one of them.
    const auto b3Connections = std::count_if(calls_.begin(), calls_.end(), [&](const auto& entry) {
        return entry.second->connection == application.connection &&
               entry.second->b3 != B3State::None;
    });
    if (b3Connections >= application.maxLogicalConnections) {
        violation(application.connection, message, info::kOutOfNcci,
                  "mehr B3-Verbindungen als bei REGISTER angemeldet");
        confirm(application, message, call->plci, info::kOutOfNcci);
        return;
    }
    call->ncci = allocateNcci(*call);
    call->b3 = B3State::Connecting;
    confirm(application, message, call->ncci, info::kSuccess);
    indicateConnectB3Active(application, *call);
}

void Exchange::indicateConnectB3Active(Application& application, NetworkCall& call) {
    send(application,
         MessageBuilder(application.applId, kConnectB3Active, kIndication, nextNumber(application))
             .dword(call.ncci)
             .structure({})
             .finish(),
         &call);
}

void Exchange::onConnectB3Response(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByNcci(application, message.address());
    if (call == nullptr) {
        violation(application.connection, message, 0, "unbekannte NCCI");
        return;
    }
    call->messages.push_back("<- CONNECT_B3_RESP");
    if (call->b3 != B3State::Indicated) {
        stateViolation(*call, message, 0,
                       std::string("CONNECT_B3_RESP im B3-Zustand ") + b3StateName(call->b3));
        return;
    }
    if (message.word(1) != 0) {
        indicateDisconnectB3(*call);
        return;
    }
    call->b3 = B3State::Connecting;
    indicateConnectB3Active(application, *call);
}

void Exchange::onConnectB3ActiveResponse(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByNcci(application, message.address());
    if (call == nullptr) {
        violation(application.connection, message, 0, "unbekannte NCCI");
        return;
    }
    call->messages.push_back("<- CONNECT_B3_ACTIVE_RESP");
    if (call->b3 != B3State::Connecting) {
        stateViolation(
            *call, message, 0,
            std::string("CONNECT_B3_ACTIVE_RESP im B3-Zustand ") + b3StateName(call->b3));
        return;
    }
    call->b3 = B3State::Active;
    call->nextDelivery = std::chrono::steady_clock::now();
    deliverAudio(*call);
}

void Exchange::onDataB3Request(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByNcci(application, message.address());
    const std::uint16_t handle = static_cast<std::uint16_t>(message.word(3));
    const auto answer = [&](std::uint16_t infoCode) {
        send(application,
             MessageBuilder(application.applId, kDataB3, kConfirmation, message.number)
                 .dword(message.address())
                 .word(handle)
                 .word(infoCode)
                 .finish(),
             call);
    };
    const auto refuse = [&](std::uint16_t infoCode, std::string why) {
        violation(application.connection, message, infoCode, std::move(why));
        answer(infoCode);
    };
    if (call == nullptr) {
        refuse(info::kIllegalIdentifier, "unbekannte NCCI");
        return;
    }
    if (call->b3 != B3State::Active && call->b3 != B3State::Connecting) {
        stateViolation(*call, message, info::kNotInThisState,
                       std::string("DATA_B3_REQ im B3-Zustand ") + b3StateName(call->b3));
        answer(info::kNotInThisState);
        return;
    }
    if (message.data.size() > application.maxBDataLen) {
        refuse(info::kDataLengthNotSupported, "Block länger als bei REGISTER angemeldet");
        return;
    }
    if (call->unconfirmedRequests >= application.maxBDataBlocks) {
        refuse(info::kQueueFull, "mehr unbestätigte Blöcke als bei REGISTER angemeldet");
        return;
    }
    storeReceivedAudio(*call, message.data);
    startAudioAfterHearing(*call);
    if (config_.pacing == AudioPacing::AsFastAsTaken) {
        answer(info::kSuccess);
        return;
    }
    // The line plays 8000 bytes a second; a block is confirmed when it has been played.
    ++call->unconfirmedRequests;
    const SteadyTime now = std::chrono::steady_clock::now();
    call->lineBusyUntil =
        std::max(call->lineBusyUntil, now) +
        std::chrono::microseconds(message.data.size() * 1'000'000 / kLineBytesPerSecond);
    const std::uint32_t ncci = call->ncci;
    const std::uint16_t number = message.number;
    const int connection = application.connection;
    schedule(call->lineBusyUntil,
             [this, callNumber = call->number, ncci, handle, number, connection] {
                 NetworkCall* paced = findCall(callNumber);
                 Application* owner = applicationOf(connection);
                 if (paced == nullptr || owner == nullptr || paced->ncci != ncci) {
                     return;
                 }
                 --paced->unconfirmedRequests;
                 send(*owner,
                      MessageBuilder(owner->applId, kDataB3, kConfirmation, number)
                          .dword(ncci)
                          .word(handle)
                          .word(info::kSuccess)
                          .finish(),
                      paced);
             });
}

void Exchange::onDataB3Response(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByNcci(application, message.address());
    if (call == nullptr) {
        // A late response after the B3 connection went away is normal.
        return;
    }
    const std::uint16_t handle = static_cast<std::uint16_t>(message.word(1));
    if (call->unansweredIndications.erase(handle) == 0) {
        violation(application.connection, message, 0, "DATA_B3_RESP mit unbekanntem Data-Handle");
        return;
    }
    deliverAudio(*call);
}

void Exchange::onDisconnectB3Request(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByNcci(application, message.address());
    if (call == nullptr) {
        violation(application.connection, message, info::kIllegalIdentifier, "unbekannte NCCI");
        confirm(application, message, message.address(), info::kIllegalIdentifier);
        return;
    }
    call->messages.push_back("<- DISCONNECT_B3_REQ");
    if (call->b3 == B3State::None || call->b3 == B3State::Disconnecting) {
        stateViolation(*call, message, info::kNotInThisState,
                       std::string("DISCONNECT_B3_REQ im B3-Zustand ") + b3StateName(call->b3));
        confirm(application, message, message.address(), info::kNotInThisState);
        return;
    }
    confirm(application, message, call->ncci, info::kSuccess);
    indicateDisconnectB3(*call);
}

void Exchange::onDisconnectB3Response(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByNcci(application, message.address());
    if (call == nullptr || call->b3 != B3State::Disconnecting) {
        violation(application.connection, message, 0, "DISCONNECT_B3_RESP ohne DISCONNECT_B3_IND");
        return;
    }
    call->messages.push_back("<- DISCONNECT_B3_RESP");
    call->b3 = B3State::None;
    call->ncci = 0;
    call->unansweredIndications.clear();
    call->unconfirmedRequests = 0;
}

void Exchange::onDisconnectRequest(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByPlci(application, message.address());
    if (call == nullptr) {
        violation(application.connection, message, info::kIllegalIdentifier, "unbekannte PLCI");
        confirm(application, message, message.address(), info::kIllegalIdentifier);
        return;
    }
    call->messages.push_back("<- DISCONNECT_REQ");
    if (call->state == CallState::Disconnecting) {
        stateViolation(*call, message, info::kNotInThisState, "DISCONNECT_REQ nach DISCONNECT_IND");
        confirm(application, message, call->plci, info::kNotInThisState);
        return;
    }
    confirm(application, message, call->plci, info::kSuccess);
    if (!transferOnClearing(application, *call)) {
        indicateDisconnect(*call, reason::kLocalClearing);
    }
}

void Exchange::onDisconnectResponse(Application& application, const CapiMessage& message) {
    NetworkCall* call = callByPlci(application, message.address());
    if (call == nullptr || call->state != CallState::Disconnecting) {
        violation(application.connection, message, 0, "DISCONNECT_RESP ohne DISCONNECT_IND");
        return;
    }
    call->messages.push_back("<- DISCONNECT_RESP");
    releaseCall(*call);
}

void Exchange::onInfoRequest(Application& application, const CapiMessage& message) {
    confirm(application, message, message.address(), info::kSuccess);
}

void Exchange::onUnsupportedRequest(Application& application, const CapiMessage& message) {
    violation(application.connection, message, info::kNotInThisState,
              "vom Simulator nicht unterstützt");
    confirm(application, message, message.address(), info::kNotInThisState);
}

void Exchange::onPlainResponse(Application& application, const CapiMessage& message) {
    if (NetworkCall* call = callByPlci(application, plciOf(message.address()))) {
        call->messages.push_back("<- " + messageName(message.command, message.subcommand));
    }
}

// ---------------------------------------------------------------- lookups

Exchange::Application* Exchange::applicationOf(int connection) {
    const auto found = applications_.find(connection);
    return found == applications_.end() ? nullptr : &found->second;
}

NetworkCall* Exchange::findCall(int number) {
    const auto found = calls_.find(number);
    return found == calls_.end() ? nullptr : found->second.get();
}

const NetworkCall* Exchange::call(int number) const {
    const auto found = calls_.find(number);
    return found == calls_.end() ? nullptr : found->second.get();
}

void Exchange::forgetOldCalls() {
    // An exchange that runs for days keeps the latest cleared calls for inspection only.
    constexpr std::size_t kKeptClearedCalls = 100;
    std::size_t cleared = std::count_if(calls_.begin(), calls_.end(), [](const auto& entry) {
        return entry.second->state == CallState::Cleared;
    });
    for (auto it = calls_.begin(); it != calls_.end() && cleared > kKeptClearedCalls;) {
        if (it->second->state == CallState::Cleared) {
            it = calls_.erase(it);
            --cleared;
        } else {
            ++it;
        }
    }
}

std::vector<std::string> Exchange::unansweredIndications() const {
    std::vector<std::string> unanswered;
    for (const auto& [connection, application] : applications_) {
        for (const auto& [commandCode, address] : application.awaitingResponse) {
            char text[64];
            std::snprintf(text, sizeof text, "%s %08X",
                          messageName(commandCode, kIndication).c_str(), address);
            unanswered.emplace_back(text);
        }
    }
    return unanswered;
}

std::vector<int> Exchange::callNumbers() const {
    std::vector<int> numbers;
    for (const auto& [number, call] : calls_) {
        numbers.push_back(number);
    }
    return numbers;
}

NetworkCall* Exchange::callByPlci(const Application& application, std::uint32_t plci) {
    for (auto& [number, call] : calls_) {
        if (call->plci == plci && call->connection == application.connection &&
            call->state != CallState::Cleared) {
            return call.get();
        }
    }
    return nullptr;
}

NetworkCall* Exchange::callByNcci(const Application& application, std::uint32_t ncci) {
    NetworkCall* call = callByPlci(application, plciOf(ncci));
    return call != nullptr && call->ncci != 0 && call->ncci == ncci ? call : nullptr;
}

bool Exchange::validController(std::uint32_t address) const {
    return address >= 1 && address <= static_cast<std::uint32_t>(config_.controllers);
}

bool Exchange::channelFree(int controller) const {
    const auto busy = std::count_if(calls_.begin(), calls_.end(), [&](const auto& entry) {
        const NetworkCall& call = *entry.second;
        return call.controller == controller && call.state != CallState::Cleared &&
               call.state != CallState::Held;
    });
    return busy < config_.bChannels;
}

std::uint32_t Exchange::allocatePlci(int controller) const {
    for (std::uint32_t number = 1; number <= 0xFF; ++number) {
        const std::uint32_t plci =
            (number << 8) | (static_cast<std::uint32_t>(controller) & kControllerMask);
        const bool used = std::any_of(calls_.begin(), calls_.end(), [&](const auto& entry) {
            return entry.second->plci == plci && entry.second->state != CallState::Cleared;
        });
        if (!used) {
            return plci;
        }
    }
    return 0;
}

std::uint32_t Exchange::allocateNcci(const NetworkCall& call) {
    // A fresh number for every B3 connection makes stale NCCIs detectable.
    nextNcciNumber_ = nextNcciNumber_ % 0xFFFF + 1;
    return (nextNcciNumber_ << 16) | call.plci;
}

// ---------------------------------------------------------------- timers

void Exchange::schedule(SteadyTime when, std::function<void()> action) {
    timers_.emplace(when, std::move(action));
}

void Exchange::scheduleFor(int callNumber, std::chrono::milliseconds delay,
                           std::function<void(NetworkCall&)> action) {
    schedule(std::chrono::steady_clock::now() + delay,
             [this, callNumber, action = std::move(action)] {
                 if (NetworkCall* call = findCall(callNumber)) {
                     action(*call);
                 }
             });
}

std::optional<SteadyTime> Exchange::nextDeadline() const {
    if (timers_.empty()) {
        return std::nullopt;
    }
    return timers_.begin()->first;
}

void Exchange::runDueEvents(SteadyTime now) {
    while (!timers_.empty() && timers_.begin()->first <= now) {
        std::function<void()> action = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        action();
    }
}

}  // namespace sim
