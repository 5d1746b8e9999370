// libre's SIP stack, registration, sessions, SDP and RTP behind the SipCalls interface.
#include "sipgw/sip_endpoint.h"

#include <netdb.h>
#include <re.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/logger.h"
#include "platform/socket_address.h"
#include "sipgw/line_audio.h"
#include "sipgw/refer_target.h"
#include "sipgw/sdp_formats.h"
#include "sipgw/sip_numbers.h"

namespace sipgw {

// The life of one call on the SIP side. Every change goes through SipEndpoint::changeState.
//
//   Offered     --answer(): our 200---------> Answered     (an incoming call)
//   Answered    --the caller's ACK----------> Established
//   Answered    --no ACK in time------------> Abandoned    (channel and ports given back)
//   Calling     --200 with an answer--------> Established  (an outgoing call)
//   Established --hold()--------------------> Held
//   Held        --retrieve()----------------> Established
//
// From any state a BYE, a CANCEL, a failure or hangUp() ends the call: it is forgotten. An
// abandoned call waits out its dialog for a late ACK, which gets BYE.
enum class SipCallState { Offered, Calling, Answered, Established, Held, Abandoned };

namespace {

constexpr const char* kLogComponent = "tvsipgw";
constexpr const char* kSoftware = "Telvanta tvsipgw";
constexpr std::uint32_t kTableSize = 32;
constexpr int kSessionTableSize = 32;
constexpr std::uint32_t kPacketMilliseconds = 20;
constexpr std::uint32_t kJitterMinimumFrames = 2;  // 40 ms before the first packet goes on
constexpr std::uint32_t kJitterMaximumFrames = 25;
constexpr std::uint16_t kBadRequest = 400;
constexpr std::uint16_t kForbidden = 403;
constexpr std::uint16_t kBusyHere = 486;
constexpr std::uint16_t kRequestTerminated = 487;
constexpr std::uint16_t kNotAcceptableHere = 488;
constexpr std::uint16_t kServerError = 500;
constexpr std::uint16_t kServiceUnavailable = 503;
constexpr std::uint16_t kRequestTimeout = 408;
constexpr std::uint16_t kBadEvent = 489;
constexpr int kPortsPerCall = 2;  // RTP and RTCP
// The ACK of our 200 comes one round trip after it; a lost 200 is sent again after 0.5, 1
// and 2 seconds (T1 doubling). A call whose ACK has not come after these gives its channel
// back at once, while the dialog waits out the full 32 seconds (64*T1, Timer H) for a late
// ACK, and then ends with BYE.
constexpr std::uint64_t kAckWaitMilliseconds = 4000;

template <typename T>
struct ReleaseReference {
    void operator()(T* object) const { mem_deref(object); }
};
template <typename T>
using ReReference = std::unique_ptr<T, ReleaseReference<T>>;

std::string text(const pl& part) {
    return std::string(part.p != nullptr ? part.p : "", part.l);
}

std::string addressOf(const sa& source) {
    return platform::addressText(source.u.sa);
}

// The addresses of the host of a SIP URI, looked up in the system's resolver.
void addHostAddresses(const std::string& address, std::vector<PeerNetwork>& addresses) {
    pl uriText{};
    pl_set_str(&uriText, address.c_str());
    uri uri{};
    if (address.empty() || uri_decode(&uri, &uriText) != 0) {
        return;
    }
    const std::string host = text(uri.host);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
        platform::log(platform::LogLevel::Warning, kLogComponent,
                      "Die Adresse von " + host + " ist nicht zu finden");
        return;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        sa resolved{};
        if (sa_set_sa(&resolved, entry->ai_addr) != 0) {
            continue;
        }
        if (const std::optional<PeerNetwork> network = parsePeerNetwork(addressOf(resolved));
            network && std::ranges::find(addresses, *network) == addresses.end()) {
            addresses.push_back(*network);
        }
    }
    ::freeaddrinfo(found);
}

const char* reasonPhrase(std::uint16_t status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 480:
            return "Temporarily Unavailable";
        case 486:
            return "Busy Here";
        case 488:
            return "Not Acceptable Here";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 603:
            return "Decline";
        default:
            return status < 500 ? "Request Failed" : "Server Error";
    }
}

// Where a received audio packet belongs.
enum class AudioStream { Current, New, Stranger };

const char* sipCallStateName(SipCallState state) {
    switch (state) {
        case SipCallState::Offered:
            return "Offered";
        case SipCallState::Calling:
            return "Calling";
        case SipCallState::Answered:
            return "Answered";
        case SipCallState::Established:
            return "Established";
        case SipCallState::Held:
            return "Held";
        case SipCallState::Abandoned:
            return "Abandoned";
    }
    return "?";
}

}  // namespace

struct SipEndpoint::Call {
    Call() {
        tmr_init(&transferGuard);
        tmr_init(&ackGuard);
    }
    ~Call() {
        tmr_cancel(&transferGuard);
        tmr_cancel(&ackGuard);
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    SipEndpoint* owner = nullptr;
    int id = 0;
    ReReference<sipsess> session;
    ReReference<sdp_session> sdp;
    sdp_media* media = nullptr;  // owned by sdp
    ReReference<struct rtp_sock> rtp;
    ReReference<jbuf> jitter;
    ReReference<telev> events;
    sa remote{};
    bool digitDown = false;  // a received telephone event has begun and not ended
    std::uint32_t eventTimestamp = 0;
    SipCallState state = SipCallState::Offered;
    bool outgoing = false;
    sa source{};  // where an incoming call's INVITE came from
    tmr ackGuard{};
    bool lateOffer = false;  // an INVITE without SDP: our offer goes in the 200

    // Whether audio goes out and comes in: from our 200 when the INVITE brought the offer,
    // else from the answer (the ACK's, or the 200 of our INVITE); until the call ends or
    // is given up.
    bool mediaFlows() const {
        switch (state) {
            case SipCallState::Offered:
            case SipCallState::Calling:
            case SipCallState::Abandoned:
                return false;
            case SipCallState::Answered:
                return !lateOffer;
            case SipCallState::Established:
            case SipCallState::Held:
                return true;
        }
        return false;
    }
    // The dialog as a transfer target needs it: the remote target (Contact), the Call-ID
    // and the tags, known once the call is established.
    std::string remoteTarget;
    ReplacedDialog dialog;
    ReReference<sipsub> transfer;  // the REFER and its NOTIFY subscription
    bool transferPending = false;
    // A transferee that accepts the REFER and never sends its final NOTIFY must not keep
    // the transfer waiting for ever: libre's subscription has no time-out of its own.
    tmr transferGuard{};
    bool firstPacket = true;
    std::uint32_t timestamp = 0;

    // Audio stays with the stream it comes from: a packet of another stream (another SSRC)
    // while that one flows is a stranger's, and taken it would move the jitter buffer to
    // sequence numbers of its own and silence the caller. A new stream takes over once the
    // old one has paused, as when the peer restarts its sending.
    AudioStream streamOf(std::uint32_t ssrc) {
        const std::uint64_t now = tmr_jiffies();
        if (audioSsrc && ssrc != *audioSsrc && now - lastAudioAt < kStreamPauseMilliseconds) {
            return AudioStream::Stranger;
        }
        const AudioStream stream =
            audioSsrc && ssrc == *audioSsrc ? AudioStream::Current : AudioStream::New;
        audioSsrc = ssrc;
        lastAudioAt = now;
        return stream;
    }
    static constexpr std::uint64_t kStreamPauseMilliseconds = 200;
    std::optional<std::uint32_t> audioSsrc;
    std::uint64_t lastAudioAt = 0;
};

// The C callbacks of libre, each with the endpoint or the call as argument.
struct SipEndpoint::Handlers {
    static int authenticate(char** user, char** password, const char*, void* argument) {
        const auto* endpoint = static_cast<SipEndpoint*>(argument);
        const int error = str_dup(user, endpoint->settings_.authUser.c_str());
        return error != 0 ? error : str_dup(password, endpoint->password_.c_str());
    }

    static void registration(int error, const sip_msg* message, void* argument) {
        auto* endpoint = static_cast<SipEndpoint*>(argument);
        if (error == 0 && message != nullptr) {
            endpoint->learnProvider(message->src);
        }
        if (error != 0) {
            platform::log(platform::LogLevel::Warning, kLogComponent,
                          "Registrierung bei " + endpoint->settings_.registrar +
                              " fehlgeschlagen: " + std::strerror(error));
        } else if (message->scode >= 200 && message->scode < 300) {
            platform::log(platform::LogLevel::Info, kLogComponent,
                          "registriert bei " + endpoint->settings_.registrar + " als " +
                              endpoint->settings_.addressOfRecord());
        } else {
            platform::log(platform::LogLevel::Warning, kLogComponent,
                          "Registrierung bei " + endpoint->settings_.registrar + " abgelehnt: " +
                              std::to_string(message->scode) + " " + text(message->reason));
        }
    }

    // Every request before libre's sessions and subscriptions see it: one outside a dialog
    // from a peer that is not trusted gets 403.
    static bool request(const sip_msg* message, void* argument) {
        auto* endpoint = static_cast<SipEndpoint*>(argument);
        if (message->to.tag.l > 0 || pl_strcmp(&message->met, "ACK") == 0 ||
            endpoint->admitted(message->src)) {
            return false;
        }
        platform::log(platform::LogLevel::Warning, kLogComponent,
                      text(message->met) + " von " + addressOf(message->src) +
                          " abgewiesen: 403, kein vertrauenswürdiger SIP-Partner");
        sip_treply(nullptr, endpoint->sip_, message, kForbidden, "Forbidden");
        return true;
    }

    static void ackMissing(void* argument) {
        auto* call = static_cast<Call*>(argument);
        platform::log(platform::LogLevel::Warning, kLogComponent,
                      "Gespräch " + std::to_string(call->id) + ": kein ACK von " +
                          addressOf(call->source) + ", Kanal freigegeben");
        call->owner->changeState(*call, SipCallState::Abandoned);
        // Its media ports go back too: the calls after it need them.
        call->rtp.reset();
        if (call->owner->capi_ != nullptr) {
            call->owner->capi_->callEnded(call->id, kRequestTimeout);
        }
    }

    static void invite(const sip_msg* message, void* argument) {
        static_cast<SipEndpoint*>(argument)->incomingInvite(message);
    }

    static int offer(mbuf** description, const sip_msg* message, void* argument) {
        auto* call = static_cast<Call*>(argument);
        const int error = sdp_decode(call->sdp.get(), message->mb, true);
        return error != 0 ? error : sdp_encode(description, call->sdp.get(), false);
    }

    static int answer(const sip_msg* message, void* argument) {
        auto* call = static_cast<Call*>(argument);
        const int error = sdp_decode(call->sdp.get(), message->mb, false);
        if (error == 0 && sdp_media_rport(call->media) != 0) {
            call->remote = *sdp_media_raddr(call->media);
        }
        return error;
    }

    static void progress(const sip_msg* message, void* argument) {
        auto* call = static_cast<Call*>(argument);
        if (message->scode == 180 && call->owner->capi_ != nullptr) {
            call->owner->capi_->callRinging(call->id);
        }
    }

    static void established(const sip_msg* message, void* argument) {
        auto* call = static_cast<Call*>(argument);
        tmr_cancel(&call->ackGuard);
        if (call->state == SipCallState::Abandoned) {
            // The line has let the call go: the late ACK gets BYE.
            call->owner->forget(call->id);
            return;
        }
        // The 200 of our INVITE, or the caller's ACK: the tags as the other side sees them.
        call->dialog.callId = text(message->callid);
        call->dialog.ourTag = text(call->outgoing ? message->from.tag : message->to.tag);
        call->dialog.targetTag = text(call->outgoing ? message->to.tag : message->from.tag);
        if (call->outgoing) {
            call->remoteTarget = contactOf(message);
        }
        call->owner->changeState(*call, SipCallState::Established);
        if ((call->outgoing || call->lateOffer) && !call->owner->takeAnswer(*call)) {
            return;
        }
        if (call->owner->capi_ != nullptr) {
            call->owner->capi_->callEstablished(call->id);
        }
    }

    static void info(::sip* stack, const sip_msg* message, void*) {
        sip_treply(nullptr, stack, message, 200, "OK");
    }

    // The remote target of a request or response: its Contact, else its To.
    static std::string contactOf(const sip_msg* message) {
        const sip_hdr* contact = sip_msg_hdr(message, SIP_HDR_CONTACT);
        sip_addr address{};
        if (contact != nullptr && sip_addr_decode(&address, &contact->val) == 0) {
            return text(address.auri);
        }
        return text(message->req ? message->from.auri : message->to.auri);
    }

    // Out-of-dialog SUBSCRIBE: the gateway offers no event packages.
    static bool subscribe(const sip_msg* message, void* argument) {
        sip_treply(nullptr, static_cast<SipEndpoint*>(argument)->sip_, message, kBadEvent,
                   "Bad Event");
        return true;
    }

    // A NOTIFY of the REFER: its sipfrag carries the status the transferee got from the
    // target.
    static void transferNotify(::sip* stack, const sip_msg* message, void* argument) {
        auto* call = static_cast<Call*>(argument);
        pl status{};
        if (re_regex(reinterpret_cast<const char*>(mbuf_buf(message->mb)),
                     mbuf_get_left(message->mb), "SIP/2.0 [0-9]+", &status) != 0) {
            sip_treply(nullptr, stack, message, kBadRequest, "Bad sipfrag");
            return;
        }
        sip_treply(nullptr, stack, message, 200, "OK");
        const auto code = static_cast<std::uint16_t>(pl_u32(&status));
        if (code >= 200 && call->transferPending) {
            call->owner->reportTransfer(*call, code);
        }
    }

    // The REFER refused, its subscription timed out, or it ended without a final status.
    static void transferClosed(int error, const sip_msg* message, const sipevent_substate*,
                               void* argument) {
        auto* call = static_cast<Call*>(argument);
        if (!call->transferPending) {
            return;
        }
        const std::uint16_t status = message != nullptr && message->scode >= 300 ? message->scode
                                     : error == ETIMEDOUT                        ? kRequestTimeout
                                     : error != 0                                ? kServerError
                                                  : kRequestTerminated;
        call->owner->reportTransfer(*call, status);
    }

    static void transferTimedOut(void* argument) {
        auto* call = static_cast<Call*>(argument);
        platform::log(platform::LogLevel::Info, kLogComponent,
                      "Gespräch " + std::to_string(call->id) + ": kein Ergebnis des REFER");
        call->owner->reportTransfer(*call, kRequestTimeout);
    }

    static void closed(int error, const sip_msg* message, void* argument) {
        auto* call = static_cast<Call*>(argument);
        call->owner->callClosed(*call, error, message);
    }

    static void audioPacket(const sa*, const rtp_header* header, mbuf* packet, void* argument) {
        auto* call = static_cast<Call*>(argument);
        if (header->pt == kAlawPayloadType && mbuf_get_left(packet) > 0 && call->jitter) {
            switch (call->streamOf(header->ssrc)) {
                case AudioStream::Current:
                    jbuf_put(call->jitter.get(), header, packet);
                    break;
                case AudioStream::New:
                    // Its sequence numbers have nothing to do with the old stream's.
                    jbuf_flush(call->jitter.get());
                    jbuf_put(call->jitter.get(), header, packet);
                    break;
                case AudioStream::Stranger:
                    break;
            }
            return;
        }
        const sdp_format* events = sdp_media_rformat(call->media, "telephone-event");
        if (events == nullptr || header->pt != events->pt) {
            return;  // a payload the answer did not agree on
        }
        int event = 0;
        bool end = false;
        if (telev_recv(call->events.get(), packet, &event, &end) != 0) {
            return;
        }
        // Every event is sent several times; the digit counts once, when it begins.
        const int digit = telev_code2digit(event);
        if (!end && !call->digitDown && digit > 0 && call->owner->capi_ != nullptr) {
            call->owner->capi_->dtmfReceived(call->id, static_cast<char>(digit));
        }
        call->digitDown = !end;
    }
};

SipEndpoint::SipEndpoint(const GatewaySettings& settings, std::string password)
    : settings_(settings), password_(std::move(password)) {}

std::unique_ptr<SipEndpoint> SipEndpoint::start(const GatewaySettings& settings,
                                                std::string password, std::string& error) {
    std::unique_ptr<SipEndpoint> endpoint(new SipEndpoint(settings, std::move(password)));
    sa local{};
    if (sa_set_str(&local, settings.localAddress.c_str(), settings.sipPort) != 0) {
        error = "LocalAddress \"" + settings.localAddress + "\" ist keine IP-Adresse.";
        return nullptr;
    }
    sa servers[4];
    std::uint32_t serverCount = 4;
    char domain[64] = "";
    if (dns_srv_get(domain, sizeof domain, servers, &serverCount) != 0) {
        serverCount = 0;
    }
    int failure = dnsc_alloc(&endpoint->dns_, nullptr, servers, serverCount);
    if (failure == 0) {
        failure = sip_alloc(&endpoint->sip_, endpoint->dns_, kTableSize, kTableSize, kTableSize,
                            kSoftware, nullptr, nullptr);
    }
    if (failure == 0) {
        failure = sip_transp_add(endpoint->sip_, SIP_TRANSP_UDP, &local);
    }
    if (failure != 0) {
        error = "SIP-Port " + std::to_string(settings.sipPort) + " auf " + settings.localAddress +
                " kann nicht geöffnet werden: " + std::strerror(failure);
        return nullptr;
    }
    sa bound{};
    sip_transp_laddr(endpoint->sip_, &bound, SIP_TRANSP_UDP, nullptr);
    endpoint->sipPort_ = sa_port(&bound);
    endpoint->resolveProvider();
    // Registered first, so it sees each request before the sessions and subscriptions do.
    failure =
        sip_listen(&endpoint->admission_, endpoint->sip_, true, &Handlers::request, endpoint.get());
    if (failure == 0) {
        failure = sipsess_listen(&endpoint->sessions_, endpoint->sip_, kSessionTableSize,
                                 &Handlers::invite, endpoint.get());
    }
    if (failure == 0) {
        failure = sipevent_listen(&endpoint->events_, endpoint->sip_, kTableSize, kTableSize,
                                  &Handlers::subscribe, endpoint.get());
    }
    if (failure == 0 && !settings.registrar.empty()) {
        const std::string addressOfRecord = settings.addressOfRecord();
        const char* routes[] = {settings.proxy.c_str()};
        failure = sipreg_register(
            &endpoint->registration_, endpoint->sip_, settings.registrar.c_str(),
            addressOfRecord.c_str(), nullptr, addressOfRecord.c_str(), settings.registrationSeconds,
            settings.user.c_str(), settings.proxy.empty() ? nullptr : routes,
            settings.proxy.empty() ? 0 : 1, 0, &Handlers::authenticate, endpoint.get(), false,
            &Handlers::registration, endpoint.get(), nullptr, nullptr);
    }
    if (failure != 0) {
        error = "SIP-Konto kann nicht eingerichtet werden (Registrar " + settings.registrar +
                "): " + std::strerror(failure);
        return nullptr;
    }
    return endpoint;
}

SipEndpoint::~SipEndpoint() {
    calls_.clear();
    mem_deref(registration_);
    mem_deref(sessions_);
    mem_deref(events_);
    mem_deref(admission_);
    if (sip_ != nullptr) {
        sip_close(sip_, true);
    }
    mem_deref(sip_);
    mem_deref(dns_);
}

void SipEndpoint::shutDown() {
    for (auto& [id, call] : calls_) {
        call->session.reset();  // sends BYE or a final error response
    }
    calls_.clear();
    // The registration ends with an un-REGISTER that libre sends on release.
    mem_deref(registration_);
    registration_ = nullptr;
}

// ---------------------------------------------------------------- incoming calls

void SipEndpoint::incomingInvite(const sip_msg* message) {
    if (capi_ == nullptr || callsOnChannels() >= settings_.channels) {
        refuse(message, kBusyHere);
        return;
    }
    // A peer that leaves its calls unanswered or unacknowledged leaves a channel to others;
    // the provider's servers bring every caller of the account and are not limited.
    if (!fromProvider(message->src) &&
        pendingCallsFrom(message->src) >= std::max(1, settings_.channels - 1)) {
        platform::log(platform::LogLevel::Warning, kLogComponent,
                      "zu viele offene Anrufe von " + addressOf(message->src));
        refuse(message, kBusyHere);
        return;
    }
    std::unique_ptr<Call> call = newCall(SipCallState::Offered);
    if (!call) {
        refuse(message, kServerError);
        return;
    }
    call->source = message->src;
    sdp_session* sdp = call->sdp.get();
    // Without an offer in the INVITE ours goes in the 200 and the answer comes with the ACK.
    call->lateOffer = mbuf_get_left(message->mb) == 0;
    if (!call->lateOffer) {
        if (sdp_decode(sdp, message->mb, true) != 0) {
            refuse(message, kBadRequest);
            return;
        }
        if (!remoteTakesAlaw(call->media)) {
            refuse(message, kNotAcceptableHere);
            return;
        }
        call->remote = *sdp_media_raddr(call->media);
    }
    call->remoteTarget = Handlers::contactOf(message);

    OfferedCall offered;
    offered.calling = callingNumber(message);
    const std::string dialled =
        message->uri.user.l > 0 ? text(message->uri.user) : text(message->to.uri.user);
    offered.called = calledOwnNumber(dialled, settings_.ownNumbers);

    sipsess* session = nullptr;
    // 183 without SDP: the call is on its way; 180 follows when the application alerts.
    if (sipsess_accept(&session, sessions_, message, 183, "Session Progress",
                       settings_.user.c_str(), "application/sdp", nullptr, nullptr, nullptr, false,
                       &Handlers::offer, &Handlers::answer, &Handlers::established, &Handlers::info,
                       nullptr, &Handlers::closed, call.get(), "") != 0) {
        refuse(message, kServerError);
        return;
    }
    call->session.reset(session);
    const int id = call->id;
    calls_[id] = std::move(call);
    const std::uint16_t refusal = capi_->offerCall(id, offered);
    if (refusal != 0) {
        sipsess_reject(session, refusal, reasonPhrase(refusal), nullptr);
        forget(id);
    }
}

// The caller's number: from P-Asserted-Identity, else From. A new call's INVITE (one
// without a To tag) reaches here only from a trusted peer: Handlers::request answers all
// others with 403, and libre answers an INVITE with a To tag of no dialog with 481. A short
// number passes as an extension of the own PBX only from the peers InternalCallers names;
// from anyone else it is no number the line can show.
PartyNumber SipEndpoint::callingNumber(const sip_msg* invite) const {
    const sip_hdr* asserted = sip_msg_hdr(invite, SIP_HDR_P_ASSERTED_IDENTITY);
    sip_addr assertedAddress{};
    PartyNumber number =
        asserted != nullptr && sip_addr_decode(&assertedAddress, &asserted->val) == 0
            ? numberOfUser(text(assertedAddress.uri.user))
            : numberOfUser(text(invite->from.uri.user));
    const std::string source = addressOf(invite->src);
    if (passesAsExtension(number) && !anyNetworkHolds(settings_.internalCallers, source)) {
        platform::log(platform::LogLevel::Info, kLogComponent,
                      "Rufnummer " + number.digits + " von " + source +
                          " gilt nicht als interne Nebenstelle und wird nicht übergeben");
        return {};
    }
    return number;
}

// ---------------------------------------------------------------- trusted peers

void SipEndpoint::resolveProvider() {
    addHostAddresses(settings_.registrar, providerAddresses_);
    addHostAddresses(settings_.proxy, providerAddresses_);
}

// A registrar found through DNS SRV answers from an address of its own.
void SipEndpoint::learnProvider(const sa& source) {
    if (const std::optional<PeerNetwork> address = parsePeerNetwork(addressOf(source));
        address && std::ranges::find(providerAddresses_, *address) == providerAddresses_.end()) {
        providerAddresses_.push_back(*address);
    }
}

bool SipEndpoint::fromProvider(const sa& source) const {
    return anyNetworkHolds(providerAddresses_, addressOf(source));
}

bool SipEndpoint::admitted(const sa& source) const {
    return fromProvider(source) || anyNetworkHolds(settings_.trustedPeers, addressOf(source));
}

int SipEndpoint::pendingCallsFrom(const sa& source) const {
    return static_cast<int>(std::ranges::count_if(calls_, [&source](const auto& entry) {
        const Call& call = *entry.second;
        return !call.outgoing &&
               (call.state == SipCallState::Offered || call.state == SipCallState::Answered ||
                call.state == SipCallState::Abandoned) &&
               sa_cmp(&call.source, &source, SA_ADDR);
    }));
}

// A call with its RTP socket, jitter buffer and telephone events, and the SDP media that
// offers or answers A-law and telephone events; nullptr when a resource is missing.
std::unique_ptr<SipEndpoint::Call> SipEndpoint::newCall(SipCallState first) {
    auto call = std::make_unique<Call>();
    call->state = first;
    call->owner = this;
    call->id = nextCall_++;
    sa local{};
    sa_set_str(&local, settings_.localAddress.c_str(), 0);
    sdp_session* sdp = nullptr;
    struct rtp_sock* rtp = nullptr;
    jbuf* jitter = nullptr;
    telev* events = nullptr;
    // Room for a held call beside each channel's call.
    const auto lastPort =
        static_cast<std::uint16_t>(settings_.rtpPort + kPortsPerCall * 2 * settings_.channels);
    if (sdp_session_alloc(&sdp, &local) != 0) {
        return nullptr;
    }
    call->sdp.reset(sdp);
    if (rtp_listen(&rtp, IPPROTO_UDP, &local, settings_.rtpPort, lastPort, true,
                   &Handlers::audioPacket, nullptr, call.get()) != 0 ||
        jbuf_alloc(&jitter, kJitterMinimumFrames, kJitterMaximumFrames) != 0 ||
        telev_alloc(&events, kPacketMilliseconds) != 0) {
        mem_deref(rtp);
        mem_deref(jitter);
        return nullptr;
    }
    call->rtp.reset(rtp);
    call->jitter.reset(jitter);
    call->events.reset(events);
    if (sdp_media_add(&call->media, sdp, "audio", sa_port(rtp_local(rtp)), "RTP/AVP") != 0 ||
        !addOurFormats(call->media)) {
        return nullptr;
    }
    return call;
}

// ---------------------------------------------------------------- outgoing calls

int SipEndpoint::dial(const DialledCall& dialled) {
    if (callsOnChannels() >= settings_.channels) {
        return 0;
    }
    std::unique_ptr<Call> call = newCall(SipCallState::Calling);
    if (!call) {
        return 0;
    }
    call->outgoing = true;
    // '#' is not allowed as itself in a URI's user part.
    std::string user;
    for (const char symbol : dialled.called) {
        user += symbol == '#' ? std::string("%23") : std::string(1, symbol);
    }
    const std::string target = "sip:" + user + "@" + settings_.domain;
    const std::string own = settings_.addressOfRecord();
    const char* routes[] = {settings_.proxy.c_str()};
    mbuf* offer = nullptr;
    sipsess* session = nullptr;
    int failure = sdp_encode(&offer, call->sdp.get(), true);
    if (failure == 0) {
        failure = sipsess_connect(
            &session, sessions_, target.c_str(), nullptr, own.c_str(), settings_.user.c_str(),
            settings_.proxy.empty() ? nullptr : routes, settings_.proxy.empty() ? 0 : 1,
            "application/sdp", offer, &Handlers::authenticate, this, false, &Handlers::offer,
            &Handlers::answer, &Handlers::progress, &Handlers::established, &Handlers::info,
            nullptr, &Handlers::closed, call.get(), "");
    }
    mem_deref(offer);
    if (failure != 0) {
        platform::log(platform::LogLevel::Warning, kLogComponent,
                      "INVITE an " + target + " nicht möglich: " + std::strerror(failure));
        return 0;
    }
    call->session.reset(session);
    const int id = call->id;
    calls_[id] = std::move(call);
    return id;
}

// The called party's answer must carry A-law; else the call ends as one that cannot take
// our audio. True when the audio may flow.
bool SipEndpoint::takeAnswer(Call& call) {
    if (!remoteTakesAlaw(call.media)) {
        platform::log(platform::LogLevel::Info, kLogComponent,
                      "Gespräch " + std::to_string(call.id) + ": Antwort ohne G.711 A-law");
        const int id = call.id;
        if (capi_ != nullptr) {
            capi_->callEnded(id, kNotAcceptableHere);
        }
        forget(id);
        return false;
    }
    startMedia(call);
    return true;
}

void SipEndpoint::startMedia(Call& call) {
    sa rtcpPeer{};
    sdp_media_raddr_rtcp(call.media, &rtcpPeer);
    // Without the clock rate the sender reports carry RTP timestamp 0 and the receiver
    // reports no jitter.
    rtcp_set_srate(call.rtp.get(), kSdpSampleRate, kSdpSampleRate);
    rtcp_start(call.rtp.get(), kSoftware, &rtcpPeer);
}

void SipEndpoint::refuse(const sip_msg* message, std::uint16_t status) {
    platform::log(
        platform::LogLevel::Info, kLogComponent,
        "Anruf von " + text(message->from.auri) + " abgewiesen: " + std::to_string(status));
    sip_treply(nullptr, sip_, message, status, reasonPhrase(status));
}

void SipEndpoint::callClosed(Call& call, int error, const sip_msg* message) {
    if (call.state == SipCallState::Abandoned) {
        forget(call.id);  // the line has already let it go
        return;
    }
    std::uint16_t status = 0;
    if (message != nullptr && message->scode >= 300) {
        status = message->scode;
    } else if (error == ETIMEDOUT) {
        status = kRequestTimeout;
    } else if (error == ECONNRESET && !call.mediaFlows() && !call.outgoing) {
        status = kRequestTerminated;  // the caller cancelled
    } else if (error != 0 && !call.mediaFlows() && call.outgoing) {
        status = kServiceUnavailable;  // the INVITE found nobody to take it
    }
    const int id = call.id;
    if (call.transferPending) {
        reportTransfer(call, kRequestTerminated);
    }
    if (capi_ != nullptr) {
        capi_->callEnded(id, status);
    }
    forget(id);
}

void SipEndpoint::forget(int id) {
    const auto found = calls_.find(id);
    if (found == calls_.end()) {
        return;
    }
    // libre may still be inside a handler of this session: release it on the next turn.
    Call* call = found->second.release();
    calls_.erase(found);
    tmr* later = static_cast<tmr*>(mem_zalloc(sizeof(tmr), nullptr));
    if (later == nullptr) {
        delete call;
        return;
    }
    tmr_init(later);
    tmr_start(
        later, 0,
        [](void* argument) {
            auto* pending = static_cast<std::pair<tmr*, Call*>*>(argument);
            delete pending->second;
            mem_deref(pending->first);
            delete pending;
        },
        new std::pair<tmr*, Call*>(later, call));
}

void SipEndpoint::changeState(Call& call, SipCallState next) {
    platform::log(platform::LogLevel::Trace, kLogComponent,
                  "SIP-Gespräch " + std::to_string(call.id) + ": " + sipCallStateName(call.state) +
                      " -> " + sipCallStateName(next));
    call.state = next;
}

SipEndpoint::Call* SipEndpoint::find(int id) {
    const auto found = calls_.find(id);
    return found == calls_.end() ? nullptr : found->second.get();
}

// ---------------------------------------------------------------- SipCalls

void SipEndpoint::ringing(int id) {
    if (Call* call = find(id)) {
        sipsess_progress(call->session.get(), 180, "Ringing", nullptr, "");
    }
}

void SipEndpoint::answer(int id) {
    Call* call = find(id);
    if (call == nullptr) {
        return;
    }
    mbuf* description = nullptr;
    if (sdp_encode(&description, call->sdp.get(), call->lateOffer) != 0 ||
        sipsess_answer(call->session.get(), 200, "OK", description, "") != 0) {
        mem_deref(description);
        sipsess_reject(call->session.get(), kServerError, reasonPhrase(kServerError), nullptr);
        if (capi_ != nullptr) {
            capi_->callEnded(id, kServerError);
        }
        forget(id);
        return;
    }
    mem_deref(description);
    changeState(*call, SipCallState::Answered);
    if (!call->lateOffer) {
        startMedia(*call);
    }
    if (!call->outgoing) {
        tmr_start(&call->ackGuard, kAckWaitMilliseconds, &Handlers::ackMissing, call);
    }
}

void SipEndpoint::reject(int id, std::uint16_t sipStatus) {
    if (Call* call = find(id)) {
        sipsess_reject(call->session.get(), sipStatus, reasonPhrase(sipStatus), nullptr);
        forget(id);
    }
}

void SipEndpoint::hangUp(int id) {
    // Releasing the session sends BYE (or CANCEL while an outgoing INVITE is open).
    forget(id);
}

void SipEndpoint::sendAudio(int id, std::string_view lineAudio) {
    Call* call = find(id);
    if (call == nullptr || !call->mediaFlows()) {
        return;
    }
    ReReference<mbuf> packet(mbuf_alloc(RTP_HEADER_SIZE + lineAudio.size()));
    if (!packet) {
        return;
    }
    const std::string wire = lineToWire(lineAudio);
    mbuf_fill(packet.get(), 0, RTP_HEADER_SIZE);  // room for the header rtp_send writes
    mbuf_write_mem(packet.get(), reinterpret_cast<const std::uint8_t*>(wire.data()), wire.size());
    mbuf_set_pos(packet.get(), RTP_HEADER_SIZE);
    rtp_send(call->rtp.get(), &call->remote, false, call->firstPacket, kAlawPayloadType,
             call->timestamp, packet.get());
    call->firstPacket = false;
    call->timestamp += static_cast<std::uint32_t>(lineAudio.size());
}

void SipEndpoint::hold(int id) {
    if (Call* call = find(id)) {
        changeState(*call, SipCallState::Held);
        reinvite(*call, SDP_SENDONLY);
    }
}

void SipEndpoint::retrieve(int id) {
    if (Call* call = find(id)) {
        changeState(*call, SipCallState::Established);
        reinvite(*call, SDP_SENDRECV);
    }
}

void SipEndpoint::reinvite(Call& call, int direction) {
    sdp_media_set_ldir(call.media, static_cast<sdp_dir>(direction));
    mbuf* offer = nullptr;
    if (sdp_encode(&offer, call.sdp.get(), true) != 0 ||
        sipsess_modify(call.session.get(), offer) != 0) {
        platform::log(platform::LogLevel::Warning, kLogComponent,
                      "Gespräch " + std::to_string(call.id) + ": re-INVITE nicht möglich");
    }
    mem_deref(offer);
}

bool SipEndpoint::transfer(int heldId, int consultationId) {
    Call* held = find(heldId);
    const Call* consultation = find(consultationId);
    if (held == nullptr || consultation == nullptr || consultation->dialog.callId.empty() ||
        consultation->remoteTarget.empty()) {
        return false;
    }
    const std::string target = referTarget(consultation->remoteTarget, consultation->dialog);
    const std::string own = settings_.addressOfRecord();
    sipsub* subscription = nullptr;
    const int failure = sipevent_drefer(
        &subscription, events_, sipsess_dialog(held->session.get()), settings_.user.c_str(),
        &Handlers::authenticate, this, false, &Handlers::transferNotify, &Handlers::transferClosed,
        held, "Refer-To: %s\r\nReferred-By: <%s>\r\n", target.c_str(), own.c_str());
    if (failure != 0) {
        platform::log(platform::LogLevel::Warning, kLogComponent,
                      "REFER für Gespräch " + std::to_string(heldId) +
                          " nicht möglich: " + std::strerror(failure));
        return false;
    }
    platform::log(platform::LogLevel::Info, kLogComponent,
                  "REFER an Gespräch " + std::to_string(heldId) + ": " + target);
    held->transfer.reset(subscription);
    held->transferPending = true;
    tmr_start(&held->transferGuard, static_cast<std::uint64_t>(settings_.transferSeconds) * 1000,
              &Handlers::transferTimedOut, held);
    return true;
}

void SipEndpoint::reportTransfer(Call& call, std::uint16_t sipStatus) {
    call.transferPending = false;
    tmr_cancel(&call.transferGuard);
    if (capi_ != nullptr) {
        capi_->transferEnded(call.id, sipStatus);
    }
}

int SipEndpoint::callsOnChannels() const {
    int count = 0;
    for (const auto& [id, call] : calls_) {
        count +=
            call->state == SipCallState::Held || call->state == SipCallState::Abandoned ? 0 : 1;
    }
    return count;
}

void SipEndpoint::sendDtmf(int id, char digit) {
    Call* call = find(id);
    const int event = telev_digit2code(digit);
    if (call != nullptr && call->mediaFlows() && event >= 0) {
        telev_send(call->events.get(), event, false);
        telev_send(call->events.get(), event, true);
    }
}

// Telephone events go out every packet time while libre's telev has some, each event with
// the timestamp of its beginning.
void SipEndpoint::sendEvents(Call& call) {
    const sdp_format* events = sdp_media_rformat(call.media, "telephone-event");
    if (events == nullptr) {
        return;
    }
    ReReference<mbuf> packet(mbuf_alloc(RTP_HEADER_SIZE + 16));
    if (!packet) {
        return;
    }
    mbuf_fill(packet.get(), 0, RTP_HEADER_SIZE);  // room for the header rtp_send writes
    bool marker = false;
    if (telev_poll(call.events.get(), &marker, packet.get()) != 0) {
        return;
    }
    if (marker) {
        call.eventTimestamp = call.timestamp;
    }
    mbuf_set_pos(packet.get(), RTP_HEADER_SIZE);
    rtp_send(call.rtp.get(), &call.remote, false, marker, static_cast<std::uint8_t>(events->pt),
             call.eventTimestamp, packet.get());
}

void SipEndpoint::tick() {
    for (auto& [id, call] : calls_) {
        if (!call->mediaFlows() || capi_ == nullptr) {
            continue;
        }
        sendEvents(*call);
        rtp_header header{};
        void* frame = nullptr;
        const int result = jbuf_get(call->jitter.get(), &header, &frame);
        if (frame == nullptr || (result != 0 && result != EAGAIN)) {
            mem_deref(frame);
            continue;
        }
        auto* packet = static_cast<mbuf*>(frame);
        const std::string line = wireToLine(std::string_view(
            reinterpret_cast<const char*>(mbuf_buf(packet)), mbuf_get_left(packet)));
        mem_deref(frame);
        capi_->audioReceived(id, line);
    }
}

}  // namespace sipgw
