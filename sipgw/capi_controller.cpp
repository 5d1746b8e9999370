// The gateway's CAPI controller: registration, LISTEN and the CAPI states of each call.
#include "sipgw/capi_controller.h"

#include <algorithm>

#include "capiserver/capi_codes.h"
#include "capiserver/module_requests.h"
#include "capiserver/tone_generator.h"
#include "platform/logger.h"

namespace sipgw {

namespace {

using namespace capiserver;
using namespace capiserver::command;
using namespace capiserver::subcommand;

// This is the only controller number served. LISTEN_REQ and CONNECT_REQ addressed to any other
// controller get an illegal identifier.
constexpr std::uint32_t kController = 1;
// The low 7 bits of a CAPI address select the controller. PLCI and NCCI numbers sit above them.
constexpr std::uint32_t kControllerMask = 0x7F;
// CIP 16 "telephony"; an application takes it when its mask has bit 0 (every service),
// bit 1 (speech) or bit 16.
constexpr std::uint16_t kTelephonyCip = 16;
// Bit n of a CIP mask stands for CIP value n. With kTelephonyCip = 16 this gives 0x10003.
constexpr std::uint32_t kTelephonyListenBits = (1U << 0) | (1U << 1) | (1U << kTelephonyCip);
// Called party number: type unknown, ISDN plan; calling: its type, ISDN plan,
// presentation allowed.
constexpr char kCalledType = static_cast<char>(0x80);
constexpr char kCallingUnknown = 0x01;
// The values 0x21 and 0x11 are used for calling numbers SIP reports as national and international.
// Any other kind gets 0x01.
constexpr char kCallingNational = 0x21;
constexpr char kCallingInternational = 0x11;
constexpr char kPresentationAllowed = static_cast<char>(0x80);
// A CONNECT_RESP reject value of 0 accepts the call. Any other value is turned into a SIP status
// by sipStatusOfReject.
constexpr std::uint16_t kAcceptCall = 0;
constexpr std::uint16_t kAlertAlreadySent = 0x0003;
// These SIP statuses go back from offerCall or into a rejection. 480 is used when no application
// takes the call, and 486 when every B channel is in use.
constexpr std::uint16_t kNoApplicationStatus = 480;
constexpr std::uint16_t kAllChannelsBusyStatus = 486;
// The CIP values an application may dial with: speech, 3.1 kHz audio and telephony; SIP
// carries no other service.
constexpr std::uint16_t kSpeechCip = 1;
constexpr std::uint16_t kAudioCip = 4;
// A CIP above 28 is refused in CONNECT_CONF with kCipUnknown. A CIP up to 28 other than 1, 4 or 16
// is confirmed and then ended as an incompatible destination.
constexpr std::uint16_t kHighestCip = 28;
// The type of number of a called party number; an international one is dialled with '+'.
constexpr std::uint8_t kNumberTypeMask = 0x70;
// Example: a first byte of 0x91 masked with 0x70 gives 0x10, so "4930123" is dialled as
// "+4930123".
constexpr std::uint8_t kInternationalNumber = 0x10;
// LISTEN's info mask bit for call progression, and the info number of ALERTING.
constexpr std::uint32_t kInfoMaskCallProgression = 1U << 4;
// An INFO_IND carrying this number reports ALERTING of an outgoing call. It is sent only to
// applications whose LISTEN info mask has kInfoMaskCallProgression.
constexpr std::uint16_t kAlertingInfoNumber = 0x8001;
constexpr std::size_t kLongestAudioBacklog = 8000;  // one second of audio
constexpr const char* kLogComponent = "tvsipgw";

// The low 16 bits of an NCCI are its PLCI (see allocateNcci), so messages addressed to an NCCI are
// matched to their call through this.
std::uint32_t plciOf(std::uint32_t address) {
    return address & 0xFFFF;
}

// Malformed parameters or data are reported as illegal parameter coding. Every other decode error
// is reported as an illegal command.
std::uint16_t decodeErrorInfo(DecodeError error) {
    return error == DecodeError::BadParameters || error == DecodeError::BadData
               ? info::kIllegalParameterCoding
               : info::kIllegalCommand;
}

}  // namespace

const char* callStateName(CallState state) {
    switch (state) {
        case CallState::Offered:
            return "Offered";
        case CallState::Alerting:
            return "Alerting";
        case CallState::Answering:
            return "Answering";
        case CallState::Dialling:
            return "Dialling";
        case CallState::Connecting:
            return "Connecting";
        case CallState::Active:
            return "Active";
        case CallState::Held:
            return "Held";
        case CallState::Disconnecting:
            return "Disconnecting";
    }
    return "?";
}

CapiController::CapiController(ControllerProfile profile, FrameSink& sink, SipCalls& sip,
                               const std::string& traceFile)
    : profile_(std::move(profile)), sink_(sink), sip_(sip), trace_(traceFile) {}

// ---------------------------------------------------------------- the CAPI side

void CapiController::frameReceived(int connection, std::string_view body) {
    // Every frame is traced first, including module requests and frames that are then dropped.
    trace_.record(ProtocolTrace::Direction::FromApplication, connection, body);
    // Module requests (REGISTER and information queries) are handled before any check for
    // registration.
    if (moduleRequestOf(body)) {
        handleModuleRequest(connection, body);
        return;
    }
    Application* application = applicationOf(connection);
    // Messages that arrive before REGISTER are only noted in the trace and get no confirmation.
    if (application == nullptr) {
        trace_.note(connection, "CAPI-Nachricht vor REGISTER verworfen");
        return;
    }
    const DecodeResult decoded = decodeMessage(body);
    if (decoded.error != DecodeError::None) {
        trace_.note(connection, "fehlerhafte Nachricht " + messageName(decoded.message.command,
                                                                       decoded.message.subcommand));
        // Only a request with a known command gets a confirmation. The body must have at least 12
        // bytes because its address is read as a dword at offset 8. Indications and responses are
        // never answered.
        const bool answerable = decoded.message.subcommand == kRequest &&
                                decoded.error != DecodeError::UnknownCommand &&
                                decoded.error != DecodeError::TooShort && body.size() >= 12;
        if (answerable) {
            send(*application, confirmationOf(decoded.message, application->applId,
                                              readDword(body, 8), decodeErrorInfo(decoded.error)));
        }
        return;
    }
    // ApplID is taken from each well-formed message, so later indications carry the ApplID the
    // application last used.
    application->applId = decoded.message.applId;
    dispatch(*application, decoded.message);
}

void CapiController::handleModuleRequest(int connection, std::string_view body) {
    // frameReceived calls this only after moduleRequestOf has returned a value, so the dereference
    // has a request to read.
    const ModuleRequest request = *moduleRequestOf(body);
    std::string reply;
    if (request != ModuleRequest::Register) {
        reply = informationReply(request, body, profile_);
    } else {
        const std::optional<Registration> registration = parseRegistration(body);
        std::uint16_t infoCode = info::kIllegalCommand;
        // A REGISTER that does not parse, or a second REGISTER on a connection that is already
        // registered, gets illegal command.
        if (registration && applicationOf(connection) == nullptr) {
            infoCode = registrationInfo(*registration, profile_);
        }
        if (infoCode == info::kSuccess) {
            // operator[] creates the entry. maxBDataBlocks later limits queued DATA_B3_REQs and
            // unanswered DATA_B3_INDs, and maxBDataLen sets the size of each DATA_B3_IND block.
            Application& application = applications_[connection];
            application.connection = connection;
            application.maxBDataBlocks = registration->maxBDataBlocks;
            application.maxBDataLen = registration->maxBDataLen;
            platform::log(
                platform::LogLevel::Info, kLogComponent,
                "CAPI-Anwendung angemeldet (Verbindung " + std::to_string(connection) + ")");
        }
        reply = registrationReply(infoCode);
    }
    trace_.record(ProtocolTrace::Direction::ToApplication, connection, reply);
    // The reply goes straight to the sink because a refused REGISTER has no Application for
    // send().
    sink_.sendFrame(connection, reply);
}

void CapiController::connectionClosed(int connection) {
    // A connection that never registered owns no calls, so there is nothing to clean up.
    if (applications_.erase(connection) == 0) {
        return;
    }
    platform::log(platform::LogLevel::Info, kLogComponent,
                  "CAPI-Anwendung abgemeldet (Verbindung " + std::to_string(connection) + ")");
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->second.connection != connection) {
            ++it;
            continue;
        }
        // A call whose SIP side has already ended needs no SIP message. Calls still Offered or
        // Alerting are rejected with 480, and all others are hung up. No DISCONNECT_IND is sent
        // because the application is gone.
        if (!it->second.sipGone) {
            if (it->second.state == CallState::Offered || it->second.state == CallState::Alerting) {
                sip_.reject(it->first, kNoApplicationStatus);
            } else {
                sip_.hangUp(it->first);
            }
        }
        it = calls_.erase(it);
    }
}

// Example output: "Anwendungen: 1, Gespräche: 2", followed by one line per call such as "Gespräch
// 5: Active".
std::string CapiController::statusText() const {
    std::string text = "Anwendungen: " + std::to_string(applications_.size()) +
                       ", Gespräche: " + std::to_string(calls_.size()) + "\n";
    for (const auto& [id, call] : calls_) {
        text += "Gespräch " + std::to_string(id) + ": " + callStateName(call.state) + "\n";
    }
    return text;
}

void CapiController::dispatch(Application& application, const CapiMessage& message) {
    struct Route {
        std::uint8_t command;
        std::uint8_t subcommand;
        Handler handler;
    };
    // Routes are searched in order by (command, subcommand). FACILITY_RESP and INFO_RESP are
    // accepted and ignored.
    static constexpr Route kRoutes[] = {
        {kListen, kRequest, &CapiController::onListenRequest},
        {kAlert, kRequest, &CapiController::onAlertRequest},
        {kConnect, kRequest, &CapiController::onConnectRequest},
        {kConnectB3, kRequest, &CapiController::onConnectB3Request},
        {kConnect, kResponse, &CapiController::onConnectResponse},
        {kConnectActive, kResponse, &CapiController::onConnectActiveResponse},
        {kConnectB3, kResponse, &CapiController::onConnectB3Response},
        {kConnectB3Active, kResponse, &CapiController::onConnectB3ActiveResponse},
        {kDataB3, kRequest, &CapiController::onDataB3Request},
        {kDataB3, kResponse, &CapiController::onDataB3Response},
        {kDisconnectB3, kRequest, &CapiController::onDisconnectB3Request},
        {kDisconnectB3, kResponse, &CapiController::onDisconnectB3Response},
        {kDisconnect, kRequest, &CapiController::onDisconnectRequest},
        {kDisconnect, kResponse, &CapiController::onDisconnectResponse},
        {kFacility, kRequest, &CapiController::onFacilityRequest},
        {kFacility, kResponse, &CapiController::onPlainResponse},
        {kInfo, kResponse, &CapiController::onPlainResponse},
    };
    for (const Route& route : kRoutes) {
        if (route.command == message.command && route.subcommand == message.subcommand) {
            (this->*route.handler)(application, message);
            return;
        }
    }
    // A request with no route is confirmed as an illegal command. A response or indication with no
    // route is dropped without a reply.
    if (message.subcommand == kRequest) {
        onUnsupportedRequest(application, message);
    }
}

void CapiController::send(Application& application, const std::string& body) {
    trace_.record(ProtocolTrace::Direction::ToApplication, application.connection, body);
    sink_.sendFrame(application.connection, body);
}

void CapiController::confirm(Application& application, const CapiMessage& request,
                             std::uint16_t infoCode) {
    // The confirmation repeats the request's own address, not the address of the call it refers
    // to.
    send(application, confirmationOf(request, application.applId, request.address(), infoCode));
}

std::uint16_t CapiController::nextNumber(Application& application) {
    // Each application has its own counter, and each indication to it takes the next number.
    return application.nextMessageNumber++;
}

// ---------------------------------------------------------------- requests and responses

void CapiController::onListenRequest(Application& application, const CapiMessage& message) {
    // Only the controller bits are checked, so 0x101 masked with 0x7F gives 1 and is accepted.
    if ((message.address() & kControllerMask) != kController) {
        confirm(application, message, info::kIllegalIdentifier);
        return;
    }
    // These masks replace any earlier ones. A CIP mask without bit 0, 1 or 16 makes offerCall pass
    // over this application.
    application.infoMask = static_cast<std::uint32_t>(message.word(1));
    application.cipMask = static_cast<std::uint32_t>(message.word(2));
    confirm(application, message, info::kSuccess);
}

void CapiController::onAlertRequest(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, message.address());
    if (call == nullptr) {
        confirm(application, message, info::kIllegalIdentifier);
        return;
    }
    if (call->state != CallState::Offered) {
        // A second ALERT_REQ is harmless; CAPI answers it with "already sent".
        confirm(application, message,
                call->state == CallState::Alerting ? kAlertAlreadySent : info::kNotInThisState);
        return;
    }
    confirm(application, message, info::kSuccess);
    // The state changes only after the success confirmation, so a repeated ALERT_REQ then gets
    // kAlertAlreadySent.
    changeState(*call, CallState::Alerting);
    sip_.ringing(call->id);
}

// A call the application places becomes an INVITE. CONNECT_CONF names its PLCI at once; a
// call that cannot go out ends with DISCONNECT_IND and the cause the network would give.
void CapiController::onConnectRequest(Application& application, const CapiMessage& message) {
    if ((message.address() & kControllerMask) != kController) {
        confirm(application, message, info::kIllegalIdentifier);
        return;
    }
    const auto cip = static_cast<std::uint16_t>(message.word(1));
    // Example: CIP 29 gets CONNECT_CONF with kCipUnknown and no PLCI. CIP 2 gets a PLCI and then
    // DISCONNECT_IND with kIncompatibleDestination.
    if (cip > kHighestCip) {
        confirm(application, message, info::kCipUnknown);
        return;
    }
    // A PLCI is taken even for calls that fail below, so CONNECT_CONF always names one that
    // DISCONNECT_IND can refer to. A failed call is never stored in calls_, so allocatePlci can
    // hand its PLCI out again.
    const std::uint32_t plci = allocatePlci();
    send(application, confirmationOf(message, application.applId, plci, info::kSuccess));
    const std::string& called = message.structure(2);
    DialledCall dialled;
    // The first byte of the called party number is its type and plan, and the digits follow it. A
    // structure of one byte or less leaves no digits and so gives kInvalidNumber.
    dialled.called = called.size() > 1 ? called.substr(1) : std::string();
    std::uint16_t failure = 0;
    int id = 0;
    // The order of these checks decides which cause is reported: the service is checked first,
    // then the number, then free channels.
    if (cip != kSpeechCip && cip != kAudioCip && cip != kTelephonyCip) {
        failure = reason::kIncompatibleDestination;
    } else if (dialled.called.empty() ||
               dialled.called.find_first_not_of("0123456789*#") != std::string::npos) {
        failure = reason::kInvalidNumber;
    } else if (busyChannels() >= profile_.bChannels) {
        failure = reason::kNoChannel;
    } else {
        // called has at least two bytes here, because an empty digit string was refused above.
        if ((static_cast<std::uint8_t>(called[0]) & kNumberTypeMask) == kInternationalNumber) {
            dialled.called.insert(0, 1, '+');
        }
        id = sip_.dial(dialled);
    }
    // dial returning id 0 is treated as a failure and reported like a lack of channels.
    if (failure == 0 && id == 0) {
        failure = reason::kNoChannel;
    }
    if (failure != 0) {
        platform::log(platform::LogLevel::Info, kLogComponent,
                      "Anruf an " + dialled.called + " nicht möglich");
        // The application sees a successful CONNECT_CONF followed by DISCONNECT_IND. No Call is
        // stored, so its DISCONNECT_RESP matches nothing and is ignored.
        sendDisconnect(application, plci, failure);
        return;
    }
    // The call is keyed by the id the SIP side returned. It stays in Dialling until
    // callEstablished.
    Call& call = calls_[id];
    call.id = id;
    call.connection = application.connection;
    call.plci = plci;
    call.outgoing = true;
    call.state = CallState::Dialling;
    platform::log(platform::LogLevel::Info, kLogComponent,
                  "Gespräch " + std::to_string(id) + " an " + dialled.called);
}

void CapiController::onConnectResponse(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, message.address());
    // Responses are never confirmed. One for an unknown PLCI, or for a call already past Alerting,
    // is ignored.
    if (call == nullptr ||
        (call->state != CallState::Offered && call->state != CallState::Alerting)) {
        return;
    }
    const std::uint16_t reject = static_cast<std::uint16_t>(message.word(1));
    if (reject == kAcceptCall) {
        // Answering lasts until callEstablished, which sends CONNECT_ACTIVE_IND.
        changeState(*call, CallState::Answering);
        sip_.answer(call->id);
        return;
    }
    sip_.reject(call->id, sipStatusOfReject(reject));
    // sipGone is set before indicateDisconnect so that connectionClosed and a later DISCONNECT_REQ
    // send the SIP side nothing more.
    call->sipGone = true;
    indicateDisconnect(*call, info::kSuccess);
}

void CapiController::onConnectActiveResponse(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, message.address());
    // Only a call in Connecting, meaning one that has had CONNECT_ACTIVE_IND, moves to Active.
    if (call == nullptr || call->state != CallState::Connecting) {
        return;
    }
    changeState(*call, CallState::Active);
    if (call->outgoing) {
        return;  // the caller's side opens the B3 connection
    }
    // For an incoming call the gateway opens B3 itself by allocating an NCCI and sending
    // CONNECT_B3_IND. The application's CONNECT_B3_RESP then continues in onConnectB3Response.
    call->ncci = allocateNcci(*call);
    call->b3 = B3State::Indicated;
    send(application,
         MessageBuilder(application.applId, kConnectB3, kIndication, nextNumber(application))
             .dword(call->ncci)
             .structure({})
             .finish());
}

void CapiController::onConnectB3Response(Application& application, const CapiMessage& message) {
    // plciOf finds the call from the NCCI, and then the full NCCI must equal the call's current
    // one.
    Call* call = callByPlci(application, plciOf(message.address()));
    if (call == nullptr || call->b3 != B3State::Indicated || message.address() != call->ncci) {
        return;
    }
    // A non-zero reject refuses the B3 connection. It moves to Closing and DISCONNECT_B3_IND with
    // reason 0 follows; the state returns to None only with DISCONNECT_B3_RESP.
    if (message.word(1) != 0) {
        call->b3 = B3State::Closing;
        send(application,
             MessageBuilder(application.applId, kDisconnectB3, kIndication, nextNumber(application))
                 .dword(call->ncci)
                 .word(0)
                 .structure({})
                 .finish());
        return;
    }
    call->b3 = B3State::Connecting;
    send(application,
         MessageBuilder(application.applId, kConnectB3Active, kIndication, nextNumber(application))
             .dword(call->ncci)
             .structure({})
             .finish());
}

void CapiController::onConnectB3Request(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, message.address());
    if (call == nullptr) {
        confirm(application, message, info::kIllegalIdentifier);
        return;
    }
    // The application may open B3 only on an Active call that has none yet. This is the path for
    // outgoing calls, where onConnectActiveResponse leaves B3 to the application.
    if (call->state != CallState::Active || call->b3 != B3State::None) {
        confirm(application, message, info::kNotInThisState);
        return;
    }
    call->ncci = allocateNcci(*call);
    // CONNECT_B3_CONF carries the new NCCI. CONNECT_B3_ACTIVE_IND follows straight after, with
    // nothing asked of the SIP side.
    send(application, confirmationOf(message, application.applId, call->ncci, info::kSuccess));
    call->b3 = B3State::Connecting;
    send(application,
         MessageBuilder(application.applId, kConnectB3Active, kIndication, nextNumber(application))
             .dword(call->ncci)
             .structure({})
             .finish());
}

void CapiController::onConnectB3ActiveResponse(Application& application,
                                               const CapiMessage& message) {
    Call* call = callByPlci(application, plciOf(message.address()));
    if (call != nullptr && call->b3 == B3State::Connecting) {
        // B3 becomes Open only here, and deliverAudio then starts sending whatever pendingAudio
        // holds.
        call->b3 = B3State::Open;
        deliverAudio(*call);
    }
}

void CapiController::onDataB3Request(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, plciOf(message.address()));
    // An NCCI left over from an earlier B3 connection of the same call no longer matches and is
    // refused.
    if (call == nullptr || message.address() != call->ncci) {
        confirm(application, message, info::kIllegalIdentifier);
        return;
    }
    if (call->b3 != B3State::Open) {
        confirm(application, message, info::kNotInThisState);
        return;
    }
    // At most maxBDataBlocks requests per call can wait for confirmation. A further one is refused
    // with queue full, and its data is not kept.
    if (call->pendingConfirmations.size() >= application.maxBDataBlocks) {
        confirm(application, message, info::kQueueFull);
        return;
    }
    // Each request records the total of queued bytes at its end and is confirmed once sentBytes
    // reaches that total. Example: two 160-byte blocks get ends 160 and 320.
    call->outgoingAudio += message.data;
    call->queuedBytes += message.data.size();
    call->pendingConfirmations.push_back({message, call->queuedBytes});
    // The confirmation for this request normally comes later from tick(), once its bytes have gone
    // out. This call confirms only requests that are already fully sent.
    confirmSentAudio(*call, false);
}

void CapiController::onDataB3Response(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, plciOf(message.address()));
    if (call == nullptr) {
        return;
    }
    // Word 1 is the data handle of the DATA_B3_IND being answered. Freeing it opens a slot in the
    // window, so more pending audio can go out. An unknown handle frees nothing, but delivery is
    // still retried.
    call->unansweredData.erase(static_cast<std::uint16_t>(message.word(1)));
    deliverAudio(*call);
}

void CapiController::onDisconnectB3Request(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, plciOf(message.address()));
    if (call == nullptr || message.address() != call->ncci) {
        confirm(application, message, info::kIllegalIdentifier);
        return;
    }
    // A B3 connection that is Indicated, Connecting or Open can be closed. None and Closing are
    // refused.
    if (call->b3 == B3State::None || call->b3 == B3State::Closing) {
        confirm(application, message, info::kNotInThisState);
        return;
    }
    confirm(application, message, info::kSuccess);
    // Every queued DATA_B3_REQ is confirmed and its unsent audio is dropped before
    // DISCONNECT_B3_IND.
    confirmSentAudio(*call, true);
    call->b3 = B3State::Closing;
    send(application,
         MessageBuilder(application.applId, kDisconnectB3, kIndication, nextNumber(application))
             .dword(call->ncci)
             .word(0)
             .structure({})
             .finish());
}

void CapiController::onDisconnectB3Response(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, plciOf(message.address()));
    // Clearing the window and the pending audio means a later B3 connection starts empty.
    // nextDataHandle keeps counting.
    if (call != nullptr && call->b3 == B3State::Closing) {
        call->b3 = B3State::None;
        call->unansweredData.clear();
        call->pendingAudio.clear();
    }
}

void CapiController::onDisconnectRequest(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, message.address());
    if (call == nullptr) {
        confirm(application, message, info::kIllegalIdentifier);
        return;
    }
    // A call in Disconnecting has already had DISCONNECT_IND, and only DISCONNECT_RESP ends it.
    if (call->state == CallState::Disconnecting) {
        confirm(application, message, info::kNotInThisState);
        return;
    }
    confirm(application, message, info::kSuccess);
    if (!call->sipGone) {
        if (call->state == CallState::Offered || call->state == CallState::Alerting) {
            // A call not yet answered is rejected on the SIP side instead of hung up.
            sip_.reject(call->id, sipStatusOfReject(0));
        } else {
            sip_.hangUp(call->id);
        }
        call->sipGone = true;
    }
    // The gateway's own DISCONNECT_IND answers the request. The call stays in calls_ until
    // DISCONNECT_RESP.
    indicateDisconnect(*call, info::kSuccess);
}

void CapiController::onDisconnectResponse(Application& application, const CapiMessage& message) {
    Call* call = callByPlci(application, message.address());
    if (call != nullptr && call->state == CallState::Disconnecting) {
        platform::log(platform::LogLevel::Info, kLogComponent,
                      "Gespräch " + std::to_string(call->id) + " beendet");
        // This is the only place a call of a registered application is removed. call must not be
        // used after the erase.
        calls_.erase(call->id);
    }
}

void CapiController::onUnsupportedRequest(Application& application, const CapiMessage& message) {
    confirm(application, message, info::kIllegalCommand);
}

// These responses need no action. Routing them here keeps dispatch from treating them as unknown.
void CapiController::onPlainResponse(Application&, const CapiMessage&) {}

// ---------------------------------------------------------------- the SIP side

std::uint16_t CapiController::offerCall(int id, const OfferedCall& offered) {
    // The first application in applications_ order whose CIP mask takes telephony gets the call,
    // and no other application is offered it.
    const auto listener = std::find_if(applications_.begin(), applications_.end(), [](auto& entry) {
        return (entry.second.cipMask & kTelephonyListenBits) != 0;
    });
    if (listener == applications_.end()) {
        return kNoApplicationStatus;
    }
    // busyChannels counts every call that is not Held, including calls still being offered or
    // disconnecting.
    if (busyChannels() >= profile_.bChannels) {
        return kAllChannelsBusyStatus;
    }
    Application& application = listener->second;
    Call& call = calls_[id];
    call.id = id;
    call.connection = application.connection;
    call.plci = allocatePlci();
    // The called party number is built as type byte 0x80 followed by the digits as SIP gave them.
    std::string called(1, kCalledType);
    called += offered.called;
    std::string calling;
    // The calling party number stays empty when SIP gave no digits. Otherwise it is type/plan,
    // presentation, then the digits; for example, national "30123" becomes 0x21 0x80 "30123".
    if (!offered.calling.digits.empty()) {
        calling.push_back(offered.calling.kind == NumberKind::International ? kCallingInternational
                          : offered.calling.kind == NumberKind::National    ? kCallingNational
                                                                            : kCallingUnknown);
        calling.push_back(kPresentationAllowed);
        calling += offered.calling.digits;
    }
    platform::log(platform::LogLevel::Info, kLogComponent,
                  "Gespräch " + std::to_string(id) + " von " +
                      (offered.calling.digits.empty() ? "unbekannt" : offered.calling.digits) +
                      " an " + offered.called);
    send(application, connectIndication(application.applId, nextNumber(application), call.plci,
                                        kTelephonyCip, called, calling));
    // Returning 0 tells the SIP side that CONNECT_IND went out. A non-zero value is a SIP status
    // for refusing the call.
    return 0;
}

void CapiController::callEstablished(int id) {
    Call* call = callById(id);
    Application* application = call != nullptr ? applicationOf(call->connection) : nullptr;
    // Both an answered incoming call and a dialled outgoing one move to Connecting. The three
    // empty structures of CONNECT_ACTIVE_IND are connected number, connected subaddress and LLC.
    if (application == nullptr ||
        (call->state != CallState::Answering && call->state != CallState::Dialling)) {
        return;
    }
    changeState(*call, CallState::Connecting);
    send(*application,
         MessageBuilder(application->applId, kConnectActive, kIndication, nextNumber(*application))
             .dword(call->plci)
             .structure({})
             .structure({})
             .structure({})
             .finish());
}

void CapiController::callRinging(int id) {
    Call* call = callById(id);
    Application* application = call != nullptr ? applicationOf(call->connection) : nullptr;
    // ALERTING is passed on only for calls still Dialling, and only to applications that asked for
    // call progression in LISTEN.
    if (application == nullptr || call->state != CallState::Dialling ||
        (application->infoMask & kInfoMaskCallProgression) == 0) {
        return;
    }
    send(*application,
         MessageBuilder(application->applId, kInfo, kIndication, nextNumber(*application))
             .dword(call->plci)
             .word(kAlertingInfoNumber)
             .structure({})
             .finish());
}

void CapiController::callEnded(int id, std::uint16_t sipStatus) {
    Call* call = callById(id);
    if (call == nullptr) {
        return;
    }
    // sipGone stops any further SIP messages for this call, including on DISCONNECT_REQ and on
    // connection close.
    call->sipGone = true;
    if (call->transferPartner != 0) {
        // The target of a transfer leaves the consultation call when the transferee
        // replaces it: whether that ended the call or joined it waits for the outcome.
        call->endDeferred = true;
        call->deferredReason = reasonOfSipStatus(sipStatus);
        return;
    }
    // If the application disconnected first, its DISCONNECT_IND has already gone out and is not
    // sent again.
    if (call->state != CallState::Disconnecting) {
        indicateDisconnect(*call, reasonOfSipStatus(sipStatus));
    }
}

void CapiController::audioReceived(int id, std::string_view lineAudio) {
    Call* call = callById(id);
    // Audio that arrives while B3 is not Open is discarded, not kept for later.
    if (call == nullptr || call->b3 != B3State::Open) {
        return;
    }
    call->pendingAudio.append(lineAudio);
    // An application that stops taking audio loses the oldest, not the gateway its memory.
    if (call->pendingAudio.size() > kLongestAudioBacklog) {
        // Example: 8000 bytes pending plus 320 new removes the oldest 320, so the newest 8000
        // remain.
        call->pendingAudio.erase(0, call->pendingAudio.size() - kLongestAudioBacklog);
    }
    deliverAudio(*call);
}

void CapiController::dtmfReceived(int id, char digit) {
    Call* call = callById(id);
    Application* application = call != nullptr ? applicationOf(call->connection) : nullptr;
    if (application == nullptr || call->state != CallState::Active) {
        return;
    }
    if (!call->dtmfListening) {
        // Without the controller's recognition the application listens in band: it hears
        // the digit as its tone pair.
        const std::optional<std::string> tones = dtmfTones(std::string(1, digit), ToneShape{});
        // The tones are queued only while B3 is Open; otherwise the digit is lost.
        if (tones && call->b3 == B3State::Open) {
            call->pendingAudio += *tones;
            deliverAudio(*call);
        }
        return;
    }
    // With DTMF listening on, the digit goes to the application as FACILITY_IND with the DTMF
    // selector, one character in the structure.
    send(*application,
         MessageBuilder(application->applId, kFacility, kIndication, nextNumber(*application))
             .dword(call->plci)
             .word(facility::kDtmf)
             .structure(std::string(1, digit))
             .finish());
}

// ---------------------------------------------------------------- helpers

void CapiController::changeState(Call& call, CallState next) {
    platform::log(platform::LogLevel::Trace, kLogComponent,
                  "Gespräch " + std::to_string(call.id) + ": " + callStateName(call.state) +
                      " -> " + callStateName(next));
    call.state = next;
}

void CapiController::indicateDisconnect(Call& call, std::uint16_t reason) {
    // abandonTransfer runs even when the application is gone.
    abandonTransfer(call);
    Application* application = applicationOf(call.connection);
    // With no registered application, nothing is sent and the call's state is left as it is.
    if (application == nullptr) {
        return;
    }
    // B3 is cleared first, so the application gets DISCONNECT_B3_IND before DISCONNECT_IND.
    clearB3(*application, call);
    call.reason = reason;
    changeState(call, CallState::Disconnecting);
    sendDisconnect(*application, call.plci, reason);
}

void CapiController::clearB3(Application& application, Call& call) {
    // Nothing is sent when B3 is None or already Closing, so repeated calls send one
    // DISCONNECT_B3_IND at most.
    if (call.b3 == B3State::None || call.b3 == B3State::Closing) {
        return;
    }
    confirmSentAudio(call, true);
    call.b3 = B3State::Closing;
    send(application,
         MessageBuilder(application.applId, kDisconnectB3, kIndication, nextNumber(application))
             .dword(call.ncci)
             .word(0)
             .structure({})
             .finish());
}

// Callers may pass a PLCI that has no Call, as onConnectRequest does for a call that could not go
// out.
void CapiController::sendDisconnect(Application& application, std::uint32_t plci,
                                    std::uint16_t reason) {
    send(application,
         MessageBuilder(application.applId, kDisconnect, kIndication, nextNumber(application))
             .dword(plci)
             .word(reason)
             .finish());
}

void CapiController::deliverAudio(Call& call) {
    Application* application = applicationOf(call.connection);
    if (application == nullptr || call.b3 != B3State::Open) {
        return;
    }
    // Audio is cut into blocks of at most maxBDataLen bytes, and at most maxBDataBlocks may await
    // DATA_B3_RESP. Example: 500 bytes, maxBDataLen 200 and two free slots send 200 and 200 and
    // leave 100 until a response frees a slot.
    const std::size_t blockSize = application->maxBDataLen;
    while (!call.pendingAudio.empty() && call.unansweredData.size() < application->maxBDataBlocks) {
        const std::size_t size = std::min(blockSize, call.pendingAudio.size());
        // Handles count upward per call and are taken as 16 bits. unansweredData holds the handles
        // still waiting for DATA_B3_RESP.
        const std::uint16_t handle = call.nextDataHandle++;
        call.unansweredData.insert(handle);
        // The data pointer dword is 0, and finish appends the block itself after the message.
        send(*application,
             MessageBuilder(application->applId, kDataB3, kIndication, nextNumber(*application))
                 .dword(call.ncci)
                 .dword(0)
                 .word(static_cast<std::uint16_t>(size))
                 .word(handle)
                 .word(0)
                 .finish(std::string_view(call.pendingAudio).substr(0, size)));
        call.pendingAudio.erase(0, size);
    }
}

// For each call with B3 Open, each tick sends at most kPacketBytes of the application's audio.
// DATA_B3_CONFs therefore follow the pace of the line.
void CapiController::tick() {
    for (auto& [id, call] : calls_) {
        if (call.b3 != B3State::Open || call.outgoingAudio.empty()) {
            continue;
        }
        const std::size_t size = std::min(kPacketBytes, call.outgoingAudio.size());
        // After the SIP side has ended, the audio is still counted as sent, so waiting requests
        // are still confirmed.
        if (!call.sipGone) {
            sip_.sendAudio(id, std::string_view(call.outgoingAudio).substr(0, size));
        }
        call.outgoingAudio.erase(0, size);
        call.sentBytes += size;
        confirmSentAudio(call, false);
    }
}

// A request is confirmed once its audio has left, or at once when the B3 connection
// closes; the application's flow control then follows the line.
void CapiController::confirmSentAudio(Call& call, bool all) {
    Application* application = applicationOf(call.connection);
    auto& pending = call.pendingConfirmations;
    std::size_t confirmed = 0;
    // pending is ordered by end, so confirming stops at the first request not yet fully sent. With
    // all set, every request is confirmed.
    while (confirmed < pending.size() && (all || pending[confirmed].end <= call.sentBytes)) {
        // Without a registered application, the requests are removed without confirmations.
        if (application != nullptr) {
            confirm(*application, pending[confirmed].request, info::kSuccess);
        }
        ++confirmed;
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(confirmed));
    // all discards unsent audio and sets sentBytes to queuedBytes, so ends recorded later are
    // measured against the same total.
    if (all) {
        call.outgoingAudio.clear();
        call.sentBytes = call.queuedBytes;
    }
}

CapiController::Call* CapiController::callByPlci(const Application& application,
                                                 std::uint32_t plci) {
    for (auto& [id, call] : calls_) {
        // The PLCI must belong to a call of the same connection, so a PLCI of another
        // application's call is not found.
        if (call.plci == plci && call.connection == application.connection) {
            return &call;
        }
    }
    return nullptr;
}

int CapiController::busyChannels() const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const auto& entry) {
        // Held calls give up their channel. Every other state, including Offered and
        // Disconnecting, takes one.
        return entry.second.state != CallState::Held;
    }));
}

std::uint32_t CapiController::allocateNcci(const Call& call) {
    // Example: PLCI 0x0201 and counter 5 give NCCI 0x00050201. The counter is shared by all calls
    // and only its low 16 bits are used.
    return call.plci | (nextNcciNumber_++ & 0xFFFF) << 16;
}

CapiController::Call* CapiController::callById(int id) {
    const auto found = calls_.find(id);
    return found == calls_.end() ? nullptr : &found->second;
}

CapiController::Application* CapiController::applicationOf(int connection) {
    const auto found = applications_.find(connection);
    return found == applications_.end() ? nullptr : &found->second;
}

std::uint32_t CapiController::allocatePlci() const {
    // This takes the lowest number no stored call uses, with controller 1 in the low byte: 0x101,
    // then 0x201 and so on. A number becomes free again once its call is erased.
    for (std::uint32_t number = 1;; ++number) {
        const std::uint32_t plci = kController | number << 8;
        const bool used = std::any_of(calls_.begin(), calls_.end(),
                                      [&](const auto& entry) { return entry.second.plci == plci; });
        if (!used) {
            return plci;
        }
    }
}

}  // namespace sipgw
