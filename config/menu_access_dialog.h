// MenuAccessDialog: "Art der Zugangskontrolle", how a caller gets into an information menu
// node: free, after his voice-mail login, or after typing a number of up to 9 digits.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QLineEdit;
class QRadioButton;

namespace config {

class MenuAccessDialog : public QDialog {
    Q_OBJECT

public:
    // `lock` as the menu file holds it: empty, "VoiceMail" or the number.
    MenuAccessDialog(QWidget* parent, const std::string& lock);

    // The lock to write: empty for free access (also for an empty number).
    std::string lock() const;

private:
    QRadioButton* free_;
    QRadioButton* voiceMail_;
    QRadioButton* number_;
    QLineEdit* digits_;
};

// Runs the dialog; the new lock on "OK", nothing on "Abbruch".
std::optional<std::string> askAccessLock(QWidget* parent, const std::string& lock);

}  // namespace config
