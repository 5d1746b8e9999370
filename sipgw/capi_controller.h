// The gateway's CAPI controller: the applications libcapi20 connects, their LISTEN, and
// each SIP call as a PLCI with its B3 connection.
//
// Incoming calls:  Offered (CONNECT_IND sent) -> (ALERT_REQ) Alerting -> (CONNECT_RESP accept,
//   200 OK sent) Answering -> (ACK) Connecting (CONNECT_ACTIVE_IND sent) -> (its response)
//   Active.
// Outgoing calls:  Dialling (CONNECT_REQ, INVITE sent) -> (200 OK) Connecting
//   (CONNECT_ACTIVE_IND sent) -> (its response) Active.
// Supplementary services: Active -> (Hold: re-INVITE send-only, FACILITY_IND, the B3
//   connection cleared) Held -> (Retrieve: re-INVITE both ways, FACILITY_IND) Active. ECT on
//   a held and an active call sends REFER to the held call's peer; its outcome is the ECT
//   FACILITY_IND, and on success both calls end.
// Any -> Disconnecting (DISCONNECT_IND sent) -> (DISCONNECT_RESP) gone.
// B3 states (within Active): None -> Indicated (CONNECT_B3_IND) or, on CONNECT_B3_REQ of
//   an outgoing call, straight to Connecting (CONNECT_B3_ACTIVE_IND) -> Open (its response)
//   -> Closing (DISCONNECT_B3_IND) -> None.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "capiserver/capi_message.h"
#include "capiserver/controller_profile.h"
#include "capiserver/protocol_trace.h"
#include "capiserver/rcapi_connections.h"
#include "sipgw/sip_calls.h"

namespace sipgw {

enum class CallState {
    Offered,
    Alerting,
    Answering,
    Dialling,
    Connecting,
    Active,
    Held,
    Disconnecting
};
enum class B3State { None, Indicated, Connecting, Open, Closing };

const char* callStateName(CallState state);

class CapiController final : public CapiSide {
public:
    CapiController(capiserver::ControllerProfile profile, capiserver::FrameSink& sink,
                   SipCalls& sip, const std::string& traceFile);

    // The CAPI side.
    void frameReceived(int connection, std::string_view body);
    void connectionClosed(int connection);
    std::string statusText() const;

    // The SIP side.
    std::uint16_t offerCall(int call, const OfferedCall& offered) override;
    void callEstablished(int call) override;
    void callRinging(int call) override;
    void callEnded(int call, std::uint16_t sipStatus) override;
    void audioReceived(int call, std::string_view lineAudio) override;
    void dtmfReceived(int call, char digit) override;
    void transferEnded(int heldCall, std::uint16_t sipStatus) override;

    // Every packet time: sends one packet of each call's audio and confirms the
    // DATA_B3_REQ whose data has left, so that the application sends at the line's pace.
    void tick();

    int activeCalls() const { return static_cast<int>(calls_.size()); }

private:
    struct Application {
        int connection = 0;
        std::uint16_t applId = 0;
        std::uint16_t maxBDataBlocks = 0;
        std::uint16_t maxBDataLen = 0;
        std::uint16_t nextMessageNumber = 1;
        std::uint32_t infoMask = 0;  // of its LISTEN on the controller
        std::uint32_t cipMask = 0;
    };
    struct Call {
        int id = 0;
        int connection = 0;
        std::uint32_t plci = 0;
        std::uint32_t ncci = 0;
        CallState state = CallState::Offered;
        B3State b3 = B3State::None;
        std::uint16_t reason = 0;
        bool outgoing = false;       // placed by the application's CONNECT_REQ
        bool sipGone = false;        // the SIP side has forgotten the call
        bool dtmfListening = false;  // the application asked for the controller's DTMF
        // A transfer under way: the other call of it, and whether the application's ECT
        // named this call (its FACILITY_IND goes to that one). The SIP side of the
        // consultation call ends when the transfer succeeds; such an end waits for the
        // outcome, with its reason.
        int transferPartner = 0;
        bool transferAddressed = false;
        std::uint16_t deferredReason = 0;
        bool endDeferred = false;
        std::string pendingAudio;  // for the application
        // For the caller: the audio not sent yet, and the requests to confirm once the
        // audio up to their end has left.
        struct PendingConfirmation {
            capiserver::CapiMessage request;
            std::size_t end = 0;
        };
        std::string outgoingAudio;
        std::size_t queuedBytes = 0;
        std::size_t sentBytes = 0;
        std::vector<PendingConfirmation> pendingConfirmations;
        std::set<std::uint16_t> unansweredData;
        std::uint16_t nextDataHandle = 1;
    };
    using Handler = void (CapiController::*)(Application&, const capiserver::CapiMessage&);

    void handleModuleRequest(int connection, std::string_view body);
    void dispatch(Application& application, const capiserver::CapiMessage& message);
    void send(Application& application, const std::string& body);
    void confirm(Application& application, const capiserver::CapiMessage& request,
                 std::uint16_t infoCode);
    std::uint16_t nextNumber(Application& application);

    void onListenRequest(Application&, const capiserver::CapiMessage&);
    void onAlertRequest(Application&, const capiserver::CapiMessage&);
    void onConnectRequest(Application&, const capiserver::CapiMessage&);
    void onConnectB3Request(Application&, const capiserver::CapiMessage&);
    void onConnectResponse(Application&, const capiserver::CapiMessage&);
    void onConnectActiveResponse(Application&, const capiserver::CapiMessage&);
    void onConnectB3Response(Application&, const capiserver::CapiMessage&);
    void onConnectB3ActiveResponse(Application&, const capiserver::CapiMessage&);
    void onDataB3Request(Application&, const capiserver::CapiMessage&);
    void onDataB3Response(Application&, const capiserver::CapiMessage&);
    void onDisconnectB3Request(Application&, const capiserver::CapiMessage&);
    void onDisconnectB3Response(Application&, const capiserver::CapiMessage&);
    void onDisconnectRequest(Application&, const capiserver::CapiMessage&);
    void onDisconnectResponse(Application&, const capiserver::CapiMessage&);
    void onFacilityRequest(Application&, const capiserver::CapiMessage&);
    void onDtmfFacility(Application&, const capiserver::CapiMessage&);
    void onSupplementaryService(Application&, const capiserver::CapiMessage&);
    void confirmFacility(Application&, const capiserver::CapiMessage& request,
                         std::uint16_t infoCode, const std::string& parameter);
    // The refusal info of a supplementary service for `call`, 0 when it may go on.
    std::uint16_t serviceRefusal(const Call* call, CallState needed) const;
    void holdCall(Application&, Call& call);
    void retrieveCall(Call& call);
    void transferCalls(Application&, const capiserver::CapiMessage& request, Call& addressed,
                       const std::string& partnerParameter);
    // FACILITY_IND of a supplementary service with its reason.
    void indicateService(Call& call, std::uint16_t function, std::uint16_t reason);
    void clearB3(Application& application, Call& call);
    // Ends the transfer `call` takes part in, without an outcome: the other call's end, if
    // it waited, is indicated now.
    void abandonTransfer(Call& call);
    void onUnsupportedRequest(Application&, const capiserver::CapiMessage&);
    void onPlainResponse(Application&, const capiserver::CapiMessage&);

    void changeState(Call& call, CallState next);
    void indicateDisconnect(Call& call, std::uint16_t reason);
    // DISCONNECT_IND for a PLCI, also one whose call never reached the SIP side.
    void sendDisconnect(Application& application, std::uint32_t plci, std::uint16_t reason);
    void deliverAudio(Call& call);
    void confirmSentAudio(Call& call, bool all);
    Call* callByPlci(const Application& application, std::uint32_t plci);
    // Calls that take a channel: a held call has given its channel up.
    int busyChannels() const;
    Call* callById(int id);
    Application* applicationOf(int connection);
    std::uint32_t allocatePlci() const;
    std::uint32_t allocateNcci(const Call& call);

    capiserver::ControllerProfile profile_;
    capiserver::FrameSink& sink_;
    SipCalls& sip_;
    capiserver::ProtocolTrace trace_;
    std::map<int, Application> applications_;
    std::map<int, Call> calls_;  // by the SIP side's call id
    std::uint32_t nextNcciNumber_ = 1;
};

}  // namespace sipgw
