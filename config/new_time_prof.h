// NewTimeProf: the dialog "Neues Zeitprofil einrichten:" — the new time profile's name and
// the call profile its days start with. "OK" closes only when a call profile is chosen.
#pragma once

#include <QDialog>
#include <string>

#include "platform/profile_file.h"

class QLineEdit;
class QListWidget;

namespace config {

class NewTimeProf : public QDialog {
    Q_OBJECT

public:
    NewTimeProf(QWidget* parent, const platform::ProfileFile& settingsFile);

    QLineEdit* nameField() const { return name_; }
    QListWidget* callProfiles() const { return callProfiles_; }
    std::string name() const;
    std::string startingCallProfile() const;

    void accept() override;

private:
    QLineEdit* name_;
    QListWidget* callProfiles_;
};

}  // namespace config
