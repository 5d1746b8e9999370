// Choosing, copying and importing announcement files.
#include "config/sound_file_choice.h"

#include <QFileDialog>
#include <cstdio>

#include "common/desktop/message_box.h"
#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "config/pcm_preview.h"
#include "names/file_helpers.h"
#include "pcmconv/tvpcm32.h"
#include "platform/case_fold.h"
#include "platform/case_insensitive_path.h"
#include "platform/directories.h"

namespace config {
namespace {

constexpr std::string_view kHelpTopic = "anrufprofile";

// The texts stand whole, as the user reads them, so that a search for a text finds it.
// clang-format off
constexpr const char* kCopyPrompt = "Diese Datei befindet sich nicht im Hauptverzeichnis von Telvanta. Wenn Sie kopiert werden soll, was erforderlich ist, geben Sie bitte hier den neuen Namen (ohne Endung) ein:";
constexpr const char* kImportPrompt = "Diese WAVE-Datei wird nun in eine PCM-Datei kopiert, geben Sie bitte einen Namen an (ohne Endung):";
constexpr const char* kReplaceQuestion = "Eine PCM-Datei mit diesem Namen existiert bereits, soll diese überschrieben werden?";
// clang-format on

// The directory of the last chosen file since the program started.
std::optional<std::string>& lastDirectory() {
    static std::optional<std::string> directory;
    return directory;
}

QString chooseWithFileDialog(QWidget* owner, const QString& title, const QString& directory,
                             const QStringList& filters) {
    QFileDialog dialog(owner, title, directory);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().constFirst()
               : QString();
}

bool isPcmName(const std::string& path) {
    return platform::foldCase(names::fileName(path)).find(".pcm") != std::string::npos;
}

// A name the owner typed names a file of the program directory only when it holds no
// directory part.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QStringLiteral(".") &&
           name != QStringLiteral("..");
}

}  // namespace

SoundFileChoice::SoundFileChoice(settings::InstallationPaths paths, QWidget* owner)
    : paths_(std::move(paths)),
      owner_(owner),
      fileQuestion_(chooseWithFileDialog),
      nameQuestion_(askInput) {}

void SoundFileChoice::forgetLastDirectory() {
    lastDirectory().reset();
}

std::string SoundFileChoice::startDirectory() const {
    if (lastDirectory()) {
        return *lastDirectory();
    }
    return platform::ProfileFile::winIni().readString(settings::winini::kPcmPath.section,
                                                      settings::winini::kPcmPath.name,
                                                      paths_.programDirectory);
}

void SoundFileChoice::rememberDirectory(const std::string& chosenFile) {
    lastDirectory() = platform::directoryOf(chosenFile);
    // Where the owner keeps sound files is a convenience; a win.ini that cannot be written
    // does not stop the choice.
    (void)settings::writeSetting(platform::ProfileFile::winIni(), settings::winini::kPcmPath,
                                 *lastDirectory());
}

std::optional<std::string> SoundFileChoice::choose(SoundFileLocation location) {
    const QString chosen =
        fileQuestion_(owner_, QStringLiteral("Sprachdatei wählen (PCM oder WAV-Format)"),
                      QString::fromStdString(startDirectory()),
                      {QStringLiteral("PCM-Dateien(*.pcm)"), QStringLiteral("WAV-Dateien(*.wav)")});
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const std::string path = chosen.toStdString();
    rememberDirectory(path);
    return isPcmName(path) ? takePcmFile(path, location) : importWavFile(path);
}

std::optional<std::string> SoundFileChoice::takePcmFile(const std::string& path,
                                                        SoundFileLocation location) {
    if (location == SoundFileLocation::Anywhere) {
        return path;
    }
    // A file of that name in the program directory is the one the announcement plays.
    if (std::optional<std::string> present =
            platform::resolveExistingPath(paths_.programDirectory + names::fileName(path))) {
        return present;
    }
    if (!platform::resolveExistingPath(path)) {
        showError("Die angegebene PCM-Datei wurde nicht gefunden!");
        return std::nullopt;
    }
    const std::optional<std::string> target =
        askTarget(QString::fromUtf8(kCopyPrompt), path, kCopyNameLength);
    if (!target || !mayReplace(*target)) {
        return std::nullopt;
    }
    if (!names::copyFile(*target, path, names::CopyMode::Overwrite)) {
        showError("Die Datei " + path + " konnte nicht nach " + *target + " kopiert werden.");
        return std::nullopt;
    }
    return target;
}

std::optional<std::string> SoundFileChoice::importWavFile(const std::string& path) {
    lastPlayResult_ = playWavFile(path);
    const std::optional<std::string> target =
        askTarget(QString::fromUtf8(kImportPrompt), path, kWavNameLength);
    if (!target || !mayReplace(*target)) {
        return std::nullopt;
    }
    // The import writes a file of its own first, so that a WAV file it refuses leaves an
    // existing announcement of that name as it was.
    const std::optional<std::string> converted =
        names::findNewName(paths_.programDirectory, "~import", "pcm");
    if (!converted) {
        showError("Im Verzeichnis " + paths_.programDirectory +
                  " kann keine Datei angelegt werden.");
        return std::nullopt;
    }
    OWL_ConvertWav(converted->c_str(), path.c_str(), owner_);
    if (!platform::resolveExistingPath(*converted)) {
        return std::nullopt;  // the import has shown why
    }
    const std::string destination = platform::pathForCreation(*target);
    if (std::rename(converted->c_str(), destination.c_str()) != 0) {
        std::remove(converted->c_str());
        showError("Die Datei " + destination + " konnte nicht geschrieben werden.");
        return std::nullopt;
    }
    return destination;
}

std::optional<std::string> SoundFileChoice::askTarget(const QString& prompt,
                                                      const std::string& chosenFile,
                                                      int maximumLength) {
    const std::optional<QString> name = nameQuestion_(
        owner_, InputRequest{prompt, QString::fromStdString(names::fileNameBody(chosenFile)),
                             maximumLength, InputCharacters::Any, std::string(kHelpTopic)});
    if (!name) {
        return std::nullopt;
    }
    if (!isPlainFileName(*name) || name->size() > maximumLength) {
        showError("\"" + name->toStdString() + "\" ist kein gültiger Dateiname.");
        return std::nullopt;
    }
    return paths_.programDirectory + name->toStdString() + ".pcm";
}

bool SoundFileChoice::mayReplace(const std::string& target) {
    return !platform::resolveExistingPath(target) ||
           desktop::askQuestion(owner_, kReplaceQuestion, "Warnung", desktop::MessageIcon::Warning,
                                desktop::QuestionButtons::OkCancel);
}

void SoundFileChoice::showError(const std::string& text) {
    desktop::showMessageBox(owner_, text, "Fehler", desktop::MessageIcon::Error);
}

}  // namespace config
