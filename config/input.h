// Input: the single-line input dialog that every settings dialog asks a name, a number or
// a time with.
//
// The caller gives the prompt, the initial text, the longest text it takes, which
// characters the field accepts and the help topic of its "Hilfe" button. "OK" with an
// empty field does not close.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QObject;
class QValidator;
class QPushButton;

namespace config {

enum class InputCharacters {
    Any,
    TelephoneNumber,  // the characters of "0-9 ()/-*"
    Digits,           // "0-9"
};

// The validator that lets a field take only these characters; null for any.
QValidator* validatorFor(InputCharacters characters, QObject* parent);

struct InputRequest {
    QString prompt;
    QString initialText;
    int maximumLength = 29;  // in characters; the dialog never gives more than 29
    InputCharacters characters = InputCharacters::Any;
    std::string helpTopic;
};

class Input : public QDialog {
    Q_OBJECT

public:
    // The longest text the dialog gives back, in characters.
    static constexpr int kLongestText = 29;

    Input(QWidget* parent, const InputRequest& request);

    QString text() const;
    QLineEdit* field() const { return field_; }
    QPushButton* helpButton() const { return helpButton_; }

    void accept() override;

private:
    QLabel* prompt_;
    QLineEdit* field_;
    QPushButton* helpButton_;
    std::string helpTopic_;
};

// Runs the dialog; the entered text, or nothing when the user cancelled.
std::optional<QString> askInput(QWidget* parent, const InputRequest& request);

}  // namespace config
