// RedialDialog: "Rückruf" — orders a call-back through the voice server: the server first
// calls this workstation's telephone and, when it is answered, connects it to the number of
// the call. The job goes to dial.job; the telephone is remembered in win.ini.
#pragma once

#include <QDialog>

class QLineEdit;

namespace names_desktop {

class RedialDialog : public QDialog {
    Q_OBJECT
public:
    RedialDialog(QWidget* parent, const QString& number, const QString& name,
                 const QString& programDirectory);

    QLineEdit* target() const { return target_; }
    QLineEdit* extension() const { return extension_; }

    // Writes the job; a number that cannot be dialled is said and keeps the dialog open.
    void accept() override;

private:
    QString name_;
    QString programDirectory_;
    QLineEdit* target_;
    QLineEdit* extension_;
};

}  // namespace names_desktop
