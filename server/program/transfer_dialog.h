// TransferDialog: asks the operator for the number to connect a caller onward to.
#pragma once

#include <QDialog>

class QLineEdit;

namespace server {

// "Gespräch vermitteln": the target number, digits only, at most 29 of them. "OK" with an
// empty number keeps the dialog open. The owner prefills the last number used and reads
// the entered one through number() once the dialog was accepted.
class TransferDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaximumDigits = 29;

    TransferDialog(QWidget* parent, const QString& lastNumber);

    QString number() const;

public slots:
    void accept() override;

protected:
    // Centred on the screen, not on the owner.
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* numberEdit_;
};

}  // namespace server
