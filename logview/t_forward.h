// TForward: "Weiterleiten der Nachricht an:" — copies a message into the mailboxes of the
// chosen users and starts their notification.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QListWidget;

namespace logview {

class TForward : public QDialog {
    Q_OBJECT

public:
    // At most this many users get a copy at once.
    static constexpr int kMaximumTargets = 200;

    TForward(QWidget* parent, QString messagePath, std::string workingDirectory,
             std::string programDirectory, std::string helpDirectory);

    // The list: every voice-mail user of telbook.dat as "user number, five blanks, name",
    // sorted.
    QListWidget* users() const { return users_; }

    // Copies the message to the selected users and notifies them; the paths of the copies.
    std::vector<std::string> forwardToSelected();

    void accept() override;

private:
    void fillUsers();

    QString messagePath_;
    std::string workingDirectory_;
    std::string programDirectory_;
    std::string helpDirectory_;
    QListWidget* users_;
};

}  // namespace logview
