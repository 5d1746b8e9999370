// ChannelIndex: which B channel of the server's channel table a call is on.
#pragma once

namespace server {

using ChannelIndex = int;

}  // namespace server
