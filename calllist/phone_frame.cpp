// The frame of tv_phone.
#include "calllist/phone_frame.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "calllist/t_main.h"
#include "common/desktop/call_action_prompt.h"
#include "common/desktop/command_menus.h"
#include "common/desktop/frame_state.h"
#include "names/desktop/names_dialogs.h"
#include "platform/program_start.h"

namespace calllist {
namespace {

constexpr int kSmallestSide = 100;

enum Command : int {
    kDeleteLog = 3029,
    kQuit = 24310,
    kLearnNumber = 3011,
    kUserAdministration = 3022,
    kCallAction = 3039,
    kCallBack = 3113,
    kCallLog = 3014,
    kSendSms = 3032,
    kContents = 3047,
    kAbout = 3019,
};

const std::vector<desktop::Menu>& menus() {
    static const std::vector<desktop::Menu> list = {
        {"&Datei",
         {{kDeleteLog, "&Löschen", "Löschen des Anruferprotokolls"},
          {0, nullptr, nullptr},
          {kQuit, "&Beenden\tAlt+F4", "Beenden des Programms"}}},
        {"&Konfiguration",
         {{kLearnNumber, "&Nummer lernen...",
           "Aufnahme der aktuellen Nummer in das Anrufer-Telefonbuch"},
          {kUserAdministration, "&Benutzerverwaltung...",
           "Konfiguration der Benutzerverwaltung und des Telefonbuchs"},
          {0, nullptr, nullptr},
          {kCallAction, "&Standardaktion bei Anruf...", ""}}},
        {"&Öffnen",
         {{kCallBack, "&Zurückrufen...", "Telefonnumer des akuellen Eintrags zurückrufen"},
          {kCallLog, "&Protokoll...", "Protokoll und Zugriff auf Sprachaufzeichnungen"},
          {kSendSms, "&SMS senden...", ""}}},
        {"&Hilfe", {{kContents, "&Inhalt", ""}, {0, nullptr, nullptr}, {kAbout, "I&nfo...", ""}}},
    };
    return list;
}

const std::vector<desktop::ToolButton> kToolButtons = {
    {kCallLog, "view-list-text", QStyle::SP_FileDialogContentsView},
    {kSendSms, "mail-send", QStyle::SP_ArrowRight},
    {0, nullptr, QStyle::SP_CustomBase},
    {kDeleteLog, "edit-delete", QStyle::SP_TrashIcon},
    {0, nullptr, QStyle::SP_CustomBase},
    {kUserAdministration, "system-users", QStyle::SP_DirHomeIcon},
    {kLearnNumber, "list-add-user", QStyle::SP_FileDialogNewFolder},
    {kCallBack, "call-outgoing", QStyle::SP_ArrowRight},
    {0, nullptr, QStyle::SP_CustomBase},
    {kContents, "help-contents", QStyle::SP_MessageBoxQuestion},
};

const std::vector<desktop::MenuItem> kContextItems = {
    {kCallBack, "&Rückruf...", ""},
    {kLearnNumber, "&Nummer lernen...", ""},
    {0, nullptr, nullptr},
    {kUserAdministration, "&Benutzerverwaltung...", ""},
};

// The prompt stands whole, as the user reads it, so that a search for the text finds it.
// clang-format off
constexpr const char* kCallActionPrompt = "Geben Sie eine Kommandozeile ein, die bei einem Anruf ausgeführt werden soll. (&NR als Platzhalter für die Nummer,&NA für den Telefonbuchnamen)";
// clang-format on

QRect screenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

QRect framePlacement(const QRect& screen, const QSize& standard,
                     const std::optional<QRect>& stored) {
    if (!stored) {
        return {(screen.width() - standard.width()) / 2, 0, standard.width(), standard.height()};
    }
    const int x = stored->x() < 0 || stored->x() > screen.width() ? 0 : stored->x();
    const int y = stored->y() < 0 || stored->y() > screen.height() ? 0 : stored->y();
    const int width = stored->width() > screen.width() || stored->width() < kSmallestSide
                          ? kClientWidth
                          : stored->width();
    const int height = stored->height() > screen.height() || stored->height() < kSmallestSide
                           ? kClientHeight
                           : stored->height();
    return {x, y, width, height};
}

PhoneFrame::PhoneFrame(const settings::InstallationPaths& paths, const platform::Clock& clock)
    : paths_(paths), client_(new TMain(paths, this, clock)) {
    setWindowTitle(QString::fromLatin1(kPhoneWindowTitle));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    setCentralWidget(client_);
    desktop::addCommandMenus(
        *this, menus(), [this](int command) { runCommand(command); }, [this] { updateCommands(); });
    desktop::addCommandToolBar(*this, kToolButtons, [this](int command) { runCommand(command); });
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    connect(client_, &TMain::statusText, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(client_, &TMain::listChanged, this, &PhoneFrame::updateCommands);
    connect(client_, &TMain::contextMenuRequested, this, &PhoneFrame::showContextMenu);
    updateCommands();
}

bool PhoneFrame::commandEnabled(int command) const {
    switch (command) {
        case kDeleteLog:
        case kLearnNumber:
            return client_->hasRows();
        case kCallBack:
            return client_->callBackAvailable();
        default:
            return true;
    }
}

void PhoneFrame::updateCommands() {
    desktop::updateCommandStates(*this, [this](int command) { return commandEnabled(command); });
}

void PhoneFrame::runCommand(int command) {
    switch (command) {
        case kDeleteLog:
            client_->deleteLog();
            break;
        case kQuit:
            close();
            break;
        case kLearnNumber:
            learnNumber();
            break;
        case kUserAdministration:
            administerUsers();
            break;
        case kCallAction:
            desktop::configureCallAction(this, QString::fromUtf8(kCallActionPrompt));
            break;
        case kCallBack:
            callBack();
            break;
        case kCallLog:
            startProgram("tv_log", {"nosplash"});
            break;
        case kSendSms:
            startProgram("smsedit", {});
            break;
        case kContents:
            names_desktop::showHtmlHelp(this, QString::fromStdString(paths_.helpDirectory),
                                        QStringLiteral("TV32.HTM"), QString(),
                                        QStringLiteral("Kein HTML-Browser gefunden."),
                                        QStringLiteral("Hilfedatei wurde nicht gefunden."));
            break;
        case kAbout:
            names_desktop::showAboutDialog(this, QStringLiteral("Telvanta"),
                                           QString::fromLatin1(kPhoneWindowTitle));
            break;
        default:
            break;
    }
    updateCommands();
}

void PhoneFrame::showContextMenu() {
    updateCommands();
    QMenu menu(this);
    desktop::addCommandItems(
        menu, kContextItems, [this](int command) { runCommand(command); },
        [this](int command) { return commandEnabled(command); });
    menu.exec(QCursor::pos());
}

void PhoneFrame::learnNumber() {
    names_desktop::runNamesAdministration(this, client_->selectedNumber());
    client_->checkPhoneBook();
}

void PhoneFrame::administerUsers() {
    names_desktop::runNamesAdministration(this);
    client_->checkPhoneBook();
}

void PhoneFrame::callBack() {
    if (names_desktop::runRedial(this, client_->selectedNumber(), client_->selectedName(),
                                 QString::fromStdString(paths_.programDirectory))) {
        statusBar()->showMessage(QStringLiteral("Der Rückruf wurde in Auftrag gegeben."));
    }
}

void PhoneFrame::startProgram(const char* name, const std::vector<std::string>& arguments) {
    if (platform::startProgram(name, arguments) != platform::StartResult::Started) {
        statusBar()->showMessage(
            QStringLiteral("%1 konnte nicht gestartet werden.").arg(QString::fromLatin1(name)));
    }
}

void PhoneFrame::showAsStored() {
    // The first start shows every column of the list whole, however wide today's font makes
    // them; a stored width that cannot be used falls back to the classic width.
    const int width =
        std::min(std::max(kClientWidth, client_->widthShowingEveryColumn()), screenArea().width());
    const QSize standard(width, kClientHeight + menuBar()->sizeHint().height() +
                                    findChild<QToolBar*>()->sizeHint().height() +
                                    statusBar()->sizeHint().height());
    const QRect place =
        framePlacement(screenArea(), standard,
                       desktop::storedFramePosition(settings::winini::kPhoneWindowPosition));
    move(place.topLeft());
    resize(place.size());
    desktop::showFrameAsStored(*this, settings::winini::kPhoneWindowState);
}

void PhoneFrame::closeEvent(QCloseEvent* event) {
    // A minimised frame, or one moved off the screen, keeps the place stored before.
    const QRect place = normalGeometry();
    const QRect screen = screenArea();
    if (!isMinimized() && place.x() >= 0 && place.x() <= screen.width() && place.y() >= 0 &&
        place.y() <= screen.height()) {
        [[maybe_unused]] const bool stored = desktop::storeFramePlacement(
            *this, settings::winini::kPhoneWindowPosition, settings::winini::kPhoneWindowState);
    }
    client_->CanClose();
    event->accept();
}

}  // namespace calllist
