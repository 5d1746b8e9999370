// The transfer dialog's controls and its check of the entered number.
#include "transfer_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "common/desktop/confirm_buttons.h"

namespace server {

TransferDialog::TransferDialog(QWidget* parent, const QString& lastNumber)
    : QDialog(parent), numberEdit_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Gespräch vermitteln"));
    auto* prompt = new QLabel(
        QStringLiteral("Geben Sie die ZielNummer ein (normalerweise Ihre eigene Nebenstelle)"),
        this);
    prompt->setWordWrap(true);

    numberEdit_->setObjectName(QStringLiteral("number"));
    numberEdit_->setMaxLength(kMaximumDigits);
    numberEdit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kMaximumDigits)), numberEdit_));
    numberEdit_->setText(lastNumber.left(kMaximumDigits));

    QDialogButtonBox* buttons = desktop::createOkCancelButtons(*this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(numberEdit_);
    layout->addWidget(buttons);
}

QString TransferDialog::number() const {
    return numberEdit_->text();
}

void TransferDialog::accept() {
    // An empty number (or a stored one that is not all digits) connects nowhere: the
    // operator types a number or cancels.
    if (numberEdit_->text().isEmpty() || !numberEdit_->hasAcceptableInput()) {
        numberEdit_->setFocus();
        return;
    }
    QDialog::accept();
}

void TransferDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* shownOn = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(shownOn->availableGeometry().center());
        move(frame.topLeft());
    }
}

}  // namespace server
