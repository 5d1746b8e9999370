// What the job processing works with, and what the dialogue tells it of the calls it
// placed. Each is an interface, so that tests can drive the jobs against fakes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "names/names_facade.h"
#include "platform/clock.h"
#include "platform/profile_file.h"
#include "server/channel/channel_table.h"
#include "server/front/server_notices.h"
#include "server/lan/lan_notification.h"
#include "server/line/outgoing_line.h"

namespace server {

struct JobProfile {
    std::string name;
    CallProfileSettings settings;
};

// The call profile of a notification call, for a user or (empty) for none.
class NotificationProfiles {
public:
    virtual ~NotificationProfiles() = default;
    virtual JobProfile notificationProfile(std::string_view userNumber,
                                           const platform::LocalTime& now) const = 0;
};

// The dialogue takes over a call the jobs placed: in state 19 (notification, wake-up) or 38
// (call-back), with an empty activity list and the ring time as its timer.
class OutgoingDialogue {
public:
    virtual ~OutgoingDialogue() = default;
    virtual void beginOutgoingCall(ChannelIndex channel, DialogueState state,
                                   std::uint32_t ringMilliseconds) = 0;
};

// What the dialogue tells the jobs about a call they placed.
class CallJobHooks {
public:
    virtual ~CallJobHooks() = default;
    // The notification or wake-up call was answered: its job is done.
    virtual void callJobAnswered(ChannelIndex channel) = 0;
    // A call of the server ended: the notification slot is free again, and a call job
    // whose call was never answered is tried again later.
    virtual void outgoingCallEnded(ChannelIndex channel) = 0;
    // The call-back's target could not be reached (the channel's result code says why);
    // the person called is back on the line.
    virtual void callBackTargetUnreachable(ChannelIndex channel) = 0;
};

struct JobServices {
    ChannelTable& channels;
    OutgoingLine& line;
    NotificationProfiles& profiles;
    OutgoingDialogue& dialogue;
    LanNotification& lan;
    names_facade::PhoneBook& phoneBook;
    ServerNotices& notices;
    platform::Clock& clock;
    platform::ProfileFile settingsFile;
    std::string programDirectory;  // ends in '/'
    std::string workingDirectory;  // ends in '/'
};

}  // namespace server
