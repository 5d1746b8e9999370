// InternalAnnouncementsDialog: "Konfiguration der Standardansagen", the voice server's fixed
// prompts (intern/tv*.pcm of the program directory), to listen to and to replace by another
// sound file.
#pragma once

#include <string>

#include "common/settings/installation_paths.h"
#include "config/configuration_dialog.h"
#include "config/sound_file_choice.h"
#include "platform/sound/sound_player.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace config {

class InternalAnnouncementsDialog : public ConfigurationDialog {
    Q_OBJECT

public:
    InternalAnnouncementsDialog(const settings::InstallationPaths& paths,
                                QWidget* parent = nullptr);

    // The choice behind "Ansage neu belegen" (tests answer its questions).
    SoundFileChoice& soundFileChoice() { return choice_; }

    // "Ansage anhören": plays the selected announcement.
    void playSelected();
    // "Ansage neu belegen": chooses a sound file, plays it and, when the owner agrees, copies
    // it over the selected announcement.
    void reassignSelected();

    // The file and the outcome of the last playing.
    const std::string& lastPlayedFile() const { return lastPlayedFile_; }
    platform::PlayResult lastPlayResult() const { return lastPlayResult_; }

private:
    void createControls();
    void listAnnouncements();
    std::string selectedFile() const;
    void play(const std::string& pcmPath);

    SoundFileChoice choice_;
    QListWidget* list_;
    QPushButton* reassign_;
    QPushButton* listen_;
    std::string lastPlayedFile_;
    platform::PlayResult lastPlayResult_ = platform::PlayResult::FileMissing;
};

}  // namespace config
