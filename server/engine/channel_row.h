// What the channel view shows of one channel, and which row commands it offers.
//
// Pure functions over a channel record, so the view's rules test without windows. The
// numbers come formatted as the call log writes them.
#pragma once

#include <string>
#include <string_view>

#include "names/names_facade.h"
#include "platform/profile_file.h"
#include "server/capi/party_number.h"
#include "server/channel/channel_record.h"

namespace server {

// Row colour codes of the list window: 0 the normal text colour, 1 red, 2 blue.
inline constexpr int kRowColourNormal = 0;
inline constexpr int kRowColourRed = 1;
inline constexpr int kRowColourBlue = 2;

// The parties of a call as the user sees them: the server's own number and the other end.
struct CallParties {
    std::string ownNumber;
    std::string remoteNumber;
};

struct ChannelRow {
    std::string status;
    int colourCode = kRowColourNormal;
    bool hasCall = false;
    // Empty without a call.
    std::string ownNumber;
    std::string remoteParty;  // the phone book's name, else the remote number
    std::string dtmf;         // all digits kept; the view shows the trailing ones that fit
};

// The channel is allocated to a call (incoming, placed, or being cleared).
bool hasCall(const ChannelRecord& record);

// For a notification call (state 19) or a call-back (38, also while it is connected onward
// in 32) the server placed the call: the remote party is the called number and the own
// number the calling one. Otherwise the caller is the remote party and the called number
// (the MSN) the own number.
CallParties callParties(const ChannelRecord& record, const NumberFilter& filter);

// The phone book is searched without a call action, doubtful matches accepted.
ChannelRow channelRow(const ChannelRecord& record, const names_facade::PhoneBook& phoneBook,
                      std::string_view outsideLinePrefix, const NumberFilter& filter);

// Controller 1 supports hold and retrieve: bit 0 of the decimal mask in telvanta.ini
// [CAPI-Services] "1"; a missing value counts as "0".
bool controllerSupportsHold(const platform::ProfileFile& settingsFile);

// Which commands of the row menu are enabled (the others are greyed).
struct RowCommands {
    bool transfer = false;
    bool disconnect = false;
};

RowCommands rowCommands(const ChannelRecord& record, const platform::ProfileFile& settingsFile);

}  // namespace server
