// The call action prompt.
#include "common/desktop/call_action_prompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/desktop/display_check.h"
#include "common/desktop/message_box.h"
#include "common/settings/settings_store.h"
#include "platform/profile_file.h"

namespace desktop {
namespace {

constexpr int kFieldWidth = 420;  // in pixels: a command line with a path and arguments

constexpr const char* kAutomaticQuestion =
    "Soll die Aktion sofort automatisch ausgeführt werden, drücken Sie jetzt <Ja>, wenn sie "
    "erst durch Drücken des Start-Knopfes auf dem Popup-Dialog ausgeführt werden soll, "
    "drücken Sie jetzt bitte <Nein>.";

}  // namespace

CallActionPrompt::CallActionPrompt(QWidget* parent, const QString& prompt)
    : QDialog(parent), prompt_(new QLabel(prompt, this)), field_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Standardaktion bei Anruf"));
    prompt_->setWordWrap(true);
    prompt_->setObjectName(QStringLiteral("prompt"));
    field_->setObjectName(QStringLiteral("commandLine"));
    field_->setMinimumWidth(kFieldWidth);
    field_->setText(QString::fromStdString(
        settings::readSetting(platform::ProfileFile::winIni(), settings::winini::kCallAction)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(field_);
    layout->addWidget(buttons);
}

QString CallActionPrompt::commandLine() const {
    return field_->text().trimmed();
}

bool storeCallAction(QWidget* parent, const QString& commandLine) {
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    const bool automatic =
        !commandLine.isEmpty() && askQuestion(parent, kAutomaticQuestion, "Automatisches Starten",
                                              MessageIcon::Question, QuestionButtons::YesNo);
    if (!settings::writeSetting(winIni, settings::winini::kCallAction, commandLine.toStdString()) ||
        !settings::writeSetting(winIni, settings::winini::kCallActionAutomatic,
                                automatic ? "1" : "0")) {
        showMessageBox(parent, "Die Einstellung konnte nicht gespeichert werden.", "Fehler",
                       MessageIcon::Error);
        return false;
    }
    return true;
}

bool configureCallAction(QWidget* parent, const QString& prompt) {
    if (isHeadless()) {
        return false;
    }
    CallActionPrompt dialog(parent, prompt);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    return storeCallAction(parent, dialog.commandLine());
}

}  // namespace desktop
