// The controls of "Allgemeine Einstellungen" and storing them.
#include "config/general_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <utility>

#include "config/dialog_controls.h"
#include "config/general_settings.h"

namespace config {

GeneralSettingsDialog::GeneralSettingsDialog(const settings::InstallationPaths& paths,
                                             QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("Allgemeine Einstellungen"), "allg",
                          DialogPlacement::Centred, parent) {
    createControls();
    reportUnreadable({paths.settingsFile});
    read_ = readGeneralSettings(paths.settings());
    showValues(read_);
}

void GeneralSettingsDialog::createControls() {
    auto* start = new QGroupBox(QStringLiteral("Startansage:"), this);
    startByNumber_ = radioButton(start, "startByNumber", "&MSN-abhängig (MSNxxxxx.PCM)");
    startByTimeProfile_ = radioButton(start, "startByTimeProfile", "nach &Zeitprofil");
    auto* startLayout = new QVBoxLayout(start);
    startLayout->addWidget(startByNumber_);
    startLayout->addWidget(startByTimeProfile_);

    messagesPerNumber_ =
        checkBox(this, "messagesPerNumber", "Nachrichten&umleitung an Voicemail (MSN-abhängig)");
    wakeUp_ = checkBox(this, "wakeUp", "&Weckerfunktion aktiv");
    automaticIdentification_ =
        checkBox(this, "automaticIdentification", "&Automatische Identifikation");
    identificationByNotification_ = checkBox(this, "identificationByNotification",
                                             "auch aufgrund der &Benachrichtigungsnummer");
    controllerDtmf_ = checkBox(this, "controllerDtmf", "&DTMF-Tonerkennung der ISDN-Karte nutzen");

    numberLength_ = lineEdit(this, "numberLength", QStringLiteral("[1-5]"), 1);
    pin_ = lineEdit(this, "pin", QStringLiteral("[0-9]{0,%1}").arg(kPinLength), kPinFieldLength);
    auto* fields = new QGridLayout;
    fields->addWidget(buddyLabel(this, "&Länge der Voicemailnummern (1-5)", numberLength_), 0, 0);
    fields->addWidget(numberLength_, 0, 1);
    fields->addWidget(buddyLabel(this, "&PIN zur Autorisierung:", pin_), 1, 0);
    fields->addWidget(pin_, 1, 1);
    fields->setColumnStretch(2, 1);

    auto* order = new QGroupBox(QStringLiteral("Wiedergabereihenfolge:"), this);
    newestFirst_ = radioButton(order, "newestFirst", "Zuerst die &neuesten Nachrichten");
    oldestFirst_ = radioButton(order, "oldestFirst", "Zuerst die ä&lteren (chronologisch)");
    auto* orderLayout = new QVBoxLayout(order);
    orderLayout->addWidget(newestFirst_);
    orderLayout->addWidget(oldestFirst_);

    autoDeleteDays_ =
        lineEdit(this, "autoDeleteDays", QStringLiteral("[0-9]{0,%1}").arg(kAutoDeleteDigits),
                 kAutoDeleteDigits);
    auto* deletion = new QHBoxLayout;
    deletion->addWidget(buddyLabel(this, "Nachrichten &nach", autoDeleteDays_));
    deletion->addWidget(autoDeleteDays_);
    deletion->addWidget(new QLabel(QStringLiteral("Tagen löschen"), this));
    deletion->addStretch();

    // The second way of identifying belongs to the first: set in below it.
    auto* byNotification = new QHBoxLayout;
    byNotification->addSpacing(kIndent);
    byNotification->addWidget(identificationByNotification_);
    auto* identification = new QVBoxLayout;
    identification->addWidget(automaticIdentification_);
    identification->addLayout(byNotification);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(start);
    layout->addWidget(messagesPerNumber_);
    layout->addWidget(wakeUp_);
    layout->addLayout(identification);
    layout->addWidget(controllerDtmf_);
    layout->addLayout(fields);
    layout->addWidget(order);
    layout->addLayout(deletion);
    layout->addWidget(createConfirmButtons());
}

void GeneralSettingsDialog::showValues(const GeneralSettings& values) {
    (values.startAnnouncementByNumber ? startByNumber_ : startByTimeProfile_)->setChecked(true);
    messagesPerNumber_->setChecked(values.messagesPerNumber);
    wakeUp_->setChecked(values.wakeUpService);
    automaticIdentification_->setChecked(values.automaticIdentification);
    identificationByNotification_->setChecked(values.identificationByNotificationNumber);
    controllerDtmf_->setChecked(values.controllerDtmf);
    // Only a card that reports DTMF recognition can be asked to use it.
    controllerDtmf_->setEnabled(values.controllerDtmfOffered);
    numberLength_->setText(QString::fromStdString(values.voiceMailNumberLength));
    pin_->setText(QString::fromStdString(values.pin));
    (values.newestMessagesFirst ? newestFirst_ : oldestFirst_)->setChecked(true);
    autoDeleteDays_->setText(QString::fromStdString(values.autoDeleteDays));
}

GeneralSettings GeneralSettingsDialog::values() const {
    GeneralSettings values = read_;
    values.startAnnouncementByNumber = startByNumber_->isChecked();
    values.messagesPerNumber = messagesPerNumber_->isChecked();
    values.wakeUpService = wakeUp_->isChecked();
    values.automaticIdentification = automaticIdentification_->isChecked();
    values.identificationByNotificationNumber = identificationByNotification_->isChecked();
    values.controllerDtmf = controllerDtmf_->isChecked();
    values.voiceMailNumberLength = numberLength_->text().toStdString();
    values.pin = pin_->text().toStdString();
    values.newestMessagesFirst = newestFirst_->isChecked();
    values.autoDeleteDays = autoDeleteDays_->text().toStdString();
    return values;
}

void GeneralSettingsDialog::accept() {
    const GeneralSettings entered = values();
    for (const auto& [problem, field] :
         {std::pair{pinProblem(entered.pin), pin_},
          std::pair{numberLengthProblem(entered.voiceMailNumberLength), numberLength_}}) {
        if (!problem.empty()) {
            showError(problem);
            field->setFocus();
            return;
        }
    }
    if (!writeGeneralSettings(paths().settings(), entered)) {
        reportNotWritten({paths().settingsFile});
        return;
    }
    ConfigurationDialog::accept();
}

}  // namespace config
