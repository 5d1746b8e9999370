// The configuration program's main window.
#include "config_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "common/desktop/message_box.h"
#include "common/desktop/theme_icons.h"
#include "common/settings/program_titles.h"
#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "config/check_before_leaving.h"
#include "config/config_help.h"
#include "config/dialog_launcher.h"
#include "config/t_main.h"
#include "names/desktop/names_dialogs.h"
#include "pcmconv/tvpcm32.h"

namespace config {
namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The pictures of the tool buttons: their freedesktop names and the style's picture where no
// theme has them.
struct ToolIcon {
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

ToolIcon iconOf(ConfigCommand command) {
    switch (command) {
        case ConfigCommand::GeneralSettings:
            return {"configure", QStyle::SP_FileDialogDetailedView};
        case ConfigCommand::UserAdministration:
            return {"system-users", QStyle::SP_DirHomeIcon};
        case ConfigCommand::TimeProfiles:
            return {"preferences-system-time", QStyle::SP_FileDialogInfoView};
        case ConfigCommand::CallProfiles:
            return {"call-start", QStyle::SP_FileDialogContentsView};
        case ConfigCommand::Lcr:
            return {"view-calendar-list", QStyle::SP_DriveNetIcon};
        case ConfigCommand::InformationMenus:
            return {"format-list-unordered", QStyle::SP_FileDialogListView};
        case ConfigCommand::Notifications:
            return {"preferences-desktop-notification", QStyle::SP_MessageBoxInformation};
        case ConfigCommand::HelpContents:
            return {"help-contents", QStyle::SP_DialogHelpButton};
        default:
            return {"", QStyle::SP_CustomBase};
    }
}

}  // namespace

ConfigFrame::ConfigFrame(settings::InstallationPaths paths, DialogLauncher& launcher,
                         ShellServices services)
    : paths_(std::move(paths)),
      launcher_(launcher),
      services_(std::move(services)),
      client_(new TMain(this)),
      fitTimer_(new QTimer(this)) {
    setWindowTitle(QString::fromUtf8(settings::kConfigurationTitle));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    createActions();
    createMenus();
    createToolBar();
    // A line high even while it shows nothing, so that the menu hints have their place.
    statusBar()->setMinimumHeight(statusBar()->fontMetrics().height() + kStatusBarPadding);
    setCentralWidget(client_);
    client_->load(paths_.settings());
    connect(client_, &TMain::okPressed, this, [this] { storeAndCheck(true); });
    connect(client_, &TMain::applyPressed, this, [this] { storeAndCheck(false); });
    connect(client_, &TMain::cancelPressed, this, &QWidget::close);
    placeAtStart();
    fitTimer_->setSingleShot(true);
    connect(fitTimer_, &QTimer::timeout, this, &ConfigFrame::fitToClient);
    fitTimer_->start(kFitDelay);
}

void ConfigFrame::createActions() {
    for (const Menu& menu : mainMenu()) {
        for (const MenuItem& item : menu.items) {
            auto* action = new QAction(qText(item.text), this);
            action->setStatusTip(qText(item.hint));
            action->setToolTip(QString::fromStdString(plainText(item.text)));
            if (const std::optional<SettingsDialog> dialog = launchedDialog(item.command)) {
                action->setEnabled(launcher_.canOpen(*dialog));
            }
            connect(action, &QAction::triggered, this,
                    [this, command = item.command] { runCommand(command); });
            actions_[item.command] = action;
        }
    }
}

void ConfigFrame::createMenus() {
    for (const Menu& menu : mainMenu()) {
        QMenu* entries = menuBar()->addMenu(qText(menu.title));
        for (const MenuItem& item : menu.items) {
            entries->addAction(actions_.at(item.command));
            if (item.separatorAfter) {
                entries->addSeparator();
            }
        }
    }
}

void ConfigFrame::createToolBar() {
    QToolBar* toolBar = addToolBar(QStringLiteral("Werkzeuge"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const std::optional<ConfigCommand>& command : toolBarLayout()) {
        if (!command) {
            toolBar->addSeparator();
            continue;
        }
        QAction* action = actions_.at(*command);
        const ToolIcon icon = iconOf(*command);
        action->setIcon(desktop::themeIcon(icon.themeName, icon.fallback, *this));
        toolBar->addAction(action);
    }
}

void ConfigFrame::placeAtStart() {
    // The top-left corner lies half the first size left of and above the work area's centre.
    resize(kFirstWidth, kFirstHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QPoint centre = screen->availableGeometry().center();
        move(centre.x() - kFirstWidth / 2, centre.y() - kFirstHeight / 2);
    }
}

void ConfigFrame::fitToClient() {
    fitTimer_->stop();
    const QPoint place = pos();
    resize(sizeHint().expandedTo(QSize(kFirstWidth, kFirstHeight)));
    move(place);
    fitted_ = true;
}

void ConfigFrame::comeToTheFront() {
    // Minimised and restored, so that it catches the eye even when it was shown already.
    showMinimized();
    showNormal();
    raise();
    activateWindow();
}

void ConfigFrame::runCommand(ConfigCommand command) {
    if (const std::optional<SettingsDialog> dialog = launchedDialog(command)) {
        if (launcher_.canOpen(*dialog)) {
            launcher_.open(*dialog, this);
        }
        return;
    }
    switch (command) {
        case ConfigCommand::Exit:
            close();
            return;
        case ConfigCommand::VoiceServer:
            services_.startProgram("tv_serv", {"nosplash"});
            return;
        case ConfigCommand::Logs:
            services_.startProgram("tv_log", {"nosplash"});
            return;
        case ConfigCommand::Calls:
            services_.startProgram("tv_phone", {"nosplash"});
            return;
        case ConfigCommand::UserAdministration:
            names_desktop::runNamesAdministration(this);
            return;
        case ConfigCommand::HolidayList:
            if (!services_.openIniFile(paths_.programDirectory +
                                       std::string(settings::kHolidayFileName))) {
                desktop::showMessageBox(this,
                                        "Keine Applikation zur Anzeige von INI-Dateien gefunden",
                                        "Fehler", desktop::MessageIcon::Error);
            }
            return;
        case ConfigCommand::HelpContents:
            showHelp(this, "conf");
            return;
        case ConfigCommand::About:
            names_desktop::showAboutDialog(this, QStringLiteral("Telvanta"),
                                           QString::fromUtf8(settings::kConfigurationTitle));
            return;
        default:
            // The settings dialogs went through the launcher above.
            return;
    }
}

void ConfigFrame::storeAndCheck(bool leaveWhenDone) {
    if (!client_->store(paths_.settings())) {
        // The check would examine an assignment that is not the one on the screen.
        desktop::showMessageBox(
            this, "Die Einstellungen konnten nicht gespeichert werden: " + paths_.settingsFile,
            "Fehler", desktop::MessageIcon::Error);
        return;
    }
    const CheckResult result = runConsistencyCheck(this, paths_, services_);
    if (leaveWhenDone && result == CheckResult::Close) {
        close();
    }
}

void ConfigFrame::storePosition() {
    const QRect frame = frameGeometry();
    const std::string rectangle = std::to_string(frame.left()) + "," + std::to_string(frame.top()) +
                                  "," + std::to_string(frame.left() + frame.width()) + "," +
                                  std::to_string(frame.top() + frame.height());
    // Only this program writes the key and no program reads it: a failed write harms nothing.
    [[maybe_unused]] const bool stored = settings::writeSetting(
        platform::ProfileFile::winIni(), settings::winini::kConfigWindowPosition, rectangle);
}

void ConfigFrame::closeEvent(QCloseEvent* event) {
    storePosition();
    // Stops a playing announcement and deletes the temporary WAV files.
    nextwave();
    event->accept();
}

}  // namespace config
