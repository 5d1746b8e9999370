// CallBackDialog and runCallBack.
#include "names/desktop/call_back_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "common/settings/settings_store.h"
#include "names/call_jobs.h"
#include "names/desktop/names_dialogs.h"
#include "names/names_context.h"
#include "names/number_filter.h"
#include "platform/profile_file.h"

namespace names_desktop {
namespace {

constexpr int kNumberLength = 24;  // characters of a telephone number in the phone book

QString whomText(const QString& number, const QString& name) {
    if (number.isEmpty()) {
        return QStringLiteral("Rückruf zu einer neuen Nummer");
    }
    return name.isEmpty() ? QStringLiteral("Rückruf zu %1").arg(number)
                          : QStringLiteral("Rückruf zu %1 (%2)").arg(name, number);
}

}  // namespace

CallBackDialog::CallBackDialog(QWidget* parent, const QString& number, const QString& name)
    : QDialog(parent),
      name_(name),
      target_(new QLineEdit(number, this)),
      person_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Rückruf"));
    auto* whom = new QLabel(whomText(number, name), this);
    whom->setObjectName(QStringLiteral("whom"));
    target_->setObjectName(QStringLiteral("target"));
    person_->setObjectName(QStringLiteral("person"));
    target_->setMaxLength(kNumberLength);
    person_->setMaxLength(kNumberLength);
    person_->setText(QString::fromStdString(
        settings::readSetting(platform::ProfileFile::winIni(), settings::winini::kCallBackNumber)));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Zurückrufen unter:"), target_);
    form->addRow(QStringLiteral("&Ihre Rufnummer:"), person_);
    auto* hint = new QLabel(QStringLiteral("Der Sprachserver ruft zuerst Sie unter Ihrer "
                                           "Rufnummer an und verbindet Sie dann."),
                            this);
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CallBackDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(whom);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    // The field the user has to fill first has the focus.
    (!number.isEmpty() && person_->text().isEmpty() ? person_ : target_)->setFocus();
}

void CallBackDialog::accept() {
    const std::string target = target_->text().toStdString();
    const std::string person = person_->text().toStdString();
    if (names::filterNumber(target).empty()) {
        desktop::showMessageBox(this,
                                "Bitte geben Sie die Nummer ein, die zurückgerufen werden soll.",
                                "Hinweis", desktop::MessageIcon::Information);
        target_->setFocus();
        return;
    }
    if (names::filterNumber(person).empty()) {
        desktop::showMessageBox(this,
                                "Bitte geben Sie Ihre eigene Rufnummer ein, unter der Sie der "
                                "Rückruf erreicht.",
                                "Hinweis", desktop::MessageIcon::Information);
        person_->setFocus();
        return;
    }
    if (!names::createCallBackJob({person, target, name_.toStdString()},
                                  names::namesContext().programDirectory)) {
        desktop::showMessageBox(this,
                                "Der Rückruf konnte nicht in Auftrag gegeben werden: Die "
                                "Auftragsliste dial.job lässt sich nicht schreiben.",
                                "Fehler", desktop::MessageIcon::Error);
        return;
    }
    [[maybe_unused]] const bool remembered = settings::writeSetting(
        platform::ProfileFile::winIni(), settings::winini::kCallBackNumber, person);
    QDialog::accept();
}

bool runCallBack(QWidget* parent, const QString& number, const QString& name) {
    if (desktop::isHeadless()) {
        return false;
    }
    CallBackDialog dialog(parent, number, name);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace names_desktop
