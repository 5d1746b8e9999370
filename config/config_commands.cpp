// The menu and tool bar tables.
#include "config_commands.h"

#include <string>

namespace config {
namespace {

using enum ConfigCommand;

constexpr MenuItem kFileItems[] = {
    {Exit, "&Beenden\tAlt-F4", "Beendet das Programm"},
};

constexpr MenuItem kOpenItems[] = {
    {VoiceServer, "&Voice-Server", "Start des Voice-Servers (Aktivierung des Systems)"},
    {Logs, "&Protokoll", "Protokolle und Zugriff auf Nachrichten"},
    {Calls, "&Anrufe", "Übersicht über alle Anrufe"},
};

constexpr MenuItem kConfigurationItems[] = {
    {GeneralSettings, "Allgemeine &Einstell&ungen...",
     "Einstellungen, die nicht zeit- und anruferabhängig sind"},
    {UserAdministration, "&Benutzerverwaltung...",
     "Konfiguration der Benutzerverwaltung und des Telefonbuchs", true},
    {TimeProfiles, "&Zeitprofile...",
     "Wie soll sich das System zu verschiedenen Zeiten verhalten? (Tagesabhängig, zeitabhängig)"},
    {CallProfiles, "&Anrufprofile...",
     "Wie verhält sich das System zu einem bestimmten Zeitpunkt?"},
    {Lcr, "&LCR-Konfiguration...", "Least-Cost-Routing-Einstellungen", true},
    {InformationMenus, "Informations-&Menüs...", "Konfiguration des Informationsmenüs"},
    {TransferOptions, "&Vermittlungs-Optionen...", "Wahl der Vermittlungstechnik"},
    {Notifications, "Be&nachrichtigungen...",
     "Optionen für Anwahl bei Benachrichtigung und Verbindungen", true},
    {Sms, "&SMS...", "Konfiguration des SMS-Versands", true},
    {InternalAnnouncements, "&Interne Ansagen...", "Umbelegung der internen Ansagen"},
    {HolidayList, "F&eiertags-Liste...", "Ergänzung der Feiertagsliste"},
};

constexpr MenuItem kHelpItems[] = {
    {HelpContents, "&Inhalt", ""},
    {About, "I&nfo...", "Versionsinformationen"},
};

constexpr Menu kMenus[] = {
    {"&Datei", kFileItems},
    {"&Öffnen", kOpenItems},
    {"&Konfiguration", kConfigurationItems},
    {"&Hilfe", kHelpItems},
};

constexpr std::optional<ConfigCommand> kSeparator{};

constexpr std::optional<ConfigCommand> kToolBar[] = {
    kSeparator, kSeparator,       GeneralSettings, kSeparator, UserAdministration,
    kSeparator, TimeProfiles,     CallProfiles,    kSeparator, Lcr,
    kSeparator, InformationMenus, Notifications,   kSeparator, HelpContents,
};

}  // namespace

std::span<const Menu> mainMenu() {
    return kMenus;
}

std::span<const std::optional<ConfigCommand>> toolBarLayout() {
    return kToolBar;
}

const MenuItem& menuItem(ConfigCommand command) {
    for (const Menu& menu : kMenus) {
        for (const MenuItem& item : menu.items) {
            if (item.command == command) {
                return item;
            }
        }
    }
    // Every command has its item; the tables above are complete.
    return kFileItems[0];
}

std::string plainText(std::string_view itemText) {
    std::string text(itemText.substr(0, itemText.find('\t')));
    std::erase(text, '&');
    while (text.ends_with('.')) {
        text.pop_back();
    }
    return text;
}

std::optional<SettingsDialog> launchedDialog(ConfigCommand command) {
    switch (command) {
        case GeneralSettings:
            return SettingsDialog::GeneralSettings;
        case TimeProfiles:
            return SettingsDialog::TimeProfiles;
        case CallProfiles:
            return SettingsDialog::CallProfiles;
        case Lcr:
            return SettingsDialog::Lcr;
        case InformationMenus:
            return SettingsDialog::InformationMenus;
        case TransferOptions:
            return SettingsDialog::TransferOptions;
        case Notifications:
            return SettingsDialog::Notifications;
        case Sms:
            return SettingsDialog::Sms;
        case InternalAnnouncements:
            return SettingsDialog::InternalAnnouncements;
        case Exit:
        case VoiceServer:
        case Logs:
        case Calls:
        case UserAdministration:
        case HolidayList:
        case HelpContents:
        case About:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace config
