// What the dialogue writes to the call logs and asks of them: the numbers of a call as the
// logs show them, the line of an incoming call, the line of a call that ended, and the
// server window brought forward for a call being reported. ServerLogs is the real one.
#pragma once

#include <string>

#include "server/front/channel_index.h"

namespace server {

enum class CallKind { Incoming, ConnectedOnward };

class CallLog {
public:
    virtual ~CallLog() = default;

    virtual std::string calledNumberText(ChannelIndex channel) const = 0;
    virtual std::string callerNumberText(ChannelIndex channel) const = 0;
    virtual void logIncomingCall(ChannelIndex channel, CallKind kind) = 0;
    virtual void logCallEnd(ChannelIndex channel) = 0;
    // Unless "ServerGetFocus" is switched off.
    virtual void bringServerWindowForward() = 0;
};

}  // namespace server
