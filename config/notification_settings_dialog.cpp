// The controls of "Benachrichtigungen" and storing them.
#include "config/notification_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "config/dialog_controls.h"

namespace config {
namespace {

QString digits(int count) {
    return QStringLiteral("[0-9]{0,%1}").arg(count);
}

}  // namespace

NotificationSettingsDialog::NotificationSettingsDialog(const settings::InstallationPaths& paths,
                                                       QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("Benachrichtigungen"), "benachrichtigung",
                          DialogPlacement::BelowCentre, parent) {
    createControls();
    reportUnreadable({paths.settingsFile});
    showValues(readNotificationSettings(paths.settings()));
}

void NotificationSettingsDialog::createControls() {
    auto* kind = new QGroupBox(QStringLiteral("Benachrichtigung über neue Nachrichten"), this);
    none_ = radioButton(kind, "none", "&keine");
    sms_ = radioButton(kind, "sms", "&SMS");
    voice_ = radioButton(kind, "voice", "Sprach&anruf");
    number_ = lineEdit(kind, "number", {}, kNotificationNumberLength);
    auto* kindLayout = new QGridLayout(kind);
    kindLayout->addWidget(none_, 0, 0);
    kindLayout->addWidget(sms_, 0, 1);
    kindLayout->addWidget(voice_, 0, 2);
    kindLayout->addWidget(buddyLabel(kind, "&Rufnummer:", number_), 1, 0);
    kindLayout->addWidget(number_, 1, 1, 1, 2);
    for (QRadioButton* button : {none_, sms_, voice_}) {
        connect(button, &QRadioButton::toggled, this,
                &NotificationSettingsDialog::updateNumberField);
    }

    auto* calls = new QGroupBox(QStringLiteral("Anwahl"), this);
    ownNumber_ = lineEdit(calls, "ownNumber", digits(kOwnNumberLength), kOwnNumberLength);
    suppressOwnNumber_ = checkBox(calls, "suppressOwnNumber", "&unterdrücken");
    wait_ = lineEdit(calls, "wait", digits(kWaitDigits), kWaitDigits);
    attempts_ = lineEdit(calls, "attempts", digits(kAttemptDigits), kAttemptDigits);
    pause_ = lineEdit(calls, "pause", digits(kPauseDigits), kPauseDigits);
    auto* callLayout = new QGridLayout(calls);
    callLayout->addWidget(buddyLabel(calls, "&Eigene Rufnummer:", ownNumber_), 0, 0);
    callLayout->addWidget(ownNumber_, 0, 1);
    callLayout->addWidget(suppressOwnNumber_, 0, 2);
    callLayout->addWidget(buddyLabel(calls, "&Warten auf Verbindung:", wait_), 1, 0);
    callLayout->addWidget(wait_, 1, 1);
    callLayout->addWidget(new QLabel(QStringLiteral("Sek."), calls), 1, 2);
    callLayout->addWidget(buddyLabel(calls, "Anzahl der &Versuche", attempts_), 2, 0);
    callLayout->addWidget(attempts_, 2, 1);
    callLayout->addWidget(buddyLabel(calls, "&Pause zwischen 2 Versuchen", pause_), 3, 0);
    callLayout->addWidget(pause_, 3, 1);
    callLayout->addWidget(new QLabel(QStringLiteral("Minuten"), calls), 3, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addWidget(calls);
    layout->addWidget(createConfirmButtons());
}

void NotificationSettingsDialog::showValues(const NotificationSettings& values) {
    switch (values.kind) {
        case NotificationKind::None:
            none_->setChecked(true);
            break;
        case NotificationKind::Sms:
            sms_->setChecked(true);
            break;
        case NotificationKind::Voice:
            voice_->setChecked(true);
            break;
    }
    number_->setText(QString::fromStdString(values.number));
    ownNumber_->setText(QString::fromStdString(values.ownNumber));
    suppressOwnNumber_->setChecked(values.suppressOwnNumber);
    wait_->setText(QString::fromStdString(values.waitSeconds));
    attempts_->setText(QString::fromStdString(values.attempts));
    pause_->setText(QString::fromStdString(values.pauseMinutes));
    updateNumberField();
}

void NotificationSettingsDialog::updateNumberField() {
    number_->setEnabled(!none_->isChecked());
}

NotificationSettings NotificationSettingsDialog::values() const {
    NotificationSettings values;
    values.kind = none_->isChecked()  ? NotificationKind::None
                  : sms_->isChecked() ? NotificationKind::Sms
                                      : NotificationKind::Voice;
    values.number = number_->text().toStdString();
    values.ownNumber = ownNumber_->text().toStdString();
    values.suppressOwnNumber = suppressOwnNumber_->isChecked();
    values.waitSeconds = wait_->text().toStdString();
    values.attempts = attempts_->text().toStdString();
    values.pauseMinutes = pause_->text().toStdString();
    return values;
}

void NotificationSettingsDialog::accept() {
    const NotificationSettings entered = values();
    if (const std::string problem = checkNotificationSettings(entered); !problem.empty()) {
        showError(problem);
        number_->setFocus();
        return;
    }
    if (!writeNotificationSettings(paths().settings(), entered)) {
        reportNotWritten({paths().settingsFile});
        return;
    }
    ConfigurationDialog::accept();
}

}  // namespace config
