// ConfigurationDialog: what every settings dialog of tv_conf shares.
//
// Its place on the screen (centred, or 30 pixels lower), the "Hilfe" button and F1 opening
// the dialog's help topic, the row of buttons, and the German messages for a settings file
// that cannot be read (the dialog then shows the defaults) or written (the dialog stays
// open). The dialogs read their keys when opened and write them on "OK"; "Abbruch" writes
// nothing.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "common/settings/installation_paths.h"
#include "config/dialog_placement.h"

class QDialogButtonBox;
class QPushButton;

namespace config {

class ConfigurationDialog : public QDialog {
    Q_OBJECT

public:
    const std::string& helpTopic() const { return helpTopic_; }

    // Runs the dialog modally; true when it was confirmed.
    bool run() { return exec() == QDialog::Accepted; }

    // Opens the help file at the dialog's topic.
    void showHelp();

protected:
    ConfigurationDialog(settings::InstallationPaths paths, const QString& title,
                        std::string helpTopic, DialogPlacement placement, QWidget* parent);

    const settings::InstallationPaths& paths() const { return paths_; }

    // "OK", "Abbruch" and "Hilfe", wired to accept(), reject() and the help.
    QDialogButtonBox* createConfirmButtons();
    // A "Hilfe" button for a dialog with buttons of its own.
    QPushButton* createHelpButton();

    // Shows "Fehler" with the text.
    void showError(const std::string& text);
    // Tells that the files could not be written; the dialog stays open.
    void reportNotWritten(const std::vector<std::string>& files);
    // Tells about each file that exists but cannot be read, whose keys show their defaults.
    void reportUnreadable(const std::vector<std::string>& files);

    void showEvent(QShowEvent* event) override;

private:
    settings::InstallationPaths paths_;
    std::string helpTopic_;
    DialogPlacement placement_;
};

}  // namespace config
