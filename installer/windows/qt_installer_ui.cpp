// The installer's Qt front.
#include "qt_installer_ui.h"

#include <QApplication>

#include "common/desktop/message_box.h"
#include "language_dialog.h"
#include "licence_dialog.h"
#include "options_dialog.h"
#include "status_window.h"

namespace installer {
namespace {

desktop::MessageIcon messageIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error:
            return desktop::MessageIcon::Error;
        case BoxIcon::Warning:
            return desktop::MessageIcon::Warning;
        case BoxIcon::Information:
            return desktop::MessageIcon::Information;
        case BoxIcon::Question:
            break;
    }
    return desktop::MessageIcon::Question;
}

}  // namespace

QtInstallerUi::QtInstallerUi(QString productName, QWidget* parent, StatusWindow* status)
    : productName_(std::move(productName)), parent_(parent), status_(status) {}

std::optional<Language> QtInstallerUi::chooseLanguage() {
    LanguageDialog dialog(productName_, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.language();
}

bool QtInstallerUi::acceptLicense(const std::string& text, Language language) {
    LicenceDialog dialog(productName_, QString::fromStdString(text), language, parent_);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<std::string> QtInstallerUi::askDirectory(const std::string& proposal,
                                                       Language language) {
    OptionsDialog dialog(productName_, QString::fromStdString(proposal), language, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.directory().toStdString();
}

void QtInstallerUi::showMessage(const std::string& text, const std::string& title, BoxIcon icon) {
    desktop::showMessageBox(parent_, text, title, messageIcon(icon));
}

bool QtInstallerUi::ask(const std::string& text, const std::string& title, BoxIcon icon,
                        Buttons buttons) {
    return desktop::askQuestion(parent_, text, title, messageIcon(icon),
                                buttons == Buttons::YesNo ? desktop::QuestionButtons::YesNo
                                                          : desktop::QuestionButtons::OkCancel);
}

void QtInstallerUi::beep() {
    QApplication::beep();
}

void QtInstallerUi::showStatusWindow() {
    if (status_ != nullptr) {
        status_->placeOnScreen();
        status_->show();
        QApplication::processEvents();
    }
}

void QtInstallerUi::showStatus(const CopyStatus& status) {
    if (status_ != nullptr) {
        status_->showStatus(status);
        // The copying runs on this thread: let the window draw between the files.
        QApplication::processEvents();
    }
}

}  // namespace installer
