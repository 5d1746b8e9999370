// SmsSettingsDialog: "SMS-Konfiguration", the settings of the SMS sending module (sms.ini
// and two keys of win.ini) and, read only, the GSM networks of smsc.ini.
#pragma once

#include <QStringList>

#include "common/settings/installation_paths.h"
#include "config/configuration_dialog.h"
#include "config/sms_settings.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;

namespace config {

class SmsSettingsDialog : public ConfigurationDialog {
    Q_OBJECT

public:
    // Reads sms.ini and smsc.ini of the program directory and win.ini.
    SmsSettingsDialog(const settings::InstallationPaths& paths, QWidget* parent = nullptr);

    SmsSettings values() const;
    // The listed networks, each as its columns separated by tabs.
    QStringList networkRows() const;

public slots:
    void accept() override;

private:
    void createControls();
    void showValues(const SmsSettings& values);
    void listNetworks(const std::vector<SmsNetwork>& networks);
    std::string smsFile() const;

    QLineEdit* outsideLine_;
    QLineEdit* ownNumber_;
    QLineEdit* header_;
    QLineEdit* footer_;
    QTreeWidget* networks_;
    QCheckBox* startSender_;
};

}  // namespace config
