// "Lizenzvertrag": the licence agreement, read-only, with "Weiter" and "Abbruch"
// ("Continue" and "Cancel" in English).
#pragma once

#include <QDialog>

#include "installer/core/installer_messages.h"

class QPlainTextEdit;

namespace installer {

class LicenceDialog : public QDialog {
    Q_OBJECT
public:
    LicenceDialog(const QString& title, const QString& text, Language language,
                  QWidget* parent = nullptr);

    QString text() const;

private:
    QPlainTextEdit* text_;
};

}  // namespace installer
