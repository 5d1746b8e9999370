// InstalledDialogs: the launcher tv_conf runs with, opening each settings dialog and editor
// that exists on the installation's files. A dialog without a case here keeps its menu item
// disabled.
#pragma once

#include "common/settings/installation_paths.h"
#include "config/dialog_launcher.h"

namespace config {

class InstalledDialogs final : public DialogLauncher {
public:
    explicit InstalledDialogs(settings::InstallationPaths paths) : paths_(std::move(paths)) {}

    bool canOpen(SettingsDialog dialog) const override;
    void open(SettingsDialog dialog, QWidget* parent) override;

private:
    settings::InstallationPaths paths_;
};

}  // namespace config
