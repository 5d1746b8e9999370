// The call-back order.
#include "names/desktop/redial_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "common/settings/settings_store.h"
#include "names/call_jobs.h"
#include "names/desktop/names_dialogs.h"
#include "platform/profile_file.h"

namespace names_desktop {

RedialDialog::RedialDialog(QWidget* parent, const QString& number, const QString& name,
                           const QString& programDirectory)
    : QDialog(parent),
      name_(name),
      programDirectory_(programDirectory),
      target_(new QLineEdit(number, this)),
      extension_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Rückruf"));
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    extension_->setText(QString::fromStdString(
        settings::readSetting(winIni, settings::winini::kCallBackExtension)));
    target_->setObjectName(QStringLiteral("target"));
    extension_->setObjectName(QStringLiteral("extension"));
    auto* layout = new QFormLayout(this);
    if (!name.isEmpty()) {
        layout->addRow(QStringLiteral("Name:"), new QLabel(name, this));
    }
    layout->addRow(QStringLiteral("Rückruf an:"), target_);
    layout->addRow(QStringLiteral("Ihr Apparat:"), extension_);
    layout->addRow(new QLabel(QStringLiteral("Der Server ruft zuerst Ihren Apparat an und "
                                             "verbindet Sie dann mit der Nummer."),
                              this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbruch"));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &RedialDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    (target_->text().isEmpty() ? target_ : extension_)->setFocus();
}

void RedialDialog::accept() {
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    const std::string station = settings::readSetting(winIni, settings::winini::kNetBios);
    if (!names::createCallBackJob(extension_->text().toStdString(), target_->text().toStdString(),
                                  name_.toStdString(), station, programDirectory_.toStdString())) {
        desktop::showMessageBox(this,
                                "Bitte geben Sie die Rückrufnummer und die Nummer Ihres Apparats "
                                "ein.",
                                "Fehler", desktop::MessageIcon::Error);
        return;
    }
    [[maybe_unused]] const bool remembered = settings::writeSetting(
        winIni, settings::winini::kCallBackExtension, extension_->text().toStdString());
    QDialog::accept();
}

bool runRedial(QWidget* parent, const QString& number, const QString& name,
               const QString& programDirectory) {
    if (desktop::isHeadless()) {
        return false;
    }
    RedialDialog dialog(parent, number, name, programDirectory);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace names_desktop
