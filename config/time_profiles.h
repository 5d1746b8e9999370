// TimeProfiles: the overview "Zeitprofile - Übersicht" — the time profiles with their
// shortcut codes, and "Neu", "Löschen", "Bearbeiten" (also a double click), "Hilfe" and
// "Schließen". Creating and deleting act at once, without a question.
#pragma once

#include <QDialog>
#include <string>

#include "common/settings/installation_paths.h"

class QTreeWidget;

namespace config {

class TimeProfiles : public QDialog {
    Q_OBJECT

public:
    TimeProfiles(const settings::InstallationPaths& paths, QWidget* parent);

    // Runs the overview modally, below the screen's centre.
    void run();

    QTreeWidget* list() const { return list_; }

    // Lists a new profile after "Neues Zeitprofil einrichten:"; false when its shortcut code
    // is taken or it cannot be stored, which a box tells.
    bool createProfile(const std::string& name);
    void deleteSelected();
    // Opens the day editor for a listed profile.
    void edit(const std::string& name, const std::string& startingCallProfile);

private:
    void askNewProfile();
    void editSelected();
    std::string selectedName() const;
    void refresh(const std::string& selectName);

    settings::InstallationPaths paths_;
    QTreeWidget* list_;
};

}  // namespace config
