// The simulated controller and the network behind it.
//
// The exchange answers the rcapi module's requests, keeps the CAPI state of every
// application, PLCI and NCCI, and plays the network: parties that call in, answer the
// application's calls by policy, talk, send DTMF and hang up. It is single-threaded: the
// server calls it from its loop, and tests reach it through the server (exchange_server.h).
//
//  application connection --frames--> frameReceived --> handle REQ/RESP --> FrameSink
//  control/test API ------------------> placeCall/play/dtmf/hangUp ------> FrameSink
//  timers (answer delays, paced audio) -> runDueEvents ------------------> FrameSink
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "capiserver/capi_message.h"
#include "capiserver/protocol_trace.h"
#include "capiserver/rcapi_connections.h"
#include "capiserver/tone_generator.h"
#include "platform/clock.h"
#include "sim/answer_policy.h"
#include "sim/exchange_config.h"
#include "sim/network_call.h"

namespace sim {

struct ProtocolViolation {
    int connection = 0;
    std::string message;     // name of the offending message
    std::uint16_t info = 0;  // the info code answered, 0 when none could be answered
    std::string description;
};

// An incoming call placed by the network.
struct IncomingCall {
    std::string from;  // calling number as dialled: "00…" international, "0…" national
    std::string to;    // called number (the application's MSN)
    std::uint16_t cip = 1;
    int controller = 1;
    std::optional<std::uint8_t> typeAndPlan;  // default: derived from the prefix of from
    std::uint8_t presentation = 0x80;
    int hangUpAfterMilliseconds = -1;  // the caller gives up after this long; -1 never
};

enum class DtmfPath { Automatic, InBand, Controller };

struct Outcome {
    bool ok = true;
    std::string error;  // German, when not ok
};

class Exchange {
public:
    Exchange(ExchangeConfig config, FrameSink& sink,
             platform::Clock& clock = platform::systemClock());

    // The server's side.
    void connectionClosed(int connection);
    void frameReceived(int connection, std::string_view body);
    void streamBroken(int connection, std::string_view what);
    std::optional<SteadyTime> nextDeadline() const;
    void runDueEvents(SteadyTime now);

    // The network's side. Call numbers count from 1.
    [[nodiscard]] int placeCall(const IncomingCall& call, std::string& error);
    [[nodiscard]] Outcome playAudio(int call, std::string line);
    // The party sends `line` as soon as it has heard `heardBytes` bytes of the application's
    // audio, before the exchange confirms the block that completed them: without pacing the
    // one way to speak during a prompt of the application, however fast it is sent. At once
    // when the party has heard that much; replaces audio armed earlier.
    [[nodiscard]] Outcome playAudioAfterHearing(int call, std::size_t heardBytes, std::string line);
    [[nodiscard]] Outcome sendDtmf(int call, std::string_view digits, DtmfPath path,
                                   const ToneShape& shape = {});
    [[nodiscard]] Outcome hangUp(int call, std::uint16_t cause);
    // Hangs up once the audio queued so far has been taken by the application.
    [[nodiscard]] Outcome hangUpAfterAudio(int call, std::uint16_t cause);
    void setAnswerPolicy(const std::string& number, const AnswerPolicy& policy);
    void setDefaultAnswerPolicy(const AnswerPolicy& policy) { defaultPolicy_ = policy; }

    // What tests and people look at. Of the cleared calls only the latest 100 are kept.
    const NetworkCall* call(int number) const;
    std::vector<int> callNumbers() const;
    // The first thousand protocol violations.
    const std::vector<ProtocolViolation>& violations() const { return violations_; }
    const std::vector<std::string>& dialledNumbers() const { return dialledNumbers_; }
    int applicationCount() const { return static_cast<int>(applications_.size()); }
    bool isListening(int controller) const;
    std::string statusText() const;
    // Indications the applications have not answered yet, as "NAME address" texts; every
    // indication needs a response.
    std::vector<std::string> unansweredIndications() const;

private:
    struct Listen {
        std::uint32_t infoMask = 0;
        std::uint32_t cipMask = 0;
    };
    struct Application {
        int connection = 0;
        std::uint16_t applId = 0;
        std::uint16_t maxLogicalConnections = 0;
        std::uint16_t maxBDataBlocks = 0;
        std::uint16_t maxBDataLen = 0;
        std::uint16_t nextMessageNumber = 1;
        std::map<int, Listen> listens;  // by controller
        // Indications sent and not yet answered: command and address.
        std::multiset<std::pair<std::uint8_t, std::uint32_t>> awaitingResponse;
    };
    using Handler = void (Exchange::*)(Application&, const CapiMessage&);

    // Frames and messages.
    void handleModuleRequest(int connection, std::string_view body);
    void dispatch(Application& application, const CapiMessage& message);
    void send(Application& application, const std::string& body, NetworkCall* call);
    void sendToConnection(int connection, const std::string& body);
    void confirm(Application& application, const CapiMessage& request, std::uint32_t address,
                 std::uint16_t info);
    void violation(int connection, const CapiMessage& message, std::uint16_t info,
                   std::string description);
    void stateViolation(const NetworkCall& call, const CapiMessage& message, std::uint16_t info,
                        std::string description);
    std::uint16_t nextNumber(Application& application);

    // Requests and responses.
    void onListenRequest(Application&, const CapiMessage&);
    void onConnectRequest(Application&, const CapiMessage&);
    void onAlertRequest(Application&, const CapiMessage&);
    void onConnectResponse(Application&, const CapiMessage&);
    void onConnectActiveResponse(Application&, const CapiMessage&);
    void onConnectB3Request(Application&, const CapiMessage&);
    void onConnectB3Response(Application&, const CapiMessage&);
    void onConnectB3ActiveResponse(Application&, const CapiMessage&);
    void onDataB3Request(Application&, const CapiMessage&);
    void onDataB3Response(Application&, const CapiMessage&);
    void onDisconnectB3Request(Application&, const CapiMessage&);
    void onDisconnectB3Response(Application&, const CapiMessage&);
    void onDisconnectRequest(Application&, const CapiMessage&);
    void onDisconnectResponse(Application&, const CapiMessage&);
    void onFacilityRequest(Application&, const CapiMessage&);
    void onInfoRequest(Application&, const CapiMessage&);
    void onUnsupportedRequest(Application&, const CapiMessage&);
    void onPlainResponse(Application&, const CapiMessage&);

    // Facilities.
    void onDtmfFacility(Application&, const CapiMessage&);
    void onSupplementaryService(Application&, const CapiMessage&);
    void confirmFacility(Application&, const CapiMessage&, std::uint16_t info,
                         const std::string& parameter);
    void indicateService(NetworkCall& call, std::uint16_t function, std::uint16_t reason);
    void holdCall(NetworkCall& call);
    void retrieveCall(NetworkCall& call);
    void suspendCall(NetworkCall& call, std::string identity);
    void joinCalls(NetworkCall& first, NetworkCall& second, std::uint16_t function,
                   bool addressedToHeld);
    void connectParties(NetworkCall& first, NetworkCall& second, const std::string& service);
    // The reason the network refuses to join or park a call to this party (its answer
    // policy), 0 when it does not.
    std::uint16_t serviceRefusal(const NetworkCall& call) const;
    // The application clears `call`: when it leaves a conference, or holds another call
    // and the exchange transfers implicitly, the two parties stay connected and both calls
    // leave the application. False when the call is simply cleared.
    bool transferOnClearing(Application& application, NetworkCall& call);
    NetworkCall* activePartnerOf(const Application& application, const NetworkCall& held);

    // Network events.
    void offerCall(NetworkCall& call, Application& application);
    void applyAnswerPolicy(NetworkCall& call, bool channelAvailable);
    void answerCall(int number);
    void indicateConnectActive(NetworkCall& call);
    void indicateConnectB3(NetworkCall& call);
    void indicateConnectB3Active(Application& application, NetworkCall& call);
    void indicateDisconnect(NetworkCall& call, std::uint16_t reason);
    void indicateDisconnectB3(NetworkCall& call);
    void deliverAudio(NetworkCall& call);
    void finishPlayback(NetworkCall& call);
    std::string dateTimeElement() const;
    void deliverControllerDigits(NetworkCall& call, std::string digits, int spacingMilliseconds);
    void releaseCall(NetworkCall& call);
    void storeReceivedAudio(NetworkCall& call, std::string_view data);
    void startAudioAfterHearing(NetworkCall& call);

    // Lookups.
    Application* applicationOf(int connection);
    NetworkCall* findCall(int number);
    NetworkCall* callByPlci(const Application& application, std::uint32_t plci);
    NetworkCall* callByNcci(const Application& application, std::uint32_t ncci);
    bool validController(std::uint32_t address) const;
    bool channelFree(int controller) const;
    std::uint32_t allocatePlci(int controller) const;
    std::uint32_t allocateNcci(const NetworkCall& call);
    bool isPlaying(const NetworkCall& call) const;
    void forgetOldCalls();

    // Timers.
    void schedule(SteadyTime when, std::function<void()> action);
    void scheduleFor(int callNumber, std::chrono::milliseconds delay,
                     std::function<void(NetworkCall&)> action);

    ExchangeConfig config_;
    FrameSink& sink_;
    platform::Clock& clock_;
    ProtocolTrace trace_;
    std::map<int, Application> applications_;
    std::map<int, std::unique_ptr<NetworkCall>> calls_;
    int nextCallNumber_ = 1;
    std::uint32_t nextNcciNumber_ = 0;
    std::multimap<SteadyTime, std::function<void()>> timers_;
    std::map<std::string, AnswerPolicy> policies_;
    AnswerPolicy defaultPolicy_;
    std::vector<ProtocolViolation> violations_;
    std::vector<std::string> dialledNumbers_;
};

}  // namespace sim
