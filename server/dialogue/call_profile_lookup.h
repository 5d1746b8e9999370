// Which call profile governs a call: the own number selects a time profile, the time
// profile maps today (weekday or holiday) and the time of day to a call profile name, and
// the call profile's section gives the settings.
//
//   time profile file (program directory + name + ".ini"):
//     [MO] … [SO], [MODO] (Monday to Friday), [FE] (holidays)
//     "08:00-18:00 Uhr" = Tag      start < now < end, both strict; first match wins
//   feiertag.ini: [feste Feiertage] "24.12", [jahresabhaengige Feiertage] "13.04.2026"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/profile_file.h"
#include "server/channel/channel_record.h"
#include "server/dialogue/profile_source.h"
#include "server/jobs/job_services.h"

namespace server {

inline constexpr std::string_view kStandardProfile = "Standard";

class CallProfileLookup final : public ProfileSource, public NotificationProfiles {
public:
    CallProfileLookup(std::string programDirectory, std::string workingDirectory,
                      platform::ProfileFile settingsFile);

    // The call profile name valid at `now` for a time profile name.
    std::string timeProfileToCallProfile(std::string_view timeProfile,
                                         const platform::LocalTime& now) const;

    // ProfileSource.
    std::string timeProfileForIncomingCall(std::string_view ownNumber,
                                           std::string_view callerNumber) const override;
    std::string timeProfileForNotification(std::string_view userNumber) const override;
    LoadedCallProfile loadCallProfile(std::string_view timeProfile, std::string_view ownNumber,
                                      const platform::LocalTime& now,
                                      const CallProfileSettings& previous) const override;
    // A call-pickup branch is a "Verzweigung" value with ":@".
    bool menuHasCallPickup(const std::string& menuFile) const override;

    // NotificationProfiles: the profile of the user's (or the system's) notification time
    // profile, from the defaults.
    JobProfile notificationProfile(std::string_view userNumber,
                                   const platform::LocalTime& now) const override;

    // The prompt-set suffix of a call profile name: after the first colon, without blanks.
    static std::string promptSetSuffix(std::string_view profileName);

private:
    std::string todaysSection(const platform::ProfileFile& timeProfile,
                              const platform::LocalTime& now) const;
    std::string startAnnouncement(const platform::ProfileFile& settings, const std::string& section,
                                  std::string_view ownNumber) const;

    std::string programDirectory_;
    std::string workingDirectory_;
    platform::ProfileFile settingsFile_;
};

// "hh:mm-hh:mm…" as start and end (hours × 100 + minutes); nothing when the key does not
// have that layout.
std::optional<std::pair<int, int>> parsePeriodKey(std::string_view key);

}  // namespace server
