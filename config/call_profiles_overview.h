// CallProfilesOverview: "Anrufprofile - Übersicht", the sorted list of the call profiles with
// "Neu", "Löschen", "Bearbeiten" (also a double click), "Hilfe" and "Schließen". Each profile
// is edited in its call profile sheet; the list is read again after every sheet.
#pragma once

#include <string>

#include "config/configuration_dialog.h"

class QListWidget;

namespace config {

class CallProfilesOverview : public ConfigurationDialog {
    Q_OBJECT

public:
    explicit CallProfilesOverview(const settings::InstallationPaths& paths,
                                  QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }

    void createProfile();
    void deleteSelected();
    void editSelected();

private:
    void reload(const std::string& selected);
    // The selected name, or nothing when none is selected.
    std::string selectedName() const;
    void edit(const std::string& name);

    QListWidget* list_;
};

}  // namespace config
