// The general settings of telvanta.ini "Common" that are bound to no time and no caller:
// read, checked and written as the dialog "Allgemeine Einstellungen" shows them.
#pragma once

#include <string>

#include "platform/profile_file.h"

namespace config {

struct GeneralSettings {
    bool startAnnouncementByNumber = false;  // "StartAnsage": "MSN" instead of "Zeit"
    bool messagesPerNumber = false;          // "MSNVoiceMail"
    bool wakeUpService = true;               // "Wecker"
    bool automaticIdentification = false;    // "Identifizierung"
    bool identificationByNotificationNumber = true;
    bool controllerDtmf = false;         // "DTMFUseController"
    bool controllerDtmfOffered = false;  // "CAPI-Services" "DTMF-C1" is "1" (read only)
    std::string voiceMailNumberLength;   // one digit
    std::string pin;                     // four digits or empty
    bool newestMessagesFirst = false;    // "VoiceMailOrder" "minus"
    std::string autoDeleteDays;          // up to three digits
};

inline constexpr int kPinLength = 4;
// The PIN field holds a longer PIN kept in the file (the server takes it whole) without
// cutting it to its first digits, so that it is refused rather than silently shortened.
inline constexpr int kPinFieldLength = 8;
inline constexpr int kAutoDeleteDigits = 3;

GeneralSettings readGeneralSettings(const platform::ProfileFile& settingsFile);

// The German message when the PIN cannot be stored (neither empty nor four digits), else
// an empty text.
std::string pinProblem(const std::string& pin);
// The German message when the length of voice-mail user numbers is not one digit from 1 to
// 5, else an empty text.
std::string numberLengthProblem(const std::string& length);

// Writes every key of the dialog; false as soon as one cannot be written.
[[nodiscard]] bool writeGeneralSettings(const platform::ProfileFile& settingsFile,
                                        const GeneralSettings& values);

}  // namespace config
