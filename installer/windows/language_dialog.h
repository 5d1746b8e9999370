// "Sprachauswahl": German (preselected) or English.
#pragma once

#include <QDialog>

#include "installer/core/installer_messages.h"

class QRadioButton;

namespace installer {

class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    explicit LanguageDialog(const QString& title, QWidget* parent = nullptr);

    Language language() const;
    void setLanguage(Language language);

private:
    QRadioButton* german_;
    QRadioButton* english_;
};

}  // namespace installer
