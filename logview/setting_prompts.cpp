// Workstation settings in the input dialog.
#include "logview/setting_prompts.h"

#include "common/desktop/message_box.h"
#include "common/desktop/t_rename.h"
#include "common/settings/settings_store.h"
#include "logview/help_topic.h"
#include "platform/profile_file.h"

namespace logview {
namespace {

struct SettingPrompt {
    const settings::Key& key;
    const char* caption;
    const char* prompt;
    int maximumLength;
    const char* helpTopic;
    const char* allowedCharacters;
};

// The prompts stand whole, as the user reads them, so that a search for a text finds it.
// clang-format off
constexpr const char* kVoiceMailIdPrompt = "Geben Sie bitte die Voice-Mail-Benutzernummern ein, deren Mail auf dieser Workstation angezeigt werden sollen.\n(Mehrere IDs getrennt durch ';'):";
constexpr const char* kShowMsnPrompt = "Geben Sie bitte die Rufnummern (MSN) ein, deren Rufe Sie auf dieser Workstation sehen wollen.\n(Mehrere Nummern getrennt durch ';'):";
// clang-format on

bool askSetting(QWidget* parent, const std::string& helpDirectory, const SettingPrompt& setting) {
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    const std::optional<QString> value = desktop::askText(
        parent, {QString::fromUtf8(setting.caption), QString::fromUtf8(setting.prompt),
                 QString::fromStdString(settings::readSetting(winIni, setting.key)),
                 setting.maximumLength, QString::fromLatin1(setting.allowedCharacters),
                 [parent, helpDirectory, topic = setting.helpTopic] {
                     openHelpTopic(parent, helpDirectory, topic);
                 }});
    if (!value) {
        return false;
    }
    if (!settings::writeSetting(winIni, setting.key, value->toStdString())) {
        desktop::showMessageBox(parent, "Die Einstellung konnte nicht gespeichert werden.",
                                "Fehler", desktop::MessageIcon::Error);
        return false;
    }
    return true;
}

}  // namespace

bool askVoiceMailIds(QWidget* parent, const std::string& helpDirectory) {
    return askSetting(
        parent, helpDirectory,
        {settings::winini::kVoiceMailId, "Usernummern", kVoiceMailIdPrompt, 59, "eigvm", "0-9;"});
}

bool askShowMsn(QWidget* parent, const std::string& helpDirectory) {
    return askSetting(
        parent, helpDirectory,
        {settings::winini::kShowMsn, "Gesprächsübernahme", kShowMsnPrompt, 99, "popmsn", ""});
}

}  // namespace logview
