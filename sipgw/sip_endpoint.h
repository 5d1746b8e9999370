// The gateway's SIP side on libre: the UDP transport, the registration at the account's
// registrar with digest authentication and refresh, and each call's SIP session, SDP
// (G.711 A-law, payload type 8, and RFC 4733 telephone events) and RTP with its jitter
// buffer.
//
// Everything runs on libre's main loop (re_main); nothing here is thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sipgw/gateway_settings.h"
#include "sipgw/peer_networks.h"
#include "sipgw/sip_calls.h"

struct sip;
struct sip_msg;
struct sip_lsnr;
struct sa;
struct sipreg;
struct sipsess_sock;
struct sipevent_sock;
struct dnsc;

namespace sipgw {

enum class SipCallState;

class SipEndpoint final : public SipCalls {
public:
    // Opens the SIP transport and starts the registration; nullptr and a German error text
    // when it cannot. libre must be initialised.
    static std::unique_ptr<SipEndpoint> start(const GatewaySettings& settings, std::string password,
                                              std::string& error);
    ~SipEndpoint() override;
    SipEndpoint(const SipEndpoint&) = delete;
    SipEndpoint& operator=(const SipEndpoint&) = delete;

    void setCapiSide(CapiSide& capi) { capi_ = &capi; }
    std::uint16_t sipPort() const { return sipPort_; }

    // Every packet time: hands each call one packet of received audio out of its jitter
    // buffer.
    void tick();
    // Ends every call and the registration, for a clean exit.
    void shutDown();

    int dial(const DialledCall& call) override;
    void ringing(int call) override;
    void answer(int call) override;
    void reject(int call, std::uint16_t sipStatus) override;
    void hangUp(int call) override;
    void sendAudio(int call, std::string_view lineAudio) override;
    void sendDtmf(int call, char digit) override;
    void hold(int call) override;
    void retrieve(int call) override;
    bool transfer(int heldCall, int consultationCall) override;

private:
    struct Call;
    struct Handlers;

    SipEndpoint(const GatewaySettings& settings, std::string password);
    // Requests outside a dialog come only from the provider's servers (the registrar and the
    // outbound proxy, as resolved and as they answer our REGISTER) and from TrustedPeers.
    void resolveProvider();
    void learnProvider(const sa& source);
    bool fromProvider(const sa& source) const;
    bool admitted(const sa& source) const;
    // Calls of `source` not yet established, given-up ones whose dialog still waits included.
    int pendingCallsFrom(const sa& source) const;
    PartyNumber callingNumber(const sip_msg* invite) const;
    std::unique_ptr<Call> newCall(SipCallState first);
    // The one place a call's state changes; traced as "old -> new".
    void changeState(Call& call, SipCallState next);
    void incomingInvite(const sip_msg* message);
    bool takeAnswer(Call& call);
    void startMedia(Call& call);
    // A re-INVITE offering our audio in `direction` (libre's sdp_dir).
    void reinvite(Call& call, int direction);
    void reportTransfer(Call& call, std::uint16_t sipStatus);
    int callsOnChannels() const;
    void refuse(const sip_msg* message, std::uint16_t status);
    void callClosed(Call& call, int error, const sip_msg* message);
    void sendEvents(Call& call);
    void forget(int call);
    Call* find(int call);

    GatewaySettings settings_;
    std::string password_;
    std::uint16_t sipPort_ = 0;
    dnsc* dns_ = nullptr;
    ::sip* sip_ = nullptr;
    sip_lsnr* admission_ = nullptr;
    std::vector<PeerNetwork> providerAddresses_;
    sipsess_sock* sessions_ = nullptr;
    sipevent_sock* events_ = nullptr;
    sipreg* registration_ = nullptr;
    CapiSide* capi_ = nullptr;
    std::map<int, std::unique_ptr<Call>> calls_;
    int nextCall_ = 1;
};

}  // namespace sipgw
