// The directory dialog.
#include "options_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace installer {
namespace {

constexpr int kWidth = 480;  // in pixels

}  // namespace

OptionsDialog::OptionsDialog(const QString& title, const QString& proposal, Language language,
                             QWidget* parent)
    : QDialog(parent), directory_(new QLineEdit(this)) {
    const bool english = language == Language::English;
    setWindowTitle(title);
    setObjectName(english ? "InstallOptionsEnglish" : "InstallOptions");
    directory_->setMaxLength(kMaximumCharacters);
    directory_->setText(proposal);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(english ? "Continue" : "Weiter");
    buttons->button(QDialogButtonBox::Cancel)->setText(english ? "Cancel" : "Abbruch");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        english ? "Install to the directory:" : "In dieses Verzeichnis installieren:", this));
    layout->addWidget(directory_);
    layout->addWidget(buttons);
    resize(kWidth, sizeHint().height());
}

QString OptionsDialog::directory() const {
    return directory_->text();
}

void OptionsDialog::setDirectory(const QString& directory) {
    directory_->setText(directory);
}

}  // namespace installer
