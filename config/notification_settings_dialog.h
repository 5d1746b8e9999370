// NotificationSettingsDialog: "Benachrichtigungen", how new messages are notified (none, SMS
// or a call), the own number and how notification calls are placed.
#pragma once

#include "common/settings/installation_paths.h"
#include "config/configuration_dialog.h"
#include "config/notification_settings.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace config {

class NotificationSettingsDialog : public ConfigurationDialog {
    Q_OBJECT

public:
    // Reads the keys from the installation's telvanta.ini.
    NotificationSettingsDialog(const settings::InstallationPaths& paths, QWidget* parent = nullptr);

    // The values the controls hold.
    NotificationSettings values() const;

public slots:
    // Checks the notification number against the chosen kind and writes the keys; a number
    // that does not fit keeps the dialog open with its message and writes nothing.
    void accept() override;

private:
    void createControls();
    void showValues(const NotificationSettings& values);
    // The number is needed only while a notification kind is chosen.
    void updateNumberField();

    QRadioButton* none_;
    QRadioButton* sms_;
    QRadioButton* voice_;
    QLineEdit* number_;
    QLineEdit* ownNumber_;
    QCheckBox* suppressOwnNumber_;
    QLineEdit* wait_;
    QLineEdit* attempts_;
    QLineEdit* pause_;
};

}  // namespace config
