// The language choice.
#include "language_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace installer {

LanguageDialog::LanguageDialog(const QString& title, QWidget* parent)
    : QDialog(parent),
      german_(new QRadioButton(QStringLiteral("Deutsch"), this)),
      english_(new QRadioButton(QStringLiteral("English"), this)) {
    setWindowTitle(title);
    setObjectName(QStringLiteral("Sprachauswahl"));
    german_->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(german_);
    layout->addWidget(english_);
    layout->addWidget(buttons);
}

Language LanguageDialog::language() const {
    return english_->isChecked() ? Language::English : Language::German;
}

void LanguageDialog::setLanguage(Language language) {
    (language == Language::English ? english_ : german_)->setChecked(true);
}

}  // namespace installer
