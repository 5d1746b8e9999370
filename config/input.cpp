// The single-line input dialog.
#include "input.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "common/desktop/confirm_buttons.h"
#include "config/config_help.h"
#include "config/dialog_placement.h"

namespace config {

QValidator* validatorFor(InputCharacters characters, QObject* parent) {
    switch (characters) {
        case InputCharacters::Any:
            return nullptr;
        case InputCharacters::TelephoneNumber:
            return new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9 ()/*-]*")), parent);
        case InputCharacters::Digits:
            return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")),
                                                   parent);
    }
    return nullptr;
}

Input::Input(QWidget* parent, const InputRequest& request)
    : QDialog(parent),
      prompt_(new QLabel(request.prompt, this)),
      field_(new QLineEdit(this)),
      helpButton_(new QPushButton(QStringLiteral("&Hilfe"), this)),
      helpTopic_(request.helpTopic) {
    setWindowTitle(QStringLiteral("Eingabe"));
    prompt_->setWordWrap(true);
    prompt_->setBuddy(field_);
    // The field takes no more than the dialog gives back, so nothing typed is cut silently.
    field_->setMaxLength(std::clamp(request.maximumLength, 1, kLongestText));
    field_->setValidator(validatorFor(request.characters, field_));
    field_->setText(request.initialText.left(field_->maxLength()));
    field_->selectAll();

    QDialogButtonBox* buttons = desktop::createOkCancelButtons(*this);
    buttons->addButton(helpButton_, QDialogButtonBox::HelpRole);
    connect(helpButton_, &QPushButton::clicked, this, [this] { showHelp(this, helpTopic_); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(field_);
    layout->addWidget(buttons);
    setMinimumWidth(360);
    placeDialog(*this, DialogPlacement::Centred);
}

QString Input::text() const {
    return field_->text();
}

void Input::accept() {
    if (field_->text().isEmpty()) {
        field_->setFocus();
        return;
    }
    QDialog::accept();
}

std::optional<QString> askInput(QWidget* parent, const InputRequest& request) {
    Input dialog(parent, request);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.text();
}

}  // namespace config
