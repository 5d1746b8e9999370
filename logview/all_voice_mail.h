// AllVoiceMail: "Voicemails:" — every user's voice mails in the mail folder with their
// recipient, time, file name, length and sender, and the total size. Answering-machine
// recordings ("rec…") and name recordings ("id…") are not voice mails and are left out.
// The list refills every 5 seconds when the main window has read new call-log lines.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

class QLabel;
class QTreeWidget;

namespace logview {

class AllVoiceMail : public QDialog {
    Q_OBJECT

public:
    static constexpr int kRefillInterval = 5000;  // in milliseconds

    AllVoiceMail(QWidget* parent, std::string workingDirectory, std::string helpDirectory,
                 std::function<int()> newLines);

    QTreeWidget* messages() const { return messages_; }
    QLabel* total() const { return total_; }

    void fill();

private:
    std::string workingDirectory_;
    std::string helpDirectory_;
    std::function<int()> newLines_;
    int filledAt_ = 0;
    QTreeWidget* messages_;
    QLabel* total_;
    QTimer refill_;
};

}  // namespace logview
