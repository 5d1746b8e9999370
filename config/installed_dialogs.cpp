#include "installed_dialogs.h"

#include "config/call_profiles_overview.h"
#include "config/config_lcr.h"
#include "config/general_settings_dialog.h"
#include "config/internal_announcements_dialog.h"
#include "config/menu_overview_dialog.h"
#include "config/notification_settings_dialog.h"
#include "config/sms_settings_dialog.h"
#include "config/time_profiles.h"
#include "config/transfer_options_dialog.h"

namespace config {
namespace {

template <typename Dialog>
void runDialog(const settings::InstallationPaths& paths, QWidget* parent) {
    Dialog dialog(paths, parent);
    dialog.run();
}

}  // namespace

bool InstalledDialogs::canOpen(SettingsDialog dialog) const {
    switch (dialog) {
        case SettingsDialog::GeneralSettings:
        case SettingsDialog::TransferOptions:
        case SettingsDialog::Notifications:
        case SettingsDialog::Sms:
        case SettingsDialog::InternalAnnouncements:
        case SettingsDialog::InformationMenus:
        case SettingsDialog::TimeProfiles:
        case SettingsDialog::CallProfiles:
        case SettingsDialog::Lcr:
            return true;
    }
    return false;
}

void InstalledDialogs::open(SettingsDialog dialog, QWidget* parent) {
    switch (dialog) {
        case SettingsDialog::GeneralSettings:
            runDialog<GeneralSettingsDialog>(paths_, parent);
            return;
        case SettingsDialog::TransferOptions:
            runDialog<TransferOptionsDialog>(paths_, parent);
            return;
        case SettingsDialog::Notifications:
            runDialog<NotificationSettingsDialog>(paths_, parent);
            return;
        case SettingsDialog::Sms:
            runDialog<SmsSettingsDialog>(paths_, parent);
            return;
        case SettingsDialog::InternalAnnouncements:
            runDialog<InternalAnnouncementsDialog>(paths_, parent);
            return;
        case SettingsDialog::InformationMenus:
            runDialog<MenuOverviewDialog>(paths_, parent);
            return;
        case SettingsDialog::TimeProfiles:
            runDialog<TimeProfiles>(paths_, parent);
            return;
        case SettingsDialog::CallProfiles:
            runDialog<CallProfilesOverview>(paths_, parent);
            return;
        case SettingsDialog::Lcr:
            runDialog<ConfigLCR>(paths_, parent);
            return;
    }
}

}  // namespace config
