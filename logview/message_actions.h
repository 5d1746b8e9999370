// What the viewer's buttons do with one message file: play it, export it as WAV, rename
// it, delete it. Every window of the viewer that handles messages goes through here.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace logview {

// Asks for a file to save to; empty when the user cancelled.
struct SaveRequest {
    QString caption;
    QString directory;
    QString filters;         // ";;"-separated
    QString selectedFilter;  // one of the filters
};
using SaveFileChooser = std::function<QString(QWidget* parent, const SaveRequest& request)>;

// The file dialog of the desktop, or the chooser a test set.
QString chooseSaveFile(QWidget* parent, const SaveRequest& request);
void setSaveFileChooser(SaveFileChooser chooser);

enum class HeardMark { Keep, Clear };

// Converts the PCM file into the next temporary WAV file and plays it asynchronously;
// a message played with HeardMark::Clear counts as heard from now on. False when it could
// not be converted.
bool playPcmFile(const QString& path, HeardMark heard);

// "Export (Wave-Datei)": the message as a WAV file the user chooses. False when cancelled
// or failed (a failure is shown).
bool exportMessage(QWidget* parent, const QString& path, const QString& programDirectory);

// "Umbenennen": a new name the user chooses. The new path, or empty when cancelled or
// failed (a failure is shown).
QString renameMessage(QWidget* parent, const QString& path);

// "Löschen" after the question "Soll die Nachricht wirklich gelöscht werden?". True when
// the message is gone.
bool deleteMessageAfterAsking(QWidget* parent, const QString& path);

// Opens a fax document with the desktop's viewer; without one says so.
void showFaxDocument(QWidget* parent, const QString& path);

}  // namespace logview
