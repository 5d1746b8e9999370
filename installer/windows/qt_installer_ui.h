// The installer's questions and messages as Qt windows: the three dialogs, message boxes
// over the background, the status window.
#pragma once

#include <QString>

#include "installer/core/installer_ui.h"

class QWidget;

namespace installer {

class StatusWindow;

class QtInstallerUi : public InstallerUi {
public:
    // Dialogs and boxes are titled with the product name and open over the parent (the
    // background); the status window may be missing (the uninstaller has none).
    QtInstallerUi(QString productName, QWidget* parent, StatusWindow* status);

    std::optional<Language> chooseLanguage() override;
    bool acceptLicense(const std::string& text, Language language) override;
    std::optional<std::string> askDirectory(const std::string& proposal,
                                            Language language) override;
    void showMessage(const std::string& text, const std::string& title, BoxIcon icon) override;
    bool ask(const std::string& text, const std::string& title, BoxIcon icon,
             Buttons buttons) override;
    void beep() override;
    void showStatusWindow() override;
    void showStatus(const CopyStatus& status) override;

private:
    QString productName_;
    QWidget* parent_;
    StatusWindow* status_;
};

}  // namespace installer
