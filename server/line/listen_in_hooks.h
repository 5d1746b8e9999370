// What the dialogue tells the operator's listen-in: a call is connected (the operator may
// hear it) and a call has ended (its sound stops).
#pragma once

#include "server/front/channel_index.h"

namespace server {

class ListenInHooks {
public:
    virtual ~ListenInHooks() = default;

    virtual void hearConnectedCall(ChannelIndex channel) = 0;
    virtual void callEnded(ChannelIndex channel) = 0;
};

}  // namespace server
