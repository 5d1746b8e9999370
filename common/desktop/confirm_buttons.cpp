#include "common/desktop/confirm_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace desktop {

QDialogButtonBox* createOkCancelButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    // accept() and reject() are virtual: a dialog's own checks in accept() run.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

}  // namespace desktop
