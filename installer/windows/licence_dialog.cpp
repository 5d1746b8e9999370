// The licence agreement.
#include "licence_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace installer {
namespace {

constexpr QSize kSize(560, 420);  // in pixels

}  // namespace

LicenceDialog::LicenceDialog(const QString& title, const QString& text, Language language,
                             QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit(text, this)) {
    const bool english = language == Language::English;
    setWindowTitle(title);
    setObjectName(QStringLiteral("Lizenzvertrag"));
    text_->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(english ? "Continue" : "Weiter");
    buttons->button(QDialogButtonBox::Cancel)->setText(english ? "Cancel" : "Abbruch");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(english ? "License Agreement" : "Lizenzvertrag", this));
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(kSize);
}

QString LicenceDialog::text() const {
    return text_->toPlainText();
}

}  // namespace installer
