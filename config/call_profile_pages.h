// The four pages of the call profile sheet: "Allgemeines", "Startansage", "Protokolle" and
// "Zeitverhalten". Each page reads its keys of the profile's section the first time it is
// shown and writes them when the sheet applies; a page never shown writes nothing.
#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "common/settings/installation_paths.h"
#include "config/call_profile.h"
#include "config/sound_file_choice.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace config {

enum class PageResult { Stored, Refused, NotWritten };

class CallProfilePage : public QWidget {
    Q_OBJECT

public:
    bool isLoaded() const { return loaded_; }
    // Reads the page's keys unless it has read them already.
    void loadOnce();
    // Checks and writes the page's values; a refused page has told the owner why.
    virtual PageResult apply() = 0;

signals:
    void changed();

protected:
    CallProfilePage(settings::InstallationPaths paths, std::string profile, QWidget* parent);

    virtual void load() = 0;
    // Any edit of the control marks the sheet as changed.
    void watch(QCheckBox* box);
    void watch(QRadioButton* button);
    void watch(QLineEdit* field);

    const settings::InstallationPaths& paths() const { return paths_; }
    const std::string& profile() const { return profile_; }
    static PageResult stored(bool written) {
        return written ? PageResult::Stored : PageResult::NotWritten;
    }

private:
    settings::InstallationPaths paths_;
    std::string profile_;
    bool loaded_ = false;
};

class GeneralPage : public CallProfilePage {
    Q_OBJECT

public:
    GeneralPage(const settings::InstallationPaths& paths, const std::string& profile,
                QWidget* parent);
    PageResult apply() override;

private:
    void load() override;
    void enableByDtmf();

    CallProfileGeneral read_;
    QCheckBox* answer_;
    QCheckBox* userList_;
    QCheckBox* prepaid_;
    QCheckBox* noDtmf_;
    QCheckBox* voiceMail_;
    QComboBox* menu_;
    QCheckBox* menuOnly_;
};

class AnnouncementPage : public CallProfilePage {
    Q_OBJECT

public:
    AnnouncementPage(const settings::InstallationPaths& paths, const std::string& profile,
                     QWidget* parent);
    PageResult apply() override;

    // The sound-file choice "Durchsuchen" runs (tests answer its questions).
    SoundFileChoice& soundFileChoice() { return choice_; }
    // "Durchsuchen": choose a file of the program directory, show and play it.
    void browse();

private:
    void load() override;
    void play() const;

    std::array<QRadioButton*, 4> after_{};  // by AfterAnnouncement
    QLineEdit* connectNumber_;
    QLineEdit* playFile_;
    SoundFileChoice choice_;
};

class LogPage : public CallProfilePage {
    Q_OBJECT

public:
    LogPage(const settings::InstallationPaths& paths, const std::string& profile, QWidget* parent);
    PageResult apply() override;

private:
    void load() override;

    std::array<QRadioButton*, 3> callerLog_{};  // by CallerLog
    QCheckBox* callerActions_;
};

class TimesPage : public CallProfilePage {
    Q_OBJECT

public:
    TimesPage(const settings::InstallationPaths& paths, const std::string& profile,
              QWidget* parent);
    PageResult apply() override;

private:
    void load() override;

    QLineEdit* ringWithMessages_;
    QLineEdit* ringWithoutMessages_;
    QLineEdit* recordLimit_;
    QLineEdit* shortestRecording_;
    QLineEdit* callLimit_;
};

}  // namespace config
