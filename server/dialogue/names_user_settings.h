// The settings a caller changes by telephone, kept by the names library: wake-up calls in
// call.job of the program directory, the users' notification switch and number in the
// phone book, the time profiles' shortcut codes.
#pragma once

#include <string>

#include "server/dialogue/user_settings.h"

namespace server {

class NamesUserSettings final : public UserSettings {
public:
    explicit NamesUserSettings(std::string programDirectory)
        : programDirectory_(std::move(programDirectory)) {}

    std::string timeProfileByShortcut(std::string_view code) const override;
    std::optional<WakeUpClock> orderWakeUpCall(std::string_view userNumber,
                                               std::string_view digits) override;
    bool cancelWakeUpCall(std::string_view userNumber) override;
    bool setNotificationsOff(std::string_view userNumber, bool off) override;
    bool setNotificationNumber(std::string_view userNumber, std::string_view number) override;

private:
    std::string programDirectory_;  // ends in '/'
};

}  // namespace server
