// The frame of tv_log.
#include "logview/log_frame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

#include "common/desktop/call_action_prompt.h"
#include "common/desktop/command_menus.h"
#include "common/desktop/frame_state.h"
#include "common/desktop/message_box.h"
#include "common/desktop/my_list_window.h"
#include "common/settings/settings_store.h"
#include "logview/all_voice_mail.h"
#include "logview/caller_info.h"
#include "logview/help_topic.h"
#include "logview/log_view.h"
#include "logview/setting_prompts.h"
#include "logview/t_main.h"
#include "logview/voice_mail_dialog.h"
#include "names/desktop/names_dialogs.h"
#include "names/file_helpers.h"
#include "platform/case_insensitive_path.h"
#include "platform/program_start.h"

namespace logview {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 455;
constexpr int kMinimumWidth = 600;
constexpr int kMinimumHeight = 380;
constexpr int kEdge = 50;

enum Command : int {
    kDeleteLog = 3003,
    kQuit = 24310,
    kAnsweringMachine = 3005,
    kOwnVoiceMails = 3002,
    kAllVoiceMails = 3001,
    kCalls = 3015,
    kSendSms = 3032,
    kSmsLog = 3009,
    kCallBackLog = 3114,
    kFaxLog = 3010,
    kLearnNumber = 3011,
    kUserAdministration = 3022,
    kCallAction = 3039,
    kShowMsn = 3041,
    kVoiceMailIds = 3006,
    kCallBack = 3113,
    kContents = 3047,
    kAbout = 3050,
};

constexpr const char* kCallActionPrompt =
    "Geben Sie eine Kommandozeile ein, die bei einem Anruf ausgeführt werden soll. (&NR als "
    "Platzhalter für die Nummer, &NA für den Telefonbuchnamen, &MSN für die angerufene "
    "Nummer)";

const std::vector<desktop::Menu>& menus() {
    static const std::vector<desktop::Menu> list = {
        {"&Datei",
         {{kDeleteLog, "&Löschen", "Löschen des Protokolls und der Anrufbeantworter-Nachrichten"},
          {0, nullptr, nullptr},
          {kQuit, "&Beenden\tAlt+F4", "Beenden des Programms"}}},
        {"&Bearbeiten",
         {{kAnsweringMachine, "&Anrufbeantworter abhören...",
           "Abhören der eingegangenen Anrufbeantworter-Nachrichten"},
          {kOwnVoiceMails, "Voice-&Mails abhören (eigene)...",
           "Abhören der vorhandenen, eigenen Voice-Mail-Nachrichten"},
          {0, nullptr, nullptr},
          {kAllVoiceMails, "&Voice-Mails kontrollieren (alle)...",
           "Übersicht über alle Voice-Mails (auch andere Benutzer)"}}},
        {"&Öffnen",
         {{kCalls, "&Anrufe...", "Übersicht über alle Anrufe"},
          {kSendSms, "&SMS senden...", "Schreiben und Senden einer SMS-Nachricht"},
          {kSmsLog, "&SMS-Benachrichtigungs-Protokoll...",
           "Protokoll über die getätigten SMS-Nachrichten"},
          {kCallBackLog, "Rückruf-Protokoll...",
           "Protokoll über ausgeführte und fehlgeschlagene Rückrufversuche"},
          {kFaxLog, "&Fax-Sende-Protokoll...",
           "Protokoll über die getätigten Anrufe zur Benachrichtigung"}}},
        {"&Konfiguration",
         {{kLearnNumber, "&Nummer lernen...",
           "Aktuellen Anrufer aus der Liste ins Telefonbuch aufnehmen"},
          {kUserAdministration, "&Benutzerverwaltung...",
           "Konfiguration der Benutzerverwaltung und des Telefonbuchs"},
          {kCallAction, "&Standardaktion bei Anruf...",
           "Befehl, der bei einem gemeldeten Anruf ausgeführt wird"},
          {0, nullptr, nullptr},
          {kShowMsn, "Freischaltung von &MSN's für Anrufmeldung...",
           "Welche Anrufe sollen auf diesem Rechner gemeldet werden?"},
          {kVoiceMailIds, "Freischaltung von &Voice-Mail-Nummern...",
           "Eingabe der für diese Workstation offenen Voice-Mail-Nummern"}}},
        {"&Hilfe",
         {{kContents, "&Inhalt", "Anzeige der Hilfe zum Protokoll"},
          {0, nullptr, nullptr},
          {kAbout, "I&nfo über...", "Programmversion und Hersteller"}}},
    };
    return list;
}

}  // namespace

QRect framePlacement(const QRect& screen, const std::optional<QRect>& stored, int firstWidth) {
    const int top = screen.height() < 500 ? 0 : screen.height() / 2 - 227;
    const int firstFrameWidth = std::min(std::max(kWidth, firstWidth), screen.width());
    QRect place((screen.width() - firstFrameWidth) / 2, top, firstFrameWidth, kHeight);
    if (!stored) {
        return place;
    }
    int x = stored->x();
    int y = stored->y();
    if (x < 0 || x > screen.width() - kEdge) {
        x = 0;
    }
    if (y < 0 || y > screen.height() - kEdge) {
        y = 0;
    }
    const int width = std::max(std::min(stored->width(), screen.width()), kMinimumWidth);
    const int height = std::max(std::min(stored->height(), screen.height()), kMinimumHeight);
    return {x, y, width, height};
}

LogFrame::LogFrame(const ViewerPaths& paths) : paths_(paths), client_(new TMain(paths, this)) {
    setWindowTitle(QString::fromLatin1(kLogWindowTitle));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    setCentralWidget(client_);
    createMenus();
    createToolBar();
    statusBar()->setObjectName(QStringLiteral("statusBar"));
    connect(client_, &TMain::statusText, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(client_, &TMain::callLogChanged, this, &LogFrame::updateCommands);
    connect(client_, &TMain::contextMenuRequested, this, [this] {
        QMenu* menu = contextMenu();
        menu->exec(QCursor::pos());
        menu->deleteLater();
    });
    updateCommands();
}

void LogFrame::createMenus() {
    desktop::addCommandMenus(
        *this, menus(), [this](int command) { runCommand(command); }, [this] { updateCommands(); });
}

void LogFrame::createToolBar() {
    // Separators group the buttons: programs, the log, the names, messages, voice mails,
    // notification logs.
    const std::vector<desktop::ToolButton> buttons = {
        {kCalls, "call-incoming", QStyle::SP_FileDialogListView},
        {kSendSms, "mail-send", QStyle::SP_ArrowRight},
        {0, nullptr, QStyle::SP_CustomBase},
        {kDeleteLog, "edit-delete", QStyle::SP_TrashIcon},
        {0, nullptr, QStyle::SP_CustomBase},
        {kUserAdministration, "system-users", QStyle::SP_DirHomeIcon},
        {kLearnNumber, "list-add-user", QStyle::SP_FileDialogNewFolder},
        {0, nullptr, QStyle::SP_CustomBase},
        {kAnsweringMachine, "call-voicemail", QStyle::SP_MediaVolume},
        {kOwnVoiceMails, "mail-folder-inbox", QStyle::SP_MediaPlay},
        {0, nullptr, QStyle::SP_CustomBase},
        {kAllVoiceMails, "view-list-details", QStyle::SP_FileDialogDetailedView},
        {0, nullptr, QStyle::SP_CustomBase},
        {kFaxLog, "document-send", QStyle::SP_FileIcon},
        {kSmsLog, "view-history", QStyle::SP_FileDialogInfoView},
    };
    desktop::addCommandToolBar(*this, buttons, [this](int command) { runCommand(command); });
}

bool LogFrame::commandEnabled(int command) const {
    switch (command) {
        case kDeleteLog:
        case kLearnNumber:
            return platform::resolveExistingPath(paths_.callLog()).has_value();
        case kAnsweringMachine:
            return names::existFile(paths_.mailDirectory() + "rec*.pcm");
        case kOwnVoiceMails:
            for (const std::string& user : client_->userNumbers()) {
                if (names::existFile(paths_.mailDirectory() + user + "*.pcm")) {
                    return true;
                }
            }
            return client_->userNumbers().empty();  // then the command says what is missing
        case kAllVoiceMails:
            return names::existFile(paths_.mailDirectory() + "0*.pcm");
        case kSmsLog:
            return names::existFile(paths_.workingDirectory + "sms.log");
        case kCallBackLog:
            return names::existFile(paths_.workingDirectory + "dial.log");
        case kFaxLog:
            return names::existFile(paths_.workingDirectory + "fax.log");
        case kCallBack:
            return client_->callBackPossible();
        default:
            return true;
    }
}

void LogFrame::updateCommands() {
    desktop::updateCommandStates(*this, [this](int command) { return commandEnabled(command); });
}

void LogFrame::runCommand(int command) {
    switch (command) {
        case kDeleteLog:
            client_->deleteCallLog();
            break;
        case kQuit:
            close();
            break;
        case kAnsweringMachine:
            openAnsweringMachine();
            break;
        case kOwnVoiceMails:
            openOwnVoiceMails();
            break;
        case kAllVoiceMails: {
            AllVoiceMail dialog(this, paths_.workingDirectory, paths_.helpDirectory,
                                [this] { return client_->newLinesSerial(); });
            dialog.exec();
            break;
        }
        case kCalls:
            static_cast<void>(platform::startProgram("tv_phone", {"nosplash"}));
            break;
        case kSendSms:
            static_cast<void>(platform::startProgram("smsedit", {}));
            break;
        case kSmsLog:
            openLogView(LogKind::Sms);
            break;
        case kCallBackLog:
            openLogView(LogKind::CallBack);
            break;
        case kFaxLog:
            openLogView(LogKind::Fax);
            break;
        case kLearnNumber:
            learnNumber();
            break;
        case kUserAdministration:
            names_desktop::runNamesAdministration(this);
            break;
        case kCallAction:
            desktop::configureCallAction(this, QString::fromUtf8(kCallActionPrompt));
            break;
        case kShowMsn:
            askShowMsn(this, paths_.helpDirectory);
            break;
        case kVoiceMailIds:
            if (askVoiceMailIds(this, paths_.helpDirectory)) {
                client_->reloadVoiceMailIds();
            }
            break;
        case kCallBack:
            client_->callBack();
            break;
        case kContents:
            names_desktop::showHtmlHelp(this, QString::fromStdString(paths_.helpDirectory),
                                        QStringLiteral("TV32.HTM"), QString(),
                                        QStringLiteral("Kein HTML-Browser gefunden."),
                                        QStringLiteral("Hilfedatei wurde nicht gefunden."));
            break;
        case kAbout:
            names_desktop::showAboutDialog(this, QStringLiteral("Telvanta"),
                                           QString::fromLatin1(kLogWindowTitle));
            break;
        default:
            break;
    }
    updateCommands();
}

void LogFrame::openAnsweringMachine() {
    CallerInfo player(this, paths_.callLog(), paths_.workingDirectory, paths_.helpDirectory,
                      "+@rec", [this](long line) { client_->selectCallLine(line); });
    player.exec();
}

void LogFrame::openLogView(LogKind kind) {
    TLogView view(this, kind, paths_, client_->phoneBook());
    view.exec();
}

QMenu* LogFrame::contextMenu() {
    static const std::vector<desktop::MenuItem> kContextItems = {
        {kCallBack, "&Rückruf...", ""},
        {kLearnNumber, "&Nummer lernen...", ""},
        {0, nullptr, nullptr},
        {kUserAdministration, "&Benutzerverwaltung...", ""},
    };
    auto* menu = new QMenu(this);
    desktop::addCommandItems(
        *menu, kContextItems, [this](int command) { runCommand(command); },
        [this](int command) { return commandEnabled(command); });
    return menu;
}

void LogFrame::openOwnVoiceMails() {
    if (client_->userNumbers().empty()) {
        desktop::showMessageBox(this, "Sie haben Ihre Voice-Mail-Usernummer nicht konfiguriert!",
                                "Fehler", desktop::MessageIcon::Error);
        return;
    }
    for (const std::string& user : client_->userNumbers()) {
        VoiceMailDialog dialog(this, user, paths_.workingDirectory, paths_.programDirectory,
                               paths_.helpDirectory, [this] { return client_->newLinesSerial(); });
        dialog.exec();
    }
}

void LogFrame::learnNumber() {
    QString number = client_->selectedNumber();
    if (number == QStringLiteral("?")) {
        number.clear();
    }
    const int position = client_->callList()->SelectedRowPosition();
    QString name = position < 0 ? QString() : client_->callList()->CellText(position, 4);
    if (name.startsWith(QLatin1Char('?'))) {
        name.clear();  // no phone-book name yet
    }
    names_desktop::runNamesAdministration(this, number, name);
    // The phone book may have learnt the number: the names in the list follow.
    if (client_->phoneBook().reloadIfChanged()) {
        client_->readWholeCallLog();
    }
}

void LogFrame::showAsStored() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect place =
        framePlacement(area, desktop::storedFramePosition(settings::winini::kLogWindowPosition),
                       client_->widthShowingEveryColumn());
    move(place.topLeft());
    resize(place.size());
    desktop::showFrameAsStored(*this, settings::winini::kLogWindowState);
}

void LogFrame::closeEvent(QCloseEvent* event) {
    [[maybe_unused]] const bool stored = desktop::storeFramePlacement(
        *this, settings::winini::kLogWindowPosition, settings::winini::kLogWindowState);
    client_->CanClose();
    event->accept();
}

}  // namespace logview
