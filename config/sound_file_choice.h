// SoundFileChoice: the one way the configuration program lets the owner choose a sound file
// for an announcement.
//
// Flow: file dialog (PCM or WAV files, starting in the directory used last, at first win.ini
// "PCMPath") → the directory is remembered and stored in "PCMPath" →
//   a PCM file: taken as it is; where the file must lie in the program directory and no
//     file of its name is there, it is copied there under a name the owner gives;
//   a WAV file: played, then imported under a name of at most 8 characters as a PCM file of
//     the program directory through the conversion library's import (with its progress).
// An existing file of the program directory is replaced only after the owner agreed
// (always for a WAV import, whatever the location asked for).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "common/settings/installation_paths.h"
#include "config/input.h"
#include "platform/sound/sound_player.h"

class QWidget;

namespace config {

enum class SoundFileLocation {
    Anywhere,          // the file may lie in any directory
    ProgramDirectory,  // the result lies in the program directory
};

class SoundFileChoice {
public:
    // The chosen file, or an empty text when the owner cancelled.
    using FileQuestion =
        std::function<QString(QWidget* owner, const QString& title, const QString& directory,
                              const QStringList& filters)>;
    // The entered name, or nothing when the owner cancelled (the single-line input).
    using NameQuestion =
        std::function<std::optional<QString>(QWidget* owner, const InputRequest& request)>;

    static constexpr int kWavNameLength = 8;
    static constexpr int kCopyNameLength = 49;

    SoundFileChoice(settings::InstallationPaths paths, QWidget* owner);

    // The path of the chosen (or copied, or imported) file; nothing when the owner cancelled
    // or an error was shown.
    std::optional<std::string> choose(SoundFileLocation location);

    // Replace the file dialog and the name input (tests answer them).
    void setFileQuestion(FileQuestion question) { fileQuestion_ = std::move(question); }
    void setNameQuestion(NameQuestion question) { nameQuestion_ = std::move(question); }

    // How playing the last WAV file went.
    platform::PlayResult lastPlayResult() const { return lastPlayResult_; }

    // The program starts again: the next file dialog starts in win.ini "PCMPath".
    static void forgetLastDirectory();

private:
    std::string startDirectory() const;
    void rememberDirectory(const std::string& chosenFile);
    std::optional<std::string> takePcmFile(const std::string& path, SoundFileLocation location);
    std::optional<std::string> importWavFile(const std::string& path);
    // The program directory's file for a name the owner enters; nothing when cancelled or
    // the name is no file name.
    std::optional<std::string> askTarget(const QString& prompt, const std::string& chosenFile,
                                         int maximumLength);
    // True when the target does not exist yet or may be replaced.
    bool mayReplace(const std::string& target);
    void showError(const std::string& text);

    settings::InstallationPaths paths_;
    QWidget* owner_;
    FileQuestion fileQuestion_;
    NameQuestion nameQuestion_;
    platform::PlayResult lastPlayResult_ = platform::PlayResult::FileMissing;
};

}  // namespace config
