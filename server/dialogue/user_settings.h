// What a caller changes by telephone in the names library: the wake-up call, the
// notification switch and number of a voice-mail user, and the time profile a shortcut code
// names. The names library is the real one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

struct WakeUpClock {
    int hour = 0;
    int minute = 0;
};

class UserSettings {
public:
    virtual ~UserSettings() = default;

    // The time profile whose shortcut code the caller typed; empty when there is none.
    virtual std::string timeProfileByShortcut(std::string_view code) const = 0;
    // Orders the user's wake-up call at the time of the four digits "hhmm", replacing an
    // earlier one; nothing when the time or the user cannot be used.
    virtual std::optional<WakeUpClock> orderWakeUpCall(std::string_view userNumber,
                                                       std::string_view digits) = 0;
    // Cancels the user's wake-up call; false when there was none or it could not be cancelled.
    [[nodiscard]] virtual bool cancelWakeUpCall(std::string_view userNumber) = 0;
    [[nodiscard]] virtual bool setNotificationsOff(std::string_view userNumber, bool off) = 0;
    [[nodiscard]] virtual bool setNotificationNumber(std::string_view userNumber,
                                                     std::string_view number) = 0;
};

}  // namespace server
