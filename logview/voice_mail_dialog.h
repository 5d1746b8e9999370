// VoiceMail: "Empfangene Voice-Mail:" — the messages in one user's mailbox, to play,
// forward and delete.
//
// Each entry: recording time (14 characters), five blanks, the file name in lower case,
// a tab and the sender; unheard messages are marked "neu" after the sender. The list
// refills every 2 seconds when the main window has read new call-log lines.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

class QListWidget;
class QPushButton;

namespace logview {

class VoiceMailDialog : public QDialog {
    Q_OBJECT

public:
    // `newLines` counts the main window's reads that found new lines.
    VoiceMailDialog(QWidget* parent, std::string userNumber, std::string workingDirectory,
                    std::string programDirectory, std::string helpDirectory,
                    std::function<int()> newLines);

    QListWidget* messages() const { return messages_; }

    // Fills the list from the mailbox.
    void fill();
    // "Anhören" (also selecting or double-clicking an entry): plays the selected message.
    void listen();
    // "Löschen": deletes the selected message without asking.
    void deleteSelected();
    // "Weiterleiten": the forward dialog for the selected message, then a refill.
    void forwardSelected();

private:
    QString selectedPath() const;

    std::string userNumber_;
    std::string workingDirectory_;
    std::string programDirectory_;
    std::string helpDirectory_;
    std::function<int()> newLines_;
    int filledAt_ = 0;
    QListWidget* messages_;
    QTimer refill_;
};

}  // namespace logview
