// What the job processing asks of the line: an outgoing call on a new channel. The
// connection control is the real line; the jobs' tests drive a fake.
#pragma once

#include <string>

#include "server/front/channel_index.h"

namespace server {

class OutgoingLine {
public:
    virtual ~OutgoingLine() = default;

    // Dials the number (number filter, provider prefix, CLIR) on a new channel: the
    // channel, or -1 when no channel is free or the call could not be sent.
    virtual ChannelIndex dialOut(const std::string& number) = 0;
};

}  // namespace server
