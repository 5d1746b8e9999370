// The server frame: tool bar, status bar, tray icon, placement and closing.
#include "my_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <optional>

#include "common/desktop/message_box.h"
#include "common/desktop/popup.h"
#include "common/desktop/theme_icons.h"
#include "common/settings/settings_store.h"
#include "common/settings/settings_vocabulary.h"
#include "server/engine/server_engine.h"
#include "server/program/program_commands.h"
#include "server/program/server_icon.h"
#include "server/program/t_main.h"

namespace server {

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "left,top,width,height" as win.ini keeps it; nothing unless all four are numbers.
std::optional<QRect> parseRectangle(const std::string& text) {
    const QStringList parts = QString::fromStdString(text).split(QLatin1Char(','));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4] = {};
    for (int index = 0; index < 4; ++index) {
        bool number = false;
        values[index] = parts[index].trimmed().toInt(&number);
        if (!number) {
            return std::nullopt;
        }
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

struct ToolButton {
    ProgramCommand command{};
    const char* text = nullptr;  // nullptr: a separator
    const char* hint = nullptr;
    const char* themeIcon = nullptr;  // the freedesktop icon name (theme_icons.h)
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;  // where no theme has it
};

constexpr ToolButton kToolSeparator{};

// The tool bar's buttons.
constexpr ToolButton kToolButtons[] = {
    {ProgramCommand::Configuration, "Konfiguration", "Startet das Konfigurations-Modul",
     "configure", QStyle::SP_FileDialogDetailedView},
    {ProgramCommand::Logs, "Protokolle", "Zugriff auf die verschiedenen Protokolle",
     "view-list-text", QStyle::SP_FileDialogContentsView},
    {ProgramCommand::CallList, "Anrufe", "Liste der aufgezeichneten Anrufe", "call-incoming",
     QStyle::SP_FileDialogListView},
    kToolSeparator,
    {ProgramCommand::ShortMessage, "SMS", "Kurznachricht(SMS) an ein Handy senden", "mail-send",
     QStyle::SP_ArrowRight},
    kToolSeparator,
    {ProgramCommand::Manual, "Handbuch", "Online-Hilfe und Handbuch", "help-contents",
     QStyle::SP_MessageBoxQuestion},
};

struct TrayEntry {
    std::optional<ProgramCommand> command;  // nothing: "&Schließen"
    const char* text;                       // nullptr: a separator
};

constexpr TrayEntry kTrayEntries[] = {
    {ProgramCommand::Logs, "&Protokolle..."},
    {ProgramCommand::CallList, "&Anrufe..."},
    {ProgramCommand::Configuration, "&Konfiguration..."},
    {std::nullopt, nullptr},
    {ProgramCommand::ShortMessage, "&SMS senden..."},
    {std::nullopt, nullptr},
    {ProgramCommand::Manual, "&Handbuch..."},
    {std::nullopt, nullptr},
    {std::nullopt, "&Schließen"},
};

}  // namespace

MyFrame::MyFrame() {
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowIcon(serverIcon());
    createToolBar();
    messageCounter_ = new QLabel(QStringLiteral("AB:?"), this);
    messageCounter_->setObjectName(QStringLiteral("messageCounter"));
    statusBar()->addPermanentWidget(messageCounter_);
    createTrayIcon();
}

MyFrame::~MyFrame() = default;

void MyFrame::attachEngine(ServerEngine& engine) {
    engine_ = &engine;
    client_ = new TMain(engine, this);
    setCentralWidget(client_);
    placeFromProfile();
    // The session really ends (or the program quits): CAPI is released before the system
    // goes down. The session manager's request to save data is no such end: the user may
    // still cancel the logout, and the server has to answer calls on.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { engine_->stop(); });
}

void MyFrame::createToolBar() {
    QToolBar* toolBar = addToolBar(QStringLiteral("Werkzeuge"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    QFont font = toolBar->font();
    font.setPointSize(10);
    toolBar->setFont(font);
    // Icons only, as small as the channel list is narrow; the hints say what they do.
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setMovable(false);
    for (const ToolButton& button : kToolButtons) {
        if (button.text == nullptr) {
            toolBar->addSeparator();
            continue;
        }
        QAction* action =
            toolBar->addAction(desktop::themeIcon(button.themeIcon, button.icon, *this),
                               QString::fromUtf8(button.text));
        action->setObjectName(QStringLiteral("command%1").arg(static_cast<int>(button.command)));
        action->setToolTip(QString::fromUtf8(button.hint));
        action->setStatusTip(QString::fromUtf8(button.hint));
        connect(action, &QAction::triggered, this,
                [this, command = button.command] { runCommand(command); });
    }
}

void MyFrame::createTrayIcon() {
    trayMenu_ = new QMenu(this);
    for (const TrayEntry& entry : kTrayEntries) {
        if (entry.text == nullptr) {
            trayMenu_->addSeparator();
            continue;
        }
        QAction* action = trayMenu_->addAction(QString::fromUtf8(entry.text));
        if (!entry.command) {
            connect(action, &QAction::triggered, this, &QWidget::close);
            continue;
        }
        connect(action, &QAction::triggered, this,
                [this, command = *entry.command] { runCommand(command); });
    }
    trayIcon_ = new QSystemTrayIcon(serverIcon(), this);
    // The notification area shows at most 63 characters of the tip.
    trayIcon_->setToolTip(QString::fromLatin1(kTitle).left(63));
    trayIcon_->setContextMenu(trayMenu_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    toggleFromTray();
                }
            });
}

void MyFrame::placeFromProfile() {
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    const std::optional<QRect> stored =
        parseRectangle(settings::readSetting(winIni, settings::winini::kServerWindowPosition));
    if (stored) {
        move(std::max(0, stored->left()), std::max(0, stored->top()));
        resize(stored->size());
    }
    hidden_ = settings::readSetting(winIni, settings::winini::kServerWindowState) != "1";
    if (!hidden_) {
        show();
    }
    // Without a stored place the frame goes to the top right corner; its size is known
    // once it has been laid out for showing.
    if (!stored) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().right() + 1 - frameGeometry().width(), 0);
        }
    }
}

void MyFrame::storeVisibility() {
    [[maybe_unused]] const bool stored = settings::writeSetting(
        platform::ProfileFile::winIni(), settings::winini::kServerWindowState, hidden_ ? "0" : "1");
}

void MyFrame::runCommand(ProgramCommand command) {
    runProgramCommand(command, engine_ ? engine_->paths().helpDirectory : std::string(), this);
}

void MyFrame::showInFront() {
    const bool wasHidden = hidden_;
    hidden_ = false;
    showNormal();
    raise();
    activateWindow();
    // win.ini keeps saying where the frame is, so the next start shows it the same way.
    if (wasHidden) {
        storeVisibility();
    }
}

void MyFrame::comeToTheFront() {
    // Minimised and restored, so it catches the user's eye even when it was shown already.
    showMinimized();
    showInFront();
}

void MyFrame::toggleFromTray() {
    if (hidden_) {
        showInFront();
        return;
    }
    hidden_ = true;
    hide();
    storeVisibility();
}

void MyFrame::showErrorBox(std::string_view title, std::string_view text) {
    desktop::showMessageBox(this, std::string(text), std::string(title),
                            desktop::MessageIcon::Error);
}

void MyFrame::showStatusText(std::string_view text) {
    statusBar()->showMessage(qText(text));
}

void MyFrame::showMessageCounter(std::string_view text) {
    messageCounter_->setText(qText(text));
}

void MyFrame::refreshChannelRow(ChannelIndex channel) {
    if (client_ != nullptr) {
        client_->RefreshChannelRow(channel);
    }
}

void MyFrame::selectChannelRow(ChannelIndex channel) {
    if (client_ != nullptr) {
        client_->selectChannelRow(channel);
    }
}

void MyFrame::deselectChannelRow(ChannelIndex channel) {
    if (client_ != nullptr) {
        client_->deselectChannelRow(channel);
    }
}

bool MyFrame::reportsCallsHere() const {
    return client_ != nullptr && client_->reportsCallsHere();
}

void MyFrame::bringServerWindowToFront() {
    // A call puts a shown frame in front of the other windows, as the system's "bring to
    // the foreground" does; it never takes a frame out of the notification area or
    // restores a minimised one: the user put it there.
    if (!hidden_ && !isMinimized()) {
        raise();
        activateWindow();
    }
    if (desktop::TPopup* popup = desktop::currentPopup()) {
        popup->activateWindow();
    }
}

void MyFrame::showPopup(std::string_view firstLine, std::string_view secondLine,
                        std::string_view action) {
    desktop::showOrRefreshPopup(this, qText(firstLine), qText(secondLine), qText(action));
}

void MyFrame::capiStarted() {
    client_->setUpChannels();
    keepInsideTheScreen();
    trayIcon_->show();
}

void MyFrame::keepInsideTheScreen() {
    const QScreen* display = screen();
    if (display == nullptr) {
        return;
    }
    // Fitted to its rows, the frame may have grown past the right edge of the screen.
    const QRect area = display->availableGeometry();
    const QRect outline = frameGeometry();
    if (outline.right() > area.right()) {
        move(std::max(area.left(), area.right() + 1 - outline.width()), y());
    }
}

void MyFrame::ticked() {
    // Minimising sends the server to the notification area.
    if (!hidden_ && isMinimized()) {
        hidden_ = true;
        hide();
        storeVisibility();
    }
}

void MyFrame::removeTrayIcon() {
    trayIcon_->hide();
}

void MyFrame::endProgram(int exitCode) {
    QCoreApplication::exit(exitCode);
}

bool MyFrame::CanClose() {
    const QString position =
        QStringLiteral("%1,%2,%3,%4").arg(x()).arg(y()).arg(width()).arg(height());
    [[maybe_unused]] const bool stored =
        settings::writeSetting(platform::ProfileFile::winIni(),
                               settings::winini::kServerWindowPosition, position.toStdString());
    return client_ == nullptr || client_->CanClose();
}

void MyFrame::closeEvent(QCloseEvent* event) {
    if (!CanClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::exit(0);
}

}  // namespace server
