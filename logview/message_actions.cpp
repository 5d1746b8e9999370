// Playing, exporting, renaming and deleting a message.
#include "logview/message_actions.h"

#include <QFileDialog>

#include "common/desktop/message_box.h"
#include "common/messages/message_files.h"
#include "logview/question_box.h"
#include "names/file_start.h"
#include "pcmconv/tvpcm32.h"
#include "platform/program_start.h"
#include "platform/sound/sound_player.h"

namespace logview {
namespace {

SaveFileChooser& chooser() {
    static SaveFileChooser instance;
    return instance;
}

std::string bytesOf(const QString& text) {
    return text.toStdString();
}

}  // namespace

QString chooseSaveFile(QWidget* parent, const SaveRequest& request) {
    if (chooser()) {
        return chooser()(parent, request);
    }
    QString selected = request.selectedFilter;
    return QFileDialog::getSaveFileName(parent, request.caption, request.directory, request.filters,
                                        &selected);
}

void setSaveFileChooser(SaveFileChooser newChooser) {
    chooser() = std::move(newChooser);
}

bool playPcmFile(const QString& path, HeardMark heard) {
    const std::string wave = nextwave();
    if (Pcm2Wav(wave.c_str(), bytesOf(path).c_str()) != 1) {
        return false;
    }
    if (heard == HeardMark::Clear) {
        [[maybe_unused]] const bool marked = messages::markMessageHeard(bytesOf(path));
    }
    // A missing sound device is no reason to stop: the next play tries again.
    [[maybe_unused]] const platform::PlayResult result =
        platform::playSoundAsync(aktwave(), platform::MissingSound::Silence);
    return true;
}

bool exportMessage(QWidget* parent, const QString& path, const QString& programDirectory) {
    const QString waveFilter = QStringLiteral("Wave-Dateien (*.wav)");
    const QString target =
        chooseSaveFile(parent, {QStringLiteral("Nachricht speichern:"), programDirectory,
                                QStringLiteral("Alle Dateien (*.*);;") + waveFilter, waveFilter});
    if (target.isEmpty()) {
        return false;
    }
    return Pcm2Wav(bytesOf(target).c_str(), bytesOf(path).c_str()) == 1;
}

QString renameMessage(QWidget* parent, const QString& path) {
    const QString target =
        chooseSaveFile(parent, {QStringLiteral("Nachricht umbenennen:"), path,
                                QStringLiteral("PCM-Dateien (*.pcm)"), QString()});
    if (target.isEmpty()) {
        return {};
    }
    if (!messages::renameMessageFile(bytesOf(path), bytesOf(target))) {
        desktop::showMessageBox(
            parent, "Die Nachricht konnte nicht in " + bytesOf(target) + " umbenannt werden.",
            "Fehler", desktop::MessageIcon::Error);
        return {};
    }
    return target;
}

bool deleteMessageAfterAsking(QWidget* parent, const QString& path) {
    if (!askQuestion(parent, QStringLiteral("Soll die Nachricht wirklich gelöscht werden?"),
                     QStringLiteral("Frage"), QuestionIcon::Question)) {
        return false;
    }
    if (!messages::deleteMessageFile(bytesOf(path))) {
        desktop::showMessageBox(parent, "Die Nachricht konnte nicht gelöscht werden.", "Fehler",
                                desktop::MessageIcon::Error);
        return false;
    }
    return true;
}

void showFaxDocument(QWidget* parent, const QString& path) {
    const std::string viewer = names::findExecutable("xdg-open");
    if (viewer.empty() ||
        platform::startExecutable(viewer, {bytesOf(path)}) != platform::StartResult::Started) {
        desktop::showMessageBox(parent, "Keine Applikation zur Anzeige von TIF-Dateien gefunden",
                                "Fehler", desktop::MessageIcon::Error);
    }
}

}  // namespace logview
