// GeneralSettingsDialog: "Allgemeine Einstellungen", the keys of telvanta.ini "Common" that
// hold for every time and caller (start announcement, identification, PIN, message order …).
#pragma once

#include "common/settings/installation_paths.h"
#include "config/configuration_dialog.h"
#include "config/general_settings.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace config {

class GeneralSettingsDialog : public ConfigurationDialog {
    Q_OBJECT

public:
    // Reads the keys from the installation's telvanta.ini.
    GeneralSettingsDialog(const settings::InstallationPaths& paths, QWidget* parent = nullptr);

    // The values the controls hold.
    GeneralSettings values() const;

public slots:
    // Checks the values and writes them; a value that cannot be stored keeps the dialog open
    // with its message and writes nothing.
    void accept() override;

private:
    void createControls();
    void showValues(const GeneralSettings& values);

    GeneralSettings read_;
    QRadioButton* startByNumber_;
    QRadioButton* startByTimeProfile_;
    QCheckBox* messagesPerNumber_;
    QCheckBox* wakeUp_;
    QCheckBox* automaticIdentification_;
    QCheckBox* identificationByNotification_;
    QCheckBox* controllerDtmf_;
    QLineEdit* numberLength_;
    QLineEdit* pin_;
    QRadioButton* newestFirst_;
    QRadioButton* oldestFirst_;
    QLineEdit* autoDeleteDays_;
};

}  // namespace config
