// A notification log in its own window.
#include "logview/log_view.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/desktop/my_list_window.h"
#include "common/settings/settings_store.h"
#include "logview/core/notification_log.h"
#include "logview/question_box.h"
#include "logview/sms_details.h"
#include "names/desktop/names_dialogs.h"
#include "names/file_helpers.h"
#include "names/phone_book.h"
#include "names/providers.h"
#include "platform/case_fold.h"
#include "platform/case_insensitive_path.h"
#include "platform/file_attributes.h"
#include "platform/profile_file.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace logview {
namespace {

constexpr int kCallBackCommand = 1025;
// The first size, in pixels; wider where the columns need it.
constexpr int kFirstWidth = 580;
constexpr int kFirstHeight = 400;
constexpr std::size_t kLineLimit = 999;
constexpr std::size_t kTargetColumn = 2;

struct Column {
    const char* title;
    int width;
};

struct ViewLayout {
    int id;
    const char* file;
    const char* caption;
    Column columns[5];
};

const ViewLayout& layoutOf(LogKind kind) {
    static const ViewLayout kLayouts[] = {
        {14,
         "sms.log",
         "Protokoll der SMS-Benachrichtigungen (SMS.LOG)",
         {{"Datum", 110}, {"Dienst", 50}, {"Nummer", 90}, {"Dauer", 45}, {"Status", 160}}},
        {15,
         "fax.log",
         "Protokoll der Fax-Übertragungen (FAX.LOG)",
         {{"Datum", 120}, {"Kennung", 80}, {"Nummer", 80}, {"Dauer", 50}, {"Status", 120}}},
        {17,
         "dial.log",
         "Protokoll der Rückrufe",
         {{"Datum", 110}, {"Apparat", 50}, {"Zielnummer", 110}, {"Kennung", 50}, {"Status", 160}}},
    };
    return kLayouts[static_cast<int>(kind)];
}

// The lines of a log, decoded; empty when it is missing.
std::vector<std::string> logLines(const std::string& path) {
    const std::optional<std::string> resolved = platform::resolveExistingPath(path);
    const std::optional<std::string> bytes =
        resolved ? platform::readFileBytes(*resolved) : std::nullopt;
    std::vector<std::string> lines;
    if (bytes) {
        for (const std::string_view line : platform::splitLines(*bytes)) {
            lines.push_back(platform::decodeText(line.substr(0, kLineLimit)));
        }
    }
    return lines;
}

void removeFaxDocuments(const std::string& folder) {
    const std::optional<std::string> resolved = platform::resolveExistingPath(folder);
    std::error_code error;
    if (!resolved || !std::filesystem::is_directory(*resolved, error)) {
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(*resolved, error)) {
        if (entry.is_regular_file(error) &&
            platform::equalsIgnoringCase(entry.path().extension().string(), ".tif")) {
            std::filesystem::remove(entry.path(), error);
        }
    }
}

std::string sizeKey(int id) {
    return std::to_string(id) + "_logview";
}

}  // namespace

TLogView::TLogView(QWidget* parent, LogKind kind, const ViewerPaths& paths,
                   names::PhoneBook& phoneBook)
    : QDialog(parent),
      kind_(kind),
      paths_(paths),
      phoneBook_(phoneBook),
      list_(new desktop::TMyListWindow(this, layoutOf(kind).id, QStringLiteral("Telvanta"),
                                       desktop::WidthStore::Save, desktop::RowSelection::Single,
                                       desktop::Banding::Plain)),
      closeButton_(new QPushButton(QStringLiteral("Schließen"), this)),
      deleteButton_(new QPushButton(QStringLiteral("Löschen"), this)) {
    const ViewLayout& layout = layoutOf(kind);
    setWindowTitle(QString::fromUtf8(layout.caption));
    closeButton_->setObjectName(QStringLiteral("control1"));
    deleteButton_->setObjectName(QStringLiteral("control5101"));
    // The date and time of the first column must show whole.
    const QString dateSample = QStringLiteral("00.00.0000 00:00:00");
    for (int column = 0; column < 5; ++column) {
        list_->insertColumnFitting(column, QString::fromUtf8(layout.columns[column].title),
                                   layout.columns[column].width,
                                   column == 0 ? dateSample : QString(), Qt::AlignLeft);
    }
    list_->RestoreColumnWidths();
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(deleteButton_, &QPushButton::clicked, this, &TLogView::deleteLog);
    if (kind_ == LogKind::CallBack) {
        connect(list_, &desktop::TMyListWindow::contextNotified, this, &TLogView::openContextMenu);
    }
    if (kind_ == LogKind::Sms) {
        connect(list_, &desktop::TMyListWindow::activateNotified, this, &TLogView::showSmsDetails);
    }

    const QStringList size = QString::fromStdString(platform::ProfileFile::winIni().readString(
                                                        "Telvanta", sizeKey(layout.id), ""))
                                 .split(QLatin1Char(','));
    const int width = size.size() == 2 ? size[0].toInt() : 0;
    const int height = size.size() == 2 ? size[1].toInt() : 0;
    resize(width > 100 ? width : std::max(kFirstWidth, widthShowingEveryColumn()),
           height > 100 ? height : kFirstHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    read();
    pollTimer_.setObjectName(QStringLiteral("timer100"));
    connect(&pollTimer_, &QTimer::timeout, this, &TLogView::poll);
    pollTimer_.start(kPollInterval);
}

int TLogView::viewId() const {
    return layoutOf(kind_).id;
}

std::string TLogView::logPath() const {
    return paths_.workingDirectory + layoutOf(kind_).file;
}

std::uint64_t TLogView::fileSize() const {
    const std::optional<platform::FileStatus> status =
        platform::fileStatus(logPath(), platform::PathLookup::IgnoringCase);
    return status ? status->size : 0;
}

void TLogView::read() {
    list_->ClearRows();
    rowLines_.clear();
    size_ = fileSize();
    const std::vector<std::string> lines = logLines(logPath());
    int key = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::optional<NotificationLogRow> row = parseNotificationLogLine(lines[index]);
        if (!row) {
            continue;
        }
        if (kind_ == LogKind::CallBack) {
            const names::SearchResult found = phoneBook_.search(
                (*row)[kTargetColumn], names::DoubtfulMatches::Refused, names::outsideLinePrefix());
            if (found.match == names::SearchMatch::Found) {
                (*row)[kTargetColumn] = found.name + " (" + (*row)[kTargetColumn] + ")";
            }
        }
        desktop::RowTexts texts;
        for (std::size_t column = 0; column < row->size(); ++column) {
            texts[column] = QString::fromStdString((*row)[column]);
        }
        if (list_->AddRow(key, 0, texts)) {
            ++key;
            rowLines_.push_back(index);
        }
    }
    list_->selectDisplayRow(key - 1);
}

void TLogView::poll() {
    if (fileSize() != size_) {
        read();
    }
}

void TLogView::deleteLog() {
    const std::string path = platform::resolveExistingPath(logPath()).value_or(logPath());
    if (!askQuestion(this, QStringLiteral("Soll das Protokoll wirklich komplett gelöscht werden?"),
                     QString::fromStdString(path), QuestionIcon::Question)) {
        return;
    }
    std::remove(path.c_str());
    list_->ClearRows();
    rowLines_.clear();
    size_ = 0;
    // The sent fax documents go with their log, unless a fax job still needs them.
    if (kind_ == LogKind::Fax && !names::existFile(paths_.programDirectory + "fax.job")) {
        removeFaxDocuments(paths_.programDirectory + "faxout");
    }
}

void TLogView::openContextMenu() {
    QMenu menu(this);
    QAction* action = menu.addAction(QStringLiteral("&Rückruf..."));
    action->setObjectName(QStringLiteral("command%1").arg(kCallBackCommand));
    connect(action, &QAction::triggered, this, &TLogView::callBack);
    menu.exec(QCursor::pos());
}

void TLogView::callBack() {
    const int position = list_->SelectedRowPosition();
    if (position < 0) {
        return;
    }
    const NamedNumber target =
        splitNamedNumber(list_->CellText(position, kTargetColumn).toStdString());
    names_desktop::runRedial(this, QString::fromStdString(target.number),
                             QString::fromStdString(target.name),
                             QString::fromStdString(paths_.programDirectory));
}

void TLogView::showSmsDetails() {
    const int position = list_->SelectedRowPosition();
    if (position < 0) {
        return;
    }
    const std::vector<std::string> lines = logLines(logPath());
    // The row's own line: lines too short for a row are not counted as rows.
    const std::size_t row = static_cast<std::size_t>(position);
    if (row >= rowLines_.size() || rowLines_[row] >= lines.size()) {
        return;
    }
    TLogViewInfoSMS details(this, parseSmsDetails(lines[rowLines_[row]]));
    details.exec();
}

void TLogView::done(int result) {
    [[maybe_unused]] const bool stored = platform::ProfileFile::winIni().writeString(
        "Telvanta", sizeKey(viewId()), std::to_string(width()) + "," + std::to_string(height()));
    list_->CanClose();
    QDialog::done(result);
}

int TLogView::widthShowingEveryColumn() const {
    return list_->widthShowingEveryColumn() + closeButton_->sizeHint().width() + 15;
}

void TLogView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int buttonWidth = closeButton_->sizeHint().width();
    const int buttonHeight = closeButton_->sizeHint().height();
    list_->setGeometry(5, 5, w - buttonWidth - 15, h - 10);
    closeButton_->setGeometry(w - buttonWidth - 5, 5, buttonWidth, buttonHeight);
    deleteButton_->setGeometry(w - buttonWidth - 5, 10 + buttonHeight, buttonWidth, buttonHeight);
}

}  // namespace logview
