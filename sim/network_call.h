// One call between the network and an application, as the exchange keeps it: the CAPI
// identifiers and states, the party's numbers, and everything that passed on it.
//
// Call states (incoming):  Offered -> (ALERT_REQ) Alerting -> (CONNECT_RESP accept)
//   Connecting -> (CONNECT_ACTIVE_RESP) Active <-> Held; any -> Disconnecting
//   (DISCONNECT_IND sent) -> (DISCONNECT_RESP) Cleared.
// Call states (outgoing):  Dialling -> (party answers) Connecting -> Active ...
// B3 states: None -> Indicated (CONNECT_B3_IND) or Requested (CONNECT_B3_REQ) ->
//   Connecting (CONNECT_B3_ACTIVE_IND sent) -> Active (its response) -> Disconnecting
//   (DISCONNECT_B3_IND sent) -> None (its response).
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

enum class CallDirection { Incoming, Outgoing };
enum class CallState {
    Offered,
    Alerting,
    Dialling,
    Connecting,
    Active,
    Held,
    Disconnecting,
    Cleared
};
enum class B3State { None, Indicated, Connecting, Active, Disconnecting };

const char* callStateName(CallState state);
const char* b3StateName(B3State state);

using SteadyTime = std::chrono::steady_clock::time_point;

struct NetworkCall {
    int number = 0;  // the call's number in control commands
    CallDirection direction = CallDirection::Incoming;
    int controller = 1;
    std::uint32_t plci = 0;
    std::uint32_t ncci = 0;  // 0 while there is no B3 connection
    int connection = -1;     // the application's connection; -1 when none has the call
    CallState state = CallState::Offered;
    B3State b3 = B3State::None;

    std::uint16_t cip = 1;
    std::string callingNumber;  // digits
    std::uint8_t callingTypeAndPlan = 0x01;
    std::uint8_t presentation = 0x80;
    std::string calledNumber;  // digits; for outgoing calls the number the application dialled

    std::uint16_t reason = 0;  // the DISCONNECT_IND reason once the call ends
    bool dtmfListening = false;
    int joinedWith = 0;    // the call ECT, 3PTY or ICT joined this one with
    std::string parkedAs;  // call identity of a suspended call
    // The service that connected this party onward: "3PTY", "ECT", "ECTI" (ECT addressed
    // to the held call), "ICT" or "SUSPEND"; empty while none has.
    std::string transferredBy;
    // Audio the joined party sent since the calls were joined: what this party hears of it.
    std::string heardFromPartner;

    // Audio the party still has to send, in line coding, and its flow control.
    std::string pendingAudio;
    std::map<std::uint16_t, std::size_t> unansweredIndications;  // data handle -> bytes
    std::uint16_t nextDataHandle = 1;
    SteadyTime nextDelivery{};
    bool deliveryScheduled = false;
    bool hangUpWhenPlayed = false;
    std::uint16_t hangUpCause = 0;
    // Audio the party starts to send once it has heard `heardBeforeAudio` bytes of the
    // application's audio (a caller pressing a key during an announcement); empty when none.
    std::string audioAfterHearing;
    std::size_t heardBeforeAudio = 0;
    // Audio and DTMF the application sent, and the flow control of its blocks.
    std::string receivedAudio;
    bool audioFileStarted = false;
    std::string sentDtmf;
    int unconfirmedRequests = 0;
    SteadyTime lineBusyUntil{};

    // Every message of this call in order: "<- NAME" from the application, "-> NAME" to it.
    std::vector<std::string> messages;
};

}  // namespace sim
