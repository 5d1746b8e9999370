// OperatorConsole: what the server window needs of the engine — the rows of the channels,
// the operator's commands on a channel, listen-in, and the settings file its check boxes
// are kept in.
#pragma once

#include <string_view>

#include "platform/profile_file.h"
#include "server/engine/channel_row.h"
#include "server/front/channel_index.h"
#include "server/line/listen_in.h"

namespace server {

class OperatorConsole {
public:
    virtual ~OperatorConsole() = default;

    virtual const platform::ProfileFile& settings() const = 0;
    virtual int channelCount() const = 0;
    virtual bool isValidChannel(ChannelIndex channel) const = 0;
    // The channel is allocated to a call.
    virtual bool channelHasCall(ChannelIndex channel) const = 0;
    virtual ChannelRow channelRow(ChannelIndex channel) = 0;
    virtual RowCommands rowCommands(ChannelIndex channel) const = 0;

    // The operator connects the caller onward; false, with nothing changed, when the call
    // may not be transferred (any more).
    [[nodiscard]] virtual bool transferByOperator(ChannelIndex channel,
                                                  std::string_view number) = 0;
    // The operator hangs up the channel's call; nothing happens without a call.
    virtual void hangUpByOperator(ChannelIndex channel) = 0;

    virtual ListenIn& listenIn() = 0;
};

}  // namespace server
