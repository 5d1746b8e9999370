// How new messages are notified and how notification calls are placed: telvanta.ini
// "Common" and the own number in "CAPI", as the dialog "Benachrichtigungen" edits them.
#pragma once

#include <string>

#include "platform/profile_file.h"

namespace config {

enum class NotificationKind { None, Sms, Voice };

struct NotificationSettings {
    NotificationKind kind = NotificationKind::None;  // "Message"
    std::string number;                              // "MessageNummer"
    std::string ownNumber;                           // "CAPI" "EigeneMSN"
    bool suppressOwnNumber = false;                  // "CLIR"
    std::string waitSeconds;                         // "VoiceCallWait"
    std::string attempts;                            // "VoiceCallTrys"
    std::string pauseMinutes;                        // "VoiceCallPause"
};

inline constexpr int kNotificationNumberLength = 39;
inline constexpr int kOwnNumberLength = 30;
inline constexpr int kWaitDigits = 3;
inline constexpr int kAttemptDigits = 2;
inline constexpr int kPauseDigits = 3;

NotificationSettings readNotificationSettings(const platform::ProfileFile& settingsFile);

// The German message when the notification number does not suit the kind (an SMS number
// must belong to a service of smsc.ini, a call number must be dialable), else empty.
std::string checkNotificationSettings(const NotificationSettings& values);

// Writes every key; the number only for SMS and call notification, so that switching the
// notification off keeps the number for later. False as soon as a key cannot be written.
[[nodiscard]] bool writeNotificationSettings(const platform::ProfileFile& settingsFile,
                                             const NotificationSettings& values);

}  // namespace config
