// "InstallOptions" ("InstallOptionsEnglish"): the installation directory, at most 98
// characters, with "Weiter" and "Abbruch" ("Continue" and "Cancel").
#pragma once

#include <QDialog>

#include "installer/core/installer_messages.h"

class QLineEdit;

namespace installer {

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    OptionsDialog(const QString& title, const QString& proposal, Language language,
                  QWidget* parent = nullptr);

    QString directory() const;
    void setDirectory(const QString& directory);

    static constexpr int kMaximumCharacters = 98;

private:
    QLineEdit* directory_;
};

}  // namespace installer
