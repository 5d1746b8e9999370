// The menus and tool bar of a desktop program's frame, built from tables of numbered
// commands.
//
// Every menu item becomes an action named "command<n>" with its hint as status tip, every
// tool button an action named "tool<n>" with the menu item's text and hint; both run the
// frame's command n. Before a menu opens, and whenever the frame asks, each action is
// enabled as the frame's rule says.
#pragma once

#include <QStyle>
#include <functional>
#include <vector>

class QMainWindow;
class QMenu;

namespace desktop {

struct MenuItem {
    int command;       // 0: a separator
    const char* text;  // "\t" divides the text from its shortcut
    const char* hint;
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

struct ToolButton {
    int command;                  // 0: a separator
    const char* themeIcon;        // the freedesktop icon name (theme_icons.h)
    QStyle::StandardPixmap icon;  // where no theme has it
};

using CommandRunner = std::function<void(int command)>;
using CommandRule = std::function<bool(int command)>;

// Adds the menus to the frame's menu bar.
void addCommandMenus(QMainWindow& frame, const std::vector<Menu>& menus, const CommandRunner& run,
                     const std::function<void()>& beforeShow);

// Adds the tool bar "Werkzeuge" with buttons for commands that are in the menus already.
void addCommandToolBar(QMainWindow& frame, const std::vector<ToolButton>& buttons,
                       const CommandRunner& run);

// The items of a pop-up menu (actions named "context<n>"), enabled by the rule; each runs its
// command.
void addCommandItems(QMenu& menu, const std::vector<MenuItem>& items, const CommandRunner& run,
                     const CommandRule& enabled);

// Enables or disables every command action of the frame by the rule.
void updateCommandStates(QMainWindow& frame, const CommandRule& enabled);

}  // namespace desktop
