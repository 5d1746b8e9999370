// Reading, checking and writing the notification settings.
#include "config/notification_settings.h"

#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "config/setting_text.h"
#include "names/number_filter.h"
#include "names/sms_services.h"

namespace config {
namespace {

namespace common = settings::common;

NotificationKind kindOf(const std::string& value) {
    if (value.starts_with('N')) {
        return NotificationKind::None;
    }
    return value.starts_with('S') ? NotificationKind::Sms : NotificationKind::Voice;
}

const char* kindText(NotificationKind kind) {
    switch (kind) {
        case NotificationKind::None:
            return "No";
        case NotificationKind::Sms:
            return "SMS";
        case NotificationKind::Voice:
            return "Voice";
    }
    return "No";
}

}  // namespace

NotificationSettings readNotificationSettings(const platform::ProfileFile& file) {
    using settings::readSetting;
    NotificationSettings values;
    values.kind = kindOf(readSetting(file, common::kMessage));
    values.number = readSetting(file, common::kMessageNumber);
    values.ownNumber = readSetting(file, settings::capi::kOwnNumber);
    values.suppressOwnNumber = settings::readFlagSetting(file, common::kClir);
    values.waitSeconds = readSetting(file, common::kVoiceCallWait);
    values.attempts = readSetting(file, common::kVoiceCallTries);
    values.pauseMinutes = readConfigSetting(file, common::kVoiceCallPause);
    return values;
}

std::string checkNotificationSettings(const NotificationSettings& values) {
    switch (values.kind) {
        case NotificationKind::None:
            return {};
        case NotificationKind::Sms:
            return names::smsService(values.number)
                       ? std::string()
                       : "Die eingetragene SMS-Benachrichtigungsnummer ist nicht korrekt.";
        case NotificationKind::Voice:
            return names::isValidNumber(values.number)
                       ? std::string()
                       : "Die eingetragene Sprach-Benachrichtigungsnummer ist nicht korrekt.";
    }
    return {};
}

bool writeNotificationSettings(const platform::ProfileFile& file,
                               const NotificationSettings& values) {
    using settings::writeSetting;
    const bool written = writeSetting(file, common::kClir, flagText(values.suppressOwnNumber)) &&
                         writeSetting(file, common::kVoiceCallWait, values.waitSeconds) &&
                         writeSetting(file, common::kVoiceCallTries, values.attempts) &&
                         writeSetting(file, common::kVoiceCallPause, values.pauseMinutes) &&
                         writeSetting(file, common::kMessage, kindText(values.kind));
    if (!written) {
        return false;
    }
    if (values.kind != NotificationKind::None &&
        !writeSetting(file, common::kMessageNumber, values.number)) {
        return false;
    }
    return writeSetting(file, settings::capi::kOwnNumber, values.ownNumber);
}

}  // namespace config
