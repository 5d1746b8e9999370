// What the dialogue does with the line of a call: let it ring, take it, refuse it, hang up,
// start the controller's DTMF detection, send the opened play file and send a tone; and for
// a transfer: hold the caller, dial the consultation call on the same channel, join the two
// calls, park the caller or take the caller back. The connection control is the real line;
// the dialogue's tests drive a fake.
#pragma once

#include <string>

#include "server/front/channel_index.h"

namespace server {

// How a held caller and the consultation call are joined.
enum class JoinCalls {
    ThreeParty,        // 3PTY Begin on the consultation call, naming the held call
    Explicit,          // ECT on the consultation call, naming the held call
    ExplicitFromHeld,  // ECT addressed to the held call itself, naming it
};

class CallLine {
public:
    virtual ~CallLine() = default;

    virtual void alertCall(ChannelIndex channel) = 0;
    virtual void acceptCall(ChannelIndex channel) = 0;
    virtual void ignoreCall(ChannelIndex channel) = 0;
    virtual void hangUp(ChannelIndex channel) = 0;
    virtual void startControllerDtmf(ChannelIndex channel) = 0;
    // The channel's play file has just been opened: its first blocks go out now.
    virtual void startPlayback(ChannelIndex channel) = 0;
    // A sine tone of `blocks` blocks; `increment` sets its pitch.
    virtual void sendTone(ChannelIndex channel, unsigned increment, int blocks) = 0;

    // Transfer. Hold: the caller's call becomes the channel's held call (its voice
    // connection is cleared by the network).
    virtual void holdCall(ChannelIndex channel) = 0;
    // Dials the consultation call on the channel that holds the caller; the CAPI result.
    virtual unsigned placeConsultationCall(ChannelIndex channel, const std::string& number) = 0;
    virtual void joinHeldCall(ChannelIndex channel, JoinCalls how) = 0;
    // Suspends (parks) the caller's call under `identity`.
    virtual void parkCall(ChannelIndex channel, const std::string& identity) = 0;
    // The held caller becomes the channel's call again; its voice connection follows.
    virtual void retrieveHeldCall(ChannelIndex channel) = 0;
};

}  // namespace server
