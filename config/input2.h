// Input2: the two-field input dialog — two labelled fields of up to 99 characters, either of
// them optionally digits only. "OK" closes only when both are filled.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <utility>

#include "config/input.h"

class QLineEdit;

namespace config {

struct Input2Request {
    QString title;
    QString firstLabel;
    InputCharacters firstCharacters = InputCharacters::Any;
    QString secondLabel;
    InputCharacters secondCharacters = InputCharacters::Any;
};

class Input2 : public QDialog {
    Q_OBJECT

public:
    static constexpr int kLongestText = 99;  // in characters, per field

    Input2(QWidget* parent, const Input2Request& request);

    QLineEdit* firstField() const { return first_; }
    QLineEdit* secondField() const { return second_; }

    void accept() override;

private:
    QLineEdit* first_;
    QLineEdit* second_;
};

// Runs the dialog; both texts, or nothing when the user cancelled.
std::optional<std::pair<QString, QString>> askInput2(QWidget* parent, const Input2Request& request);

}  // namespace config
