// TMain: tv_log's client — the call list, the selected call's activity list and the
// buttons that act on the message an activity names.
//
// Architecture: logs::GrowingLogReader reads telvanta.log as it grows (timer 100, every 2 seconds);
// every line becomes a call row keyed by its line number, so that a line that cannot be
// read keeps the later rows on their own lines. Selecting a call rebuilds its activity
// list from the line (activity_display); the selected activity is classified
// (activity_target) and the buttons act through message_actions on the file it names.
// A new line with a recording or a message for this workstation is announced with the
// popup when no voice server runs on this computer. Window and column state go to win.ini.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/logs/growing_log_reader.h"
#include "logview/core/activity_display.h"
#include "logview/core/activity_target.h"
#include "logview/viewer_paths.h"
#include "names/phone_book.h"

class QPushButton;

namespace desktop {
class TMyListWindow;
}

namespace logview {

enum class Announcements { Off, On };

class TMain : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCallListId = 10;
    static constexpr int kActivityListId = 11;
    static constexpr int kPollInterval = 2000;  // in milliseconds

    TMain(ViewerPaths paths, QWidget* parent = nullptr);
    ~TMain() override;

    // Reads the whole call log again.
    void readWholeCallLog();
    // One tick of timer 100.
    void poll();
    // win.ini "VoiceMailID" changed: read it and the whole call log again.
    void reloadVoiceMailIds();

    // Selects the call of a call-log line (0-based) and shows its activities.
    void selectCallLine(long line);

    // The target of the selected activity row.
    ActivityTarget selectedTarget() const;
    // The number and name of the selected call ("?" when none).
    QString selectedNumber() const;

    // The buttons under the activity list.
    void listen();
    void exportWave();
    void rename();
    void forward();
    void deleteMessage();

    // Deletes the call log after asking, and with it, when asked, the answering machine's
    // messages (command 3003).
    void deleteCallLog();

    // The selected call changed: its activity list is built again.
    void rebuildActivityList();
    // The selected activity changed: the buttons follow its target.
    void updateButtons();

    // Whether the controller can place the call-back (telvanta.ini [CAPI-Services] "1",
    // bit 0), as read at the start and every eleventh tick.
    bool callBackPossible() const { return callBackPossible_; }
    // "&Rückruf...": orders a call-back of the selected call's number.
    void callBack();

    // Counts the reads that found new lines; the voice-mail windows refill when it changes.
    int newLinesSerial() const { return newLinesSerial_; }

    desktop::TMyListWindow* callList() const { return callList_; }
    desktop::TMyListWindow* activityList() const { return activityList_; }
    QPushButton* button(int id) const;
    const ViewerPaths& paths() const { return paths_; }
    const std::vector<std::string>& userNumbers() const { return userNumbers_; }
    names::PhoneBook& phoneBook() { return phoneBook_; }

    // Stores the column widths.
    bool CanClose();
    // The client width, in pixels, that shows every column of the call list and a whole
    // activity line ("00012 Erika Mustermann angemeldet") beside it.
    int widthShowingEveryColumn() const;

    // Replaces the popup (tests): first line, second line, action.
    using Announcer = std::function<void(const QString&, const QString&, const QString&)>;
    void setAnnouncer(Announcer announcer) { announcer_ = std::move(announcer); }

signals:
    void statusText(const QString& text);
    void callLogChanged();
    // The context menu of either list was asked for.
    void contextMenuRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void readCallLog(const logs::LogUpdate& update, Announcements announcements);
    void addCallRow(std::size_t line);
    void announce(std::size_t line);
    std::optional<std::size_t> selectedLine() const;
    TargetContext targetContext(std::size_t line) const;
    void showGoneMessage(TargetKind kind);
    void layOut();
    void readCallBackBit();

    ViewerPaths paths_;
    logs::GrowingLogReader reader_;
    names::PhoneBook phoneBook_;
    std::vector<std::string> userNumbers_;
    desktop::TMyListWindow* callList_;
    desktop::TMyListWindow* activityList_;
    std::vector<QPushButton*> buttons_;
    std::vector<std::size_t> rowLines_;    // call row (list position) → log line
    std::vector<ActivityRow> activities_;  // of the selected call, in row order
    QTimer pollTimer_;
    int ticks_ = 0;
    int newLinesSerial_ = 0;
    bool callBackPossible_ = false;
    Announcer announcer_;
};

}  // namespace logview
