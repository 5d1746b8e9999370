// The three kinds of access to a node and the number field.
#include "config/menu_access_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/menus/menu_file.h"
#include "config/config_help.h"
#include "config/dialog_controls.h"
#include "config/dialog_placement.h"

namespace config {

MenuAccessDialog::MenuAccessDialog(QWidget* parent, const std::string& lock) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Art der Zugangskontrolle"));
    free_ = radioButton(this, "free", "&keine Sperre");
    voiceMail_ = radioButton(this, "voiceMail", "Anrufer muß seine &Voice-Mail-Kennung eingeben");
    number_ = radioButton(this, "number", "Anrufer muß folgende &Zahl eingeben:");
    digits_ =
        lineEdit(this, "digits", QStringLiteral("[0-9]*"), static_cast<int>(menus::kMaxLockDigits));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    QPushButton* help = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { showHelp(this, "info"); });

    auto* layout = new QVBoxLayout(this);
    for (QWidget* control : {static_cast<QWidget*>(free_), static_cast<QWidget*>(voiceMail_),
                             static_cast<QWidget*>(number_)}) {
        layout->addWidget(control);
    }
    auto* numberRow = new QHBoxLayout;
    numberRow->addSpacing(kIndent);
    numberRow->addWidget(digits_);
    layout->addLayout(numberRow);
    layout->addWidget(buttons);

    if (lock.empty()) {
        free_->setChecked(true);
    } else if (lock == menus::kVoiceMailLock) {
        voiceMail_->setChecked(true);
    } else {
        number_->setChecked(true);
        digits_->setText(QString::fromStdString(lock));
    }
    digits_->setEnabled(number_->isChecked());
    connect(number_, &QRadioButton::toggled, digits_, &QLineEdit::setEnabled);
    placeDialog(*this, DialogPlacement::Centred);
}

std::string MenuAccessDialog::lock() const {
    if (voiceMail_->isChecked()) {
        return std::string(menus::kVoiceMailLock);
    }
    return number_->isChecked() ? digits_->text().toStdString() : std::string();
}

std::optional<std::string> askAccessLock(QWidget* parent, const std::string& lock) {
    MenuAccessDialog dialog(parent, lock);
    return dialog.exec() == QDialog::Accepted ? std::optional(dialog.lock()) : std::nullopt;
}

}  // namespace config
