// CallBackDialog: the names library's call-back ("Rückruf"). The voice server first calls
// the workstation user's own telephone and then connects the user to the number chosen in
// a list, so the user talks to a caller without dialling. The dialog takes both numbers;
// the user's own number is remembered in win.ini for the next call-back. OK writes the job
// line into dial.job through the library's call jobs.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace names_desktop {

class CallBackDialog : public QDialog {
    Q_OBJECT
public:
    // `number` and `name`: whom to call back; both may be empty.
    CallBackDialog(QWidget* parent, const QString& number, const QString& name);

    QLineEdit* targetField() const { return target_; }
    QLineEdit* personField() const { return person_; }

    // Checks both numbers, writes the job and remembers the user's number; the dialog stays
    // open with a message when a number is missing or the job cannot be written.
    void accept() override;

private:
    QString name_;
    QLineEdit* target_;
    QLineEdit* person_;
};

}  // namespace names_desktop
