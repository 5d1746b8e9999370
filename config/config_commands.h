// The commands of the configuration program's menu and tool bar, as data: which menu holds
// which item with which hint, where the separators lie, and the tool bar's order.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "config/dialog_launcher.h"

namespace config {

enum class ConfigCommand {
    Exit,
    VoiceServer,
    Logs,
    Calls,
    GeneralSettings,
    UserAdministration,
    TimeProfiles,
    CallProfiles,
    Lcr,
    InformationMenus,
    TransferOptions,
    Notifications,
    Sms,
    InternalAnnouncements,
    HolidayList,
    HelpContents,
    About,
};

struct MenuItem {
    ConfigCommand command;
    std::string_view text;  // with its mnemonic
    std::string_view hint;  // shown in the status bar; empty for none
    bool separatorAfter = false;
};

struct Menu {
    std::string_view title;
    std::span<const MenuItem> items;
};

// "&Datei", "&Öffnen", "&Konfiguration", "&Hilfe".
std::span<const Menu> mainMenu();

// The tool bar from left to right; nothing stands for a separator.
std::span<const std::optional<ConfigCommand>> toolBarLayout();

// The item of a command.
const MenuItem& menuItem(ConfigCommand command);

// The item's text as a button's tip: without mnemonics, dots and shortcut.
std::string plainText(std::string_view itemText);

// The settings dialog a command opens through the launcher, if it is one of those.
std::optional<SettingsDialog> launchedDialog(ConfigCommand command);

}  // namespace config
