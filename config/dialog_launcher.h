// DialogLauncher: the one place through which the main window opens the settings dialogs
// and editors that live in files of their own. A menu item of such a dialog is enabled
// only while the launcher can open it.
#pragma once

class QWidget;

namespace config {

enum class SettingsDialog {
    GeneralSettings,        // "Allgemeine Einstellungen"
    TimeProfiles,           // "Zeitprofile - Übersicht"
    CallProfiles,           // "Anrufprofile - Übersicht"
    Lcr,                    // "LCR-Zeittafel"
    InformationMenus,       // "Infomenü - Übersicht"
    TransferOptions,        // "Vermittlungs-Optionen"
    Notifications,          // "Benachrichtigungen"
    Sms,                    // "SMS-Konfiguration"
    InternalAnnouncements,  // "Konfiguration der Standardansagen"
};

class DialogLauncher {
public:
    virtual ~DialogLauncher() = default;

    virtual bool canOpen(SettingsDialog dialog) const = 0;
    // Runs the dialog modally over `parent`.
    virtual void open(SettingsDialog dialog, QWidget* parent) = 0;
};

}  // namespace config
