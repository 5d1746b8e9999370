// tv_phone's client window.
#include "calllist/t_main.h"

#include <QApplication>
#include <QResizeEvent>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "calllist/core/call_announcement.h"
#include "common/desktop/message_box.h"
#include "common/desktop/my_list_window.h"
#include "common/desktop/popup.h"
#include "common/settings/settings_store.h"
#include "names/call_action.h"
#include "names/providers.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_name_part.h"
#include "platform/profile_file.h"
#include "platform/sound/sound_player.h"

namespace calllist {
namespace {

struct Column {
    const char* title;
    int width;           // in pixels, for the system's first, smaller font
    const char* sample;  // a typical text the column must show whole in today's font
};
constexpr Column kColumns[kColumnCount] = {
    {"Anruf um", 120, "00.00.0000     00:00:00"},
    {"Nummer des Anrufers", 120, "Nummer des Anrufers"},
    {"Name", 140, ""},
    {"gerufene Nummer", 80, "gerufene Nummer"},
    {"Dienst", 120, "16 = Sprache (digital)"},
};

constexpr int kMargin = 5;

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

TMain::TMain(settings::InstallationPaths paths, QWidget* parent, const platform::Clock& clock)
    : QWidget(parent),
      paths_(std::move(paths)),
      clock_(clock),
      reader_(paths_.workingDirectory + "phone.log"),
      phoneBook_(paths_.workingDirectory + "telbook.dat"),
      rowBuilder_(phoneBook_, names::outsideLinePrefix()),
      callList_(new desktop::TMyListWindow(this, kListId, QStringLiteral("Telvanta"),
                                           desktop::WidthStore::Save, desktop::RowSelection::Single,
                                           desktop::Banding::Plain)) {
    for (std::size_t column = 0; column < kColumnCount; ++column) {
        const Column& shown = kColumns[column];
        callList_->insertColumnFitting(static_cast<int>(column), QString::fromUtf8(shown.title),
                                       shown.width, QString::fromUtf8(shown.sample), Qt::AlignLeft);
    }
    callList_->RestoreColumnWidths();
    connect(callList_, &desktop::TMyListWindow::contextNotified, this,
            [this] { emit contextMenuRequested(); });
    connect(callList_, &desktop::TMyListWindow::selectNotified, this,
            [this] { emit listChanged(); });
    phoneBook_.reloadIfChanged();
    readCallBackAvailability();
    pollTimer_.setObjectName(QStringLiteral("timer1"));
    connect(&pollTimer_, &QTimer::timeout, this, &TMain::poll);
    pollTimer_.start(kPollInterval);
    // The first reading waits for the event loop, so that the window shows at once even when
    // the file lies on a slow share.
    QTimer::singleShot(0, this, &TMain::readWholeFile);
    callList_->setFocus();
}

TMain::~TMain() = default;

void TMain::readWholeFile() {
    readLines(reader_.reload(), Announcements::Off);
}

bool TMain::checkPhoneBook() {
    if (!phoneBook_.reloadIfChanged()) {
        return false;
    }
    readWholeFile();
    return true;
}

void TMain::readCallBackAvailability() {
    const int services =
        paths_.settings().readInt(settings::kCapiServicesSection, settings::capiServicesKey(1), 0);
    callBackAvailable_ = (services & settings::kServiceHoldRetrieve) != 0;
}

void TMain::poll() {
    if (polling_) {
        return;
    }
    polling_ = true;
    if (slowPolling_) {
        slowPolling_ = false;
        pollTimer_.start(kPollInterval);
    }
    if (++ticks_ % kCheckTicks == 0) {
        readCallBackAvailability();
        if (checkPhoneBook()) {
            polling_ = false;
            emit listChanged();
            return;
        }
    }
    if (lookUpFile()) {
        const logs::LogUpdate update = reader_.poll();
        if (update.change != logs::LogChange::None && readingStopped_) {
            // The file changed after a line that is no call line: perhaps the line was
            // mended, so the reading starts again from the beginning.
            readWholeFile();
        } else if (update.change != logs::LogChange::None) {
            readLines(update, update.change == logs::LogChange::Appended ? Announcements::On
                                                                         : Announcements::Off);
        }
    } else if (reader_.exists()) {
        readWholeFile();  // deleted: the list follows
    }
    polling_ = false;
}

bool TMain::lookUpFile() {
    const std::uint64_t start = clock_.tickCount();
    const bool found = platform::resolveExistingPath(reader_.path()).has_value();
    if (!found && clock_.tickCount() - start > static_cast<std::uint64_t>(kSlowLookup)) {
        // An unreachable network drive: looking again every 1.4 seconds would keep the
        // program waiting most of the time.
        slowPolling_ = true;
        QApplication::beep();
        pollTimer_.start(kSlowPollInterval);
        emit statusText(
            QStringLiteral("Das Anruferprotokoll ist nicht erreichbar; "
                           "nächster Versuch in einer Minute."));
    }
    return found;
}

void TMain::readLines(const logs::LogUpdate& update, Announcements announcements) {
    if (update.change == logs::LogChange::Reloaded) {
        callList_->ClearRows();
        rows_.clear();
        rowBuilder_.restart();
        readingStopped_ = false;
    }
    const std::size_t before = rows_.size();
    std::optional<std::size_t> lastCall;
    for (std::size_t line = update.firstNewLine; line < reader_.lines().size(); ++line) {
        if (!addRows(line)) {
            readingStopped_ = true;
            emit statusText(QStringLiteral("Zeile %1 des Anruferprotokolls ist keine "
                                           "Anrufzeile; die Anrufe danach werden nicht angezeigt.")
                                .arg(line + 1));
            break;
        }
        lastCall = line;
    }
    if (rows_.size() > before) {
        callList_->selectDisplayRow(static_cast<int>(rows_.size()) - 1);
        callList_->scrollToBottom();
        if (announcements == Announcements::On && lastCall) {
            announce(reader_.lines()[*lastCall]);
        }
    }
    emit listChanged();
}

bool TMain::addRows(std::size_t line) {
    std::vector<CallListRow> rows = rowBuilder_.rowsFor(reader_.lines()[line]);
    if (rows.empty()) {
        return false;
    }
    for (CallListRow& row : rows) {
        desktop::RowTexts texts;
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            texts[column] = qText(row.texts[column]);
        }
        // Rows and separators share the running key, so a row's key is its place.
        if (callList_->AddRow(static_cast<int>(rows_.size()), 0, texts)) {
            rows_.push_back(std::move(row));
        }
    }
    return true;
}

void TMain::announce(const std::string& line) {
    if (!desktop::popupsAllowedHere()) {
        return;
    }
    const platform::ProfileFile winIni = platform::ProfileFile::winIni();
    const std::optional<CallAnnouncement> announcement =
        announcementFor(line, phoneBook_,
                        {settings::readSetting(winIni, settings::winini::kShowMsn),
                         names::configuredCallAction(), names::outsideLinePrefix()});
    if (!announcement) {
        return;
    }
    const QString action = desktop::startAutomaticCallAction(qText(announcement->action));
    if (announcer_) {
        announcer_(qText(announcement->firstLine), qText(announcement->secondLine), action);
        return;
    }
    // The ring sound is named after the called number from the log: only a number that
    // cannot leave the program directory becomes part of the path. Without such a file the
    // system's default sound rings.
    const std::string ringSound =
        platform::isSafeFileNamePart(announcement->calledNumber)
            ? paths_.programDirectory + announcement->calledNumber + ".wav"
            : std::string();
    [[maybe_unused]] const platform::PlayResult played =
        platform::playSoundAsync(ringSound, platform::MissingSound::DefaultSound);
    window()->raise();
    window()->activateWindow();
    desktop::showOrRefreshPopup(window(), qText(announcement->firstLine),
                                qText(announcement->secondLine), action);
}

void TMain::deleteLog() {
    if (!desktop::askQuestion(this, "Soll das Protokoll wirklich gelöscht werden?",
                              "Telvanta - Anruferliste", desktop::MessageIcon::Question,
                              desktop::QuestionButtons::YesNo)) {
        return;
    }
    if (const std::optional<std::string> log = platform::resolveExistingPath(reader_.path())) {
        if (std::remove(log->c_str()) != 0) {
            desktop::showMessageBox(this,
                                    "Das Anruferprotokoll konnte nicht gelöscht werden. Prüfen "
                                    "Sie die Schreibrechte im Arbeitsverzeichnis.",
                                    "Fehler", desktop::MessageIcon::Error);
        }
    }
    readWholeFile();
}

const CallListRow* TMain::selectedRow() const {
    const int position = callList_->SelectedRowPosition();
    if (position < 0 || static_cast<std::size_t>(position) >= rows_.size()) {
        return nullptr;
    }
    return &rows_[static_cast<std::size_t>(position)];
}

QString TMain::selectedNumber() const {
    const CallListRow* row = selectedRow();
    return row == nullptr ? QString() : qText(row->callerNumber);
}

QString TMain::selectedName() const {
    const CallListRow* row = selectedRow();
    if (row == nullptr || row->kind != RowKind::Call || row->texts[2].starts_with('?')) {
        return {};  // no phone-book name, or only a doubtful one
    }
    return qText(row->texts[2]);
}

bool TMain::hasRows() const {
    return !rows_.empty();
}

bool TMain::CanClose() {
    return callList_->CanClose();
}

int TMain::widthShowingEveryColumn() const {
    return kMargin + callList_->widthShowingEveryColumn();
}

void TMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    callList_->setGeometry(kMargin, kMargin, width() - kMargin, height() - kMargin);
}

}  // namespace calllist
