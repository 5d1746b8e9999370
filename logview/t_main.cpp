// tv_log's client window.
#include "logview/t_main.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <algorithm>
#include <cstdio>

#include "common/desktop/message_box.h"
#include "common/desktop/my_list_window.h"
#include "common/desktop/popup.h"
#include "common/messages/message_files.h"
#include "common/settings/settings_store.h"
#include "logview/core/call_announcement.h"
#include "logview/core/call_log_line.h"
#include "logview/core/call_row.h"
#include "logview/core/voice_mail_ids.h"
#include "logview/message_actions.h"
#include "logview/question_box.h"
#include "logview/t_forward.h"
#include "names/call_action.h"
#include "names/desktop/names_dialogs.h"
#include "names/number_filter.h"
#include "names/providers.h"
#include "names/voice_mail_users.h"
#include "platform/case_insensitive_path.h"
#include "platform/profile_file.h"

namespace logview {
namespace {

constexpr int kListenButton = 128;
constexpr int kForwardButton = 134;
constexpr int kRenameButton = 135;
constexpr int kExportButton = 127;
constexpr int kDeleteButton = 130;
constexpr int kPhoneBookCheckTicks = 11;
constexpr int kFirstController = 1;
// A call-back holds the first call while it dials the second.
constexpr int kCallBackService = settings::kServiceHoldRetrieve;

struct ButtonText {
    int id;
    const char* text;
};
constexpr ButtonText kButtons[] = {{kListenButton, "Anhören/Öffnen"},
                                   {kForwardButton, "Weiterleiten"},
                                   {kRenameButton, "Umbenennnen"},
                                   {kExportButton, "Export (Wave-Datei)"},
                                   {kDeleteButton, "Löschen"}};

struct CallColumn {
    const char* title;
    int width;           // in pixels, for the system's first, smaller font
    const char* sample;  // a typical text the column must show whole in today's font
    Qt::Alignment alignment;
};
const CallColumn kCallColumns[] = {
    {"Datum", 65, "00.00.0000", Qt::AlignHCenter},
    {"Zeit", 55, "00:00:00", Qt::AlignHCenter},
    {"Dauer", 55, "000:00", Qt::AlignHCenter},
    {"Nummer", 90, "", Qt::AlignLeft},
    {"Name", 110, "", Qt::AlignLeft},
    {"MSN", 50, "", Qt::AlignRight},
};

// The images of the activity list, one per entry type.
std::vector<QIcon> activityImages(const QStyle& style) {
    const QStyle::StandardPixmap pixmaps[] = {
        QStyle::SP_MediaPlay,          QStyle::SP_DialogSaveButton,  QStyle::SP_TrashIcon,
        QStyle::SP_FileIcon,           QStyle::SP_MessageBoxWarning, QStyle::SP_DirIcon,
        QStyle::SP_BrowserReload,      QStyle::SP_DialogYesButton,   QStyle::SP_ArrowForward,
        QStyle::SP_MessageBoxQuestion, QStyle::SP_DialogResetButton, QStyle::SP_MediaVolume,
        QStyle::SP_FileDialogInfoView,
    };
    std::vector<QIcon> images;
    for (const QStyle::StandardPixmap pixmap : pixmaps) {
        images.push_back(style.standardIcon(pixmap));
    }
    return images;
}

QString qText(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

TMain::TMain(ViewerPaths paths, QWidget* parent)
    : QWidget(parent),
      paths_(std::move(paths)),
      reader_(paths_.callLog()),
      phoneBook_(paths_.telbook()),
      callList_(new desktop::TMyListWindow(this, kCallListId, QStringLiteral("Telvanta"),
                                           desktop::WidthStore::Save, desktop::RowSelection::Single,
                                           desktop::Banding::Plain)),
      activityList_(new desktop::TMyListWindow(
          this, kActivityListId, QStringLiteral("Telvanta"), desktop::WidthStore::Discard,
          desktop::RowSelection::Single, desktop::Banding::Plain)) {
    for (const ButtonText& text : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(text.text), this);
        button->setObjectName(QStringLiteral("control%1").arg(text.id));
        buttons_.push_back(button);
    }
    // The tab order follows the screen: calls, activities, then the buttons top to bottom.
    setTabOrder(callList_, activityList_);
    setTabOrder(activityList_, buttons_.front());
    for (std::size_t index = 1; index < buttons_.size(); ++index) {
        setTabOrder(buttons_[index - 1], buttons_[index]);
    }
    connect(button(kListenButton), &QPushButton::clicked, this, &TMain::listen);
    connect(button(kForwardButton), &QPushButton::clicked, this, &TMain::forward);
    connect(button(kRenameButton), &QPushButton::clicked, this, &TMain::rename);
    connect(button(kExportButton), &QPushButton::clicked, this, &TMain::exportWave);
    connect(button(kDeleteButton), &QPushButton::clicked, this, &TMain::deleteMessage);

    phoneBook_.reloadIfChanged();
    userNumbers_ = parseVoiceMailIds(
        settings::readSetting(platform::ProfileFile::winIni(), settings::winini::kVoiceMailId));
    for (std::size_t column = 0; column < std::size(kCallColumns); ++column) {
        const CallColumn& shown = kCallColumns[column];
        callList_->insertColumnFitting(static_cast<int>(column), QString::fromUtf8(shown.title),
                                       shown.width, QString::fromUtf8(shown.sample),
                                       shown.alignment);
    }
    callList_->RestoreColumnWidths();
    activityList_->insertColumn(0, QStringLiteral("Aktion"), 300, Qt::AlignLeft);
    activityList_->setSmallImages(activityImages(*style()));

    connect(callList_, &desktop::TMyListWindow::selectNotified, this,
            [this] { rebuildActivityList(); });
    connect(activityList_, &desktop::TMyListWindow::selectNotified, this, &TMain::updateButtons);
    connect(activityList_, &desktop::TMyListWindow::activateNotified, this, [this] {
        listen();
        updateButtons();
    });
    connect(callList_, &desktop::TMyListWindow::contextNotified, this,
            &TMain::contextMenuRequested);
    connect(activityList_, &desktop::TMyListWindow::contextNotified, this,
            &TMain::contextMenuRequested);
    readWholeCallLog();
    readCallBackBit();
    pollTimer_.setObjectName(QStringLiteral("timer100"));
    connect(&pollTimer_, &QTimer::timeout, this, &TMain::poll);
    pollTimer_.start(kPollInterval);
    callList_->setFocus();
}

TMain::~TMain() = default;

QPushButton* TMain::button(int id) const {
    for (std::size_t index = 0; index < std::size(kButtons); ++index) {
        if (kButtons[index].id == id) {
            return buttons_[index];
        }
    }
    return nullptr;
}

void TMain::readWholeCallLog() {
    readCallLog(reader_.reload(), Announcements::Off);
}

void TMain::reloadVoiceMailIds() {
    userNumbers_ = parseVoiceMailIds(
        settings::readSetting(platform::ProfileFile::winIni(), settings::winini::kVoiceMailId));
    readWholeCallLog();
}

void TMain::poll() {
    if (++ticks_ % kPhoneBookCheckTicks == 0) {
        readCallBackBit();
        if (phoneBook_.reloadIfChanged()) {
            readWholeCallLog();
            return;
        }
    }
    const logs::LogUpdate update = reader_.poll();
    if (update.change != logs::LogChange::None) {
        readCallLog(update, update.change == logs::LogChange::Appended ? Announcements::On
                                                                       : Announcements::Off);
    }
}

void TMain::readCallLog(const logs::LogUpdate& update, Announcements announcements) {
    if (update.change == logs::LogChange::Reloaded) {
        callList_->ClearRows();
        activityList_->ClearRows();
        activities_.clear();
        rowLines_.clear();
    }
    const std::size_t rowsBefore = rowLines_.size();
    for (std::size_t line = update.firstNewLine; line < reader_.lines().size(); ++line) {
        addCallRow(line);
    }
    if (rowLines_.size() > rowsBefore) {
        ++newLinesSerial_;
        callList_->selectDisplayRow(static_cast<int>(rowLines_.size()) - 1);
        rebuildActivityList();
    } else {
        updateButtons();
    }
    emit callLogChanged();
    if (announcements == Announcements::On && !reader_.lines().empty() &&
        rowLines_.size() > rowsBefore) {
        announce(reader_.lines().size() - 1);
    }
}

void TMain::addCallRow(std::size_t line) {
    const std::string& text = reader_.lines()[line];
    const std::optional<CallLogLine> call = parseCallLogLine(text);
    if (!call) {
        // No call (fewer than five commas): not listed, but it keeps its place in the line
        // count, since every row's key is its line.
        if (!text.empty()) {
            emit statusText(QStringLiteral("Zeile %1 des Protokolls ist keine vollständige "
                                           "Anrufzeile und wird übersprungen.")
                                .arg(line + 1));
        }
        return;
    }
    desktop::RowTexts texts;
    const CallRowTexts row = callRowTexts(*call, phoneBook_, names::outsideLinePrefix());
    for (std::size_t column = 0; column < row.size(); ++column) {
        texts[column] = qText(row[column]);
    }
    if (callList_->AddRow(static_cast<int>(line), callRowColour(*call, text, userNumbers_),
                          texts)) {
        rowLines_.push_back(line);
    }
}

void TMain::announce(std::size_t line) {
    if (!desktop::popupsAllowedHere()) {
        return;
    }
    const std::string& text = reader_.lines()[line];
    const std::optional<std::string> firstLine = announcementFor(text, true, userNumbers_);
    const std::optional<CallLogLine> call = parseCallLogLine(text);
    if (!firstLine || !call) {
        return;
    }
    const std::string number = call->remoteNumber;
    const std::string name = number.empty() ? std::string()
                                            : phoneBook_
                                                  .search(number, names::DoubtfulMatches::Accepted,
                                                          names::outsideLinePrefix())
                                                  .name;
    const std::string action =
        number.empty()
            ? std::string()
            : names::buildCallAction(settings::readSetting(platform::ProfileFile::winIni(),
                                                           settings::winini::kCallAction),
                                     number, name, call->ownNumber);
    const QString secondLine = qText(name + " (" + number + ")");
    if (announcer_) {
        announcer_(qText(*firstLine), secondLine, qText(action));
        return;
    }
    // Modeless: the viewer keeps reading the log while the popup is open.
    desktop::showOrRefreshPopup(window(), qText(*firstLine), secondLine, qText(action));
}

std::optional<std::size_t> TMain::selectedLine() const {
    const int position = callList_->SelectedRowPosition();
    if (position < 0 || static_cast<std::size_t>(position) >= rowLines_.size()) {
        return std::nullopt;
    }
    return rowLines_[static_cast<std::size_t>(position)];
}

void TMain::selectCallLine(long line) {
    const int position = callList_->FindRowByKey(static_cast<int>(line));
    if (position < 0) {
        return;
    }
    callList_->selectDisplayRow(position);
    callList_->scrollTo(callList_->model()->index(position, 0));
    rebuildActivityList();
}

QString TMain::selectedNumber() const {
    const int position = callList_->SelectedRowPosition();
    return position < 0 ? QString() : callList_->CellText(position, 3);
}

void TMain::rebuildActivityList() {
    activityList_->ClearRows();
    activities_.clear();
    const std::optional<std::size_t> line = selectedLine();
    if (!line) {
        updateButtons();
        return;
    }
    const std::string& text = reader_.lines()[*line];
    if (const std::optional<CallLogLine> call = parseCallLogLine(text)) {
        const UserNameLookup userName = [](std::string_view user) -> std::optional<std::string> {
            const std::optional<names::TelbookRecord> found = names::userByNumber(user);
            return found ? std::optional<std::string>(found->name) : std::nullopt;
        };
        for (const ActivityEntry& entry : activityEntries(call->activities)) {
            if (std::optional<ActivityRow> row = activityRow(entry, userName)) {
                activities_.push_back(std::move(*row));
            }
        }
    }
    for (std::size_t index = 0; index < activities_.size(); ++index) {
        activityList_->AddImageRow(static_cast<int>(index), qText(activities_[index].text),
                                   activities_[index].image);
    }
    if (const std::optional<std::size_t> first = preferredActivityRow(activities_, text)) {
        activityList_->selectDisplayRow(static_cast<int>(*first));
    }
    updateButtons();
}

TargetContext TMain::targetContext(std::size_t line) const {
    TargetContext context{paths_.programDirectory, paths_.workingDirectory, userNumbers_, {}, {}};
    if (const std::optional<CallLogLine> call = parseCallLogLine(reader_.lines()[line])) {
        context.callStart = callStart(*call);
        context.callDuration = durationSeconds(call->duration);
    }
    return context;
}

ActivityTarget TMain::selectedTarget() const {
    const std::optional<std::size_t> line = selectedLine();
    const int position = activityList_->SelectedRowPosition();
    if (!line || position < 0 || static_cast<std::size_t>(position) >= activities_.size()) {
        return {TargetKind::Gone, {}};
    }
    return classifyActivity(activities_[static_cast<std::size_t>(position)].text,
                            targetContext(*line));
}

void TMain::updateButtons() {
    const bool message = selectedTarget().kind == TargetKind::Message;
    for (const int id : {kForwardButton, kDeleteButton, kExportButton, kRenameButton}) {
        button(id)->setEnabled(message);
    }
    button(kListenButton)->setEnabled(true);
}

void TMain::showGoneMessage(TargetKind kind) {
    const char* text =
        kind == TargetKind::NotForYou
            ? "Diese Datei ist nicht an Sie gerichtet."
            : "Diese Datei ist nicht mehr vorhanden, Sie wurde evt. via Fernabfrage gelöscht.";
    desktop::showMessageBox(this, text, "Telvanta", desktop::MessageIcon::Information);
}

void TMain::listen() {
    const ActivityTarget target = selectedTarget();
    switch (target.kind) {
        case TargetKind::Message:
            playPcmFile(qText(target.path), HeardMark::Clear);
            return;
        case TargetKind::Prompt:
            playPcmFile(qText(target.path), HeardMark::Keep);
            return;
        case TargetKind::FaxDocument:
            showFaxDocument(this, qText(target.path));
            return;
        case TargetKind::Gone:
        case TargetKind::NotForYou:
            showGoneMessage(target.kind);
            return;
    }
}

void TMain::exportWave() {
    const ActivityTarget target = selectedTarget();
    if (target.kind != TargetKind::Message) {
        showGoneMessage(TargetKind::Gone);
        return;
    }
    exportMessage(this, qText(target.path), qText(paths_.programDirectory));
}

void TMain::rename() {
    const ActivityTarget target = selectedTarget();
    if (target.kind != TargetKind::Message) {
        showGoneMessage(TargetKind::Gone);
        return;
    }
    if (!renameMessage(this, qText(target.path)).isEmpty()) {
        updateButtons();
    }
}

void TMain::forward() {
    const ActivityTarget target = selectedTarget();
    if (target.kind != TargetKind::Message) {
        showGoneMessage(TargetKind::Gone);
        return;
    }
    TForward dialog(this, qText(target.path), paths_.workingDirectory, paths_.programDirectory,
                    paths_.helpDirectory);
    dialog.exec();
}

void TMain::deleteMessage() {
    const ActivityTarget target = selectedTarget();
    if (target.kind != TargetKind::Message) {
        return;
    }
    if (deleteMessageAfterAsking(this, qText(target.path))) {
        rebuildActivityList();
        callList_->setFocus();
    }
}

void TMain::deleteCallLog() {
    if (!askQuestion(this, QStringLiteral("Wollen Sie wirklich das Protokoll löschen?"),
                     QStringLiteral("Achtung"), QuestionIcon::Stop)) {
        return;
    }
    callList_->ClearRows();
    activityList_->ClearRows();
    activities_.clear();
    rowLines_.clear();
    if (const std::optional<std::string> log = platform::resolveExistingPath(paths_.callLog())) {
        std::remove(log->c_str());
    }
    readWholeCallLog();
    const std::vector<messages::MessageFile> recordings =
        messages::listMessageFiles(paths_.mailDirectory(), "rec");
    if (!recordings.empty() &&
        askQuestion(this, QStringLiteral("Wollen Sie auch alle empfangenen Nachrichten löschen?"),
                    QStringLiteral("Achtung"), QuestionIcon::Stop)) {
        for (const messages::MessageFile& recording : recordings) {
            [[maybe_unused]] const bool deleted = messages::deleteMessageFile(recording.path);
        }
    }
}

void TMain::readCallBackBit() {
    const int services = platform::ProfileFile(paths_.settingsFile)
                             .readInt(settings::kCapiServicesSection,
                                      settings::capiServicesKey(kFirstController), 0);
    callBackPossible_ = (services & kCallBackService) != 0;
}

void TMain::callBack() {
    if (!callBackPossible_) {
        return;
    }
    QString number = selectedNumber();
    if (number == QStringLiteral("?")) {
        number.clear();
    }
    const int position = callList_->SelectedRowPosition();
    QString name = position < 0 ? QString() : callList_->CellText(position, 4);
    if (name.startsWith(QLatin1Char('?'))) {
        name.clear();  // no phone-book name
    }
    names_desktop::runRedial(this, number, name, qText(paths_.programDirectory));
}

bool TMain::CanClose() {
    return callList_->CanClose();
}

void TMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

int TMain::widthShowingEveryColumn() const {
    return callList_->widthShowingEveryColumn() + activityList_->widthShowingEveryColumn() + 15;
}

void TMain::layOut() {
    const int w = width();
    const int h = height();
    const int buttonHeight = buttons_.front()->sizeHint().height();
    // The activities and the buttons take a quarter of the width, more where that would cut
    // an activity line, but never more than half.
    const int quarter =
        std::clamp(activityList_->widthShowingEveryColumn(), w / 4, std::max(w / 4, w / 2));
    const int x = w - quarter - 5;
    const int y0 = h - 5 * buttonHeight - 9;
    const int tops[] = {y0, y0 + buttonHeight + 2, y0 + 2 * buttonHeight + 2,
                        y0 + 3 * buttonHeight + 3, y0 + 4 * buttonHeight + 4};
    for (std::size_t index = 0; index < buttons_.size(); ++index) {
        buttons_[index]->setGeometry(x, tops[index], quarter, buttonHeight);
    }
    callList_->setGeometry(5, 5, w - quarter - 15, h - 10);
    activityList_->setGeometry(x, 5, quarter, h - 5 * buttonHeight - 15);
    const int position = callList_->SelectedRowPosition();
    if (position >= 0) {
        callList_->scrollTo(callList_->model()->index(position, 0));
    }
}

}  // namespace logview
