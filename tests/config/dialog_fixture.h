// A private installation for the settings dialogs' tests: program directory, telvanta.ini,
// win.ini (TELVANTA_WININI), the names library pointed at it, and message boxes, questions
// and error tones caught instead of shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "common/desktop/message_box.h"
#include "common/settings/installation_paths.h"
#include "names/names_context.h"
#include "platform/profile_file.h"
#include "tests/support/temporary_directory.h"

namespace testing_support {

class DialogFixture {
public:
    DialogFixture() {
        paths_.programDirectory = directory_.path();
        paths_.workingDirectory = directory_.path();
        paths_.helpDirectory = directory_.path();
        paths_.settingsFile = directory_.file("telvanta.ini");
        qputenv("TELVANTA_WININI", QByteArray::fromStdString(directory_.file("win.ini")));
        qputenv("TELVANTA_PROGDIR", QByteArray::fromStdString(directory_.path()));
        names::initializeNames(paths_.programDirectory, paths_.workingDirectory,
                               paths_.helpDirectory, paths_.settingsFile);
        desktop::setMessageBoxSink([this](const std::string& text, const std::string& title) {
            messages_.emplace_back(text, title);
        });
        desktop::setQuestionSink([this](const std::string& text, const std::string& title) {
            questions_.emplace_back(text, title);
            return answer_;
        });
        desktop::setErrorToneSink([this] { ++errorTones_; });
    }
    DialogFixture(const DialogFixture&) = delete;
    DialogFixture& operator=(const DialogFixture&) = delete;
    ~DialogFixture() {
        desktop::setMessageBoxSink({});
        desktop::setQuestionSink({});
        desktop::setErrorToneSink({});
    }

    const settings::InstallationPaths& paths() const { return paths_; }
    const TemporaryDirectory& directory() const { return directory_; }

    void write(const std::string& name, const std::string& text) const {
        directory_.write(name, text);
    }
    std::string read(const std::string& name) const { return directory_.read(name); }

    // A key as every program reads it, or "<missing>".
    std::string key(const std::string& file, const std::string& section,
                    const std::string& name) const {
        return platform::ProfileFile(directory_.file(file))
            .lookup(section, name)
            .value_or("<missing>");
    }

    // The message boxes shown so far: text and title.
    const std::vector<std::pair<std::string, std::string>>& messages() const { return messages_; }
    // The questions asked so far: text and title.
    const std::vector<std::pair<std::string, std::string>>& questions() const { return questions_; }
    // The error tones sounded so far.
    int errorTones() const { return errorTones_; }
    // How the next questions are answered ("Ja"/"OK" or "Nein"/"Abbrechen").
    void setAnswer(bool answer) { answer_ = answer; }

private:
    TemporaryDirectory directory_;
    settings::InstallationPaths paths_;
    std::vector<std::pair<std::string, std::string>> messages_;
    std::vector<std::pair<std::string, std::string>> questions_;
    bool answer_ = true;
    int errorTones_ = 0;
};

// The message boxes a check of entered values expects: none for an empty text, else that one
// error box.
inline std::vector<std::pair<std::string, std::string>> expectedErrorBox(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    return {{text.toStdString(), "Fehler"}};
}

}  // namespace testing_support
