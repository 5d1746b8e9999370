// TransferOptionsDialog: "Vermittlungs-Optionen", the call transfer technique (only those
// controller 1 offers can be chosen), what follows a failed transfer, and the limit of one
// call per controller.
#pragma once

#include <QRadioButton>
#include <array>

#include "common/settings/installation_paths.h"
#include "config/configuration_dialog.h"
#include "config/transfer_options.h"

class QCheckBox;

namespace config {

class TransferOptionsDialog : public ConfigurationDialog {
    Q_OBJECT

public:
    // Reads the keys and controller 1's services from the installation's telvanta.ini.
    TransferOptionsDialog(const settings::InstallationPaths& paths, QWidget* parent = nullptr);

    // The values the controls hold.
    TransferOptions values() const;

    QRadioButton* techniqueButton(TransferTechnique technique) const;

public slots:
    void accept() override;

private:
    void createControls();
    void showValues(const TransferOptions& values);

    TransferOptions read_;
    std::array<QRadioButton*, kTransferTechniques.size()> techniques_{};
    std::array<QRadioButton*, kFailedTransferActions.size()> actions_{};
    QCheckBox* oneCallPerController_ = nullptr;
};

}  // namespace config
