// Menus and tool bars of numbered commands.
#include "common/desktop/command_menus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QToolBar>

#include "common/desktop/theme_icons.h"

namespace desktop {
namespace {

QString commandName(int command) {
    return QStringLiteral("command%1").arg(command);
}

QAction* menuAction(QMainWindow& frame, int command) {
    return frame.findChild<QAction*>(commandName(command));
}

}  // namespace

void addCommandMenus(QMainWindow& frame, const std::vector<Menu>& menus, const CommandRunner& run,
                     const std::function<void()>& beforeShow) {
    for (const Menu& menu : menus) {
        QMenu* opened = frame.menuBar()->addMenu(QString::fromUtf8(menu.title));
        for (const MenuItem& item : menu.items) {
            if (item.command == 0) {
                opened->addSeparator();
                continue;
            }
            const QString text = QString::fromUtf8(item.text);
            QAction* action = opened->addAction(text.section(QLatin1Char('\t'), 0, 0));
            if (text.contains(QLatin1Char('\t'))) {
                action->setShortcut(QKeySequence(text.section(QLatin1Char('\t'), 1)));
            }
            action->setObjectName(commandName(item.command));
            action->setStatusTip(QString::fromUtf8(item.hint));
            QObject::connect(action, &QAction::triggered, &frame,
                             [run, command = item.command] { run(command); });
        }
        QObject::connect(opened, &QMenu::aboutToShow, &frame, beforeShow);
    }
}

void addCommandToolBar(QMainWindow& frame, const std::vector<ToolButton>& buttons,
                       const CommandRunner& run) {
    QToolBar* toolBar = frame.addToolBar(QStringLiteral("Werkzeuge"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolButton& button : buttons) {
        if (button.command == 0) {
            toolBar->addSeparator();
            continue;
        }
        const QAction* item = menuAction(frame, button.command);
        QAction* action =
            toolBar->addAction(themeIcon(button.themeIcon, button.icon, frame), item->text());
        action->setObjectName(QStringLiteral("tool%1").arg(button.command));
        action->setToolTip(item->text().remove(QLatin1Char('&')));
        action->setStatusTip(item->statusTip());
        QObject::connect(action, &QAction::triggered, &frame,
                         [run, command = button.command] { run(command); });
    }
}

void addCommandItems(QMenu& menu, const std::vector<MenuItem>& items, const CommandRunner& run,
                     const CommandRule& enabled) {
    for (const MenuItem& item : items) {
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(item.text));
        action->setObjectName(QStringLiteral("context%1").arg(item.command));
        action->setEnabled(enabled(item.command));
        QObject::connect(action, &QAction::triggered, &menu,
                         [run, command = item.command] { run(command); });
    }
}

void updateCommandStates(QMainWindow& frame, const CommandRule& enabled) {
    static const QRegularExpression prefix(QStringLiteral("^(command|tool)"));
    for (QAction* action : frame.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name.contains(prefix)) {
            action->setEnabled(enabled(QString(name).remove(prefix).toInt()));
        }
    }
}

}  // namespace desktop
