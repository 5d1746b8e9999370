// The controls of "Vermittlungs-Optionen" and storing them.
#include "config/transfer_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "config/dialog_controls.h"

namespace config {
namespace {

const char* techniqueText(TransferTechnique technique) {
    switch (technique) {
        case TransferTechnique::ThreePartyOnline:
            return "3PTY-&O";
        case TransferTechnique::ThreePartyDisconnect:
            return "3PTY-&A";
        case TransferTechnique::Implicit:
            return "&ICT";
        case TransferTechnique::Explicit:
            return "ECT-&E";
        case TransferTechnique::ExplicitInternal:
            return "E&CT-I";
        case TransferTechnique::Suspend:
            return "&Suspend (Parken)";
    }
    return "";
}

const char* actionText(FailedTransferAction action) {
    switch (action) {
        case FailedTransferAction::AnsweringMachine:
            return "Anruf&beantworter";
        case FailedTransferAction::VoiceMail:
            return "&Voicemail aufsprechen";
        case FailedTransferAction::PreviousAnnouncement:
            return "Vorherige A&nsage";
        case FailedTransferAction::HangUp:
            return "Au&flegen";
    }
    return "";
}

template <typename Choice, std::size_t count>
std::size_t indexOf(const std::array<Choice, count>& choices, Choice wanted) {
    for (std::size_t n = 0; n < count; ++n) {
        if (choices[n] == wanted) {
            return n;
        }
    }
    return 0;
}

template <typename Choice, std::size_t count>
Choice checkedChoice(const std::array<Choice, count>& choices,
                     const std::array<QRadioButton*, count>& buttons, Choice fallback) {
    for (std::size_t n = 0; n < count; ++n) {
        if (buttons[n]->isChecked()) {
            return choices[n];
        }
    }
    return fallback;
}

}  // namespace

TransferOptionsDialog::TransferOptionsDialog(const settings::InstallationPaths& paths,
                                             QWidget* parent)
    : ConfigurationDialog(paths, QStringLiteral("Vermittlungs-Optionen"), "vermitteln",
                          DialogPlacement::Centred, parent) {
    createControls();
    reportUnreadable({paths.settingsFile});
    read_ = readTransferOptions(paths.settings());
    showValues(read_);
}

void TransferOptionsDialog::createControls() {
    auto* techniques = new QGroupBox(QStringLiteral("Vermittlungstechnik"), this);
    auto* techniqueLayout = new QGridLayout(techniques);
    for (std::size_t n = 0; n < kTransferTechniques.size(); ++n) {
        const TransferTechnique technique = kTransferTechniques[n];
        const std::string name = "technique" + std::string(techniqueValue(technique));
        techniques_[n] = radioButton(techniques, name.c_str(), techniqueText(technique));
        techniqueLayout->addWidget(techniques_[n], static_cast<int>(n % 3),
                                   static_cast<int>(n / 3));
    }

    auto* actions = new QGroupBox(QStringLiteral("Folgeaktion bei Fehlschlag"), this);
    auto* actionLayout = new QVBoxLayout(actions);
    for (std::size_t n = 0; n < kFailedTransferActions.size(); ++n) {
        const FailedTransferAction action = kFailedTransferActions[n];
        const std::string name = "after" + std::string(failedTransferValue(action));
        actions_[n] = radioButton(actions, name.c_str(), actionText(action));
        actionLayout->addWidget(actions_[n]);
    }

    oneCallPerController_ =
        checkBox(this, "oneCallPerController", "Nur ein &Gespräch pro Controller");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(techniques);
    layout->addWidget(actions);
    layout->addWidget(oneCallPerController_);
    layout->addWidget(createConfirmButtons());
}

void TransferOptionsDialog::showValues(const TransferOptions& values) {
    for (std::size_t n = 0; n < kTransferTechniques.size(); ++n) {
        techniques_[n]->setEnabled(
            techniqueOffered(kTransferTechniques[n], values.controllerServices));
    }
    techniques_[indexOf(kTransferTechniques, values.technique)]->setChecked(true);
    actions_[indexOf(kFailedTransferActions, values.afterFailure)]->setChecked(true);
    oneCallPerController_->setChecked(values.oneCallPerController);
}

QRadioButton* TransferOptionsDialog::techniqueButton(TransferTechnique technique) const {
    return techniques_[indexOf(kTransferTechniques, technique)];
}

TransferOptions TransferOptionsDialog::values() const {
    TransferOptions values = read_;
    values.technique = checkedChoice(kTransferTechniques, techniques_, read_.technique);
    values.afterFailure = checkedChoice(kFailedTransferActions, actions_, read_.afterFailure);
    values.oneCallPerController = oneCallPerController_->isChecked();
    return values;
}

void TransferOptionsDialog::accept() {
    if (!writeTransferOptions(paths().settings(), values())) {
        reportNotWritten({paths().settingsFile});
        return;
    }
    ConfigurationDialog::accept();
}

}  // namespace config
