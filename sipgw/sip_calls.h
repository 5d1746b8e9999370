// What the CAPI side of the gateway asks of the SIP side for one call, and the status
// codes and causes the two sides translate.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sipgw/sip_numbers.h"

namespace sipgw {

// A call the CAPI side places: the called number of its CONNECT_REQ (digits, '*', '#', an
// international number with a leading '+'). The caller is the
// account's address of record; providers take the calling number from it.
struct DialledCall {
    std::string called;
};

class SipCalls {
public:
    virtual ~SipCalls() = default;
    // INVITE to the called number with our SDP offer; the id of the new call, or 0 when no
    // call can be placed now. The answer arrives as CapiSide::callEstablished, a failure as
    // CapiSide::callEnded.
    virtual int dial(const DialledCall& call) = 0;
    // 180 Ringing to the caller.
    virtual void ringing(int call) = 0;
    // 200 OK with the SDP answer.
    virtual void answer(int call) = 0;
    // A final error response to an INVITE not yet answered.
    virtual void reject(int call, std::uint16_t sipStatus) = 0;
    // BYE, or CANCEL for an outgoing call not yet answered; the SIP side forgets the call.
    virtual void hangUp(int call) = 0;
    // One packet's audio for the caller, in the line's byte order.
    virtual void sendAudio(int call, std::string_view lineAudio) = 0;
    // A DTMF digit for the caller as an RFC 4733 telephone event.
    virtual void sendDtmf(int call, char digit) = 0;
    // Hold: a re-INVITE that offers our audio send-only; the call's audio stops both ways.
    virtual void hold(int call) = 0;
    // Retrieve: a re-INVITE that offers audio both ways again.
    virtual void retrieve(int call) = 0;
    // Attended transfer: REFER to the held call's peer naming the consultation call's
    // remote party with Replaces. False when it cannot be sent; else its outcome arrives as
    // CapiSide::transferEnded.
    virtual bool transfer(int heldCall, int consultationCall) = 0;
};

// A call the SIP side offers: the numbers as digits without prefixes.
struct OfferedCall {
    PartyNumber calling;
    std::string called;
};

// What the SIP side tells the CAPI side about its calls.
class CapiSide {
public:
    virtual ~CapiSide() = default;
    // 0 when an application got the call, else the SIP status to refuse it with.
    virtual std::uint16_t offerCall(int call, const OfferedCall& offered) = 0;
    // An incoming call: the caller acknowledged the answer. An outgoing call: the called
    // party answered with an SDP answer we can take.
    virtual void callEstablished(int call) = 0;
    // An outgoing call rings at the called party (180).
    virtual void callRinging(int call) = 0;
    // The call ended on the SIP side: BYE (status 0), CANCEL (487) or a failure.
    virtual void callEnded(int call, std::uint16_t sipStatus) = 0;
    // One packet's audio from the caller, in the line's byte order, in time order.
    virtual void audioReceived(int call, std::string_view lineAudio) = 0;
    // A DTMF digit the caller pressed, from an RFC 4733 telephone event.
    virtual void dtmfReceived(int call, char digit) = 0;
    // The outcome of the transfer of a held call: a 2xx status when the transferee reached
    // the target (its NOTIFY), else the status of the failure (REFER refused, the target's
    // failure, 408 when nothing came back).
    virtual void transferEnded(int heldCall, std::uint16_t sipStatus) = 0;
};

// The audio of one packet: 20 ms of G.711 at 8000 samples per second.
inline constexpr std::size_t kPacketBytes = 160;

// The DISCONNECT_IND reason (0x34 and the ISDN cause with its extension bit) for the SIP
// status that ended a call; 0 (BYE) is normal call clearing.
std::uint16_t reasonOfSipStatus(std::uint16_t sipStatus);

// The SIP status that refuses an INVITE for a CONNECT_RESP reject value.
std::uint16_t sipStatusOfReject(std::uint16_t reject);

}  // namespace sipgw
