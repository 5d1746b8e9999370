// The one-line input dialog.
#include "common/desktop/t_rename.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "common/desktop/confirm_buttons.h"
#include "common/desktop/display_check.h"

namespace desktop {
namespace {

TextAnswerer& answerer() {
    static TextAnswerer instance;
    return instance;
}

}  // namespace

TRename::TRename(QWidget* parent, const TextPrompt& prompt)
    : QDialog(parent), edit_(new QLineEdit(this)) {
    setWindowTitle(prompt.caption);
    auto* text = new QLabel(prompt.prompt, this);
    text->setObjectName(QStringLiteral("control362"));
    text->setWordWrap(true);
    edit_->setObjectName(QStringLiteral("control331"));
    edit_->setMaxLength(prompt.maximumLength);
    if (!prompt.allowedCharacters.isEmpty()) {
        edit_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[%1]*").arg(prompt.allowedCharacters)), edit_));
    }
    // The validator does not check a text set from outside: a stored value keeps only what
    // the field may hold.
    QString value = prompt.value.left(prompt.maximumLength);
    if (!prompt.allowedCharacters.isEmpty()) {
        value.remove(QRegularExpression(QStringLiteral("[^%1]").arg(prompt.allowedCharacters)));
    }
    edit_->setText(value);
    edit_->selectAll();
    QDialogButtonBox* buttons = desktop::createOkCancelButtons(*this);
    QPushButton* helpButton =
        buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    helpButton->setEnabled(static_cast<bool>(prompt.help));
    connect(buttons, &QDialogButtonBox::helpRequested, this, [help = prompt.help] {
        if (help) {
            help();
        }
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

QString TRename::text() const {
    return edit_->text();
}

std::optional<QString> askText(QWidget* parent, const TextPrompt& prompt) {
    if (answerer()) {
        return answerer()(prompt);
    }
    if (isHeadless()) {
        return std::nullopt;
    }
    TRename dialog(parent, prompt);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.text();
}

void setTextAnswerer(TextAnswerer newAnswerer) {
    answerer() = std::move(newAnswerer);
}

}  // namespace desktop
