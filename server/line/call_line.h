// What the dialogue does with the line of a call: let it ring, take it, refuse it, hang up,
// start the controller's DTMF detection, send the opened play file and send a tone. The
// connection control is the real line; the dialogue's tests drive a fake.
#pragma once

#include "server/front/channel_index.h"

namespace server {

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
};

}  // namespace server
