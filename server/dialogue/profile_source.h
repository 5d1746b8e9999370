// Where the dialogue finds the call profile of a call: the time profile of the called number
// or of the notified user, the call profile it names now, and whether a menu offers call
// pickup. CallProfileLookup reads them from the settings and the profile files.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "server/channel/channel_record.h"

namespace server {

struct LoadedCallProfile {
    std::string name;  // the call profile name
    std::string promptSetSuffix;
    CallProfileSettings settings;
};

class ProfileSource {
public:
    virtual ~ProfileSource() = default;

    // The time profile of an incoming call to `ownNumber` from `callerNumber`.
    virtual std::string timeProfileForIncomingCall(std::string_view ownNumber,
                                                   std::string_view callerNumber) const = 0;
    // The time profile of a notification call for a user (empty: none).
    virtual std::string timeProfileForNotification(std::string_view userNumber) const = 0;
    // Looks up the call profile; `previous` supplies the values that a missing or unknown
    // "RECON" leaves as they were. `ownNumber` is empty for outgoing calls.
    virtual LoadedCallProfile loadCallProfile(std::string_view timeProfile,
                                              std::string_view ownNumber,
                                              const platform::LocalTime& now,
                                              const CallProfileSettings& previous) const = 0;
    // Does the menu file offer a call-pickup branch?
    virtual bool menuHasCallPickup(const std::string& menuFile) const = 0;
};

}  // namespace server
