// TMain: tv_phone's client — the list of every call in phone.log, newest at the bottom.
//
// Architecture: logs::GrowingLogReader reads phone.log as it grows (timer 1, every 1414 ms;
// the file may lie on another computer's share); CallListRows turns each line into its rows
// (a dashed separator when the day changes, the call with its phone-book names and service
// text). A line that is no call line ends the reading; the calls before it stay, and the
// file is read again from its start when it changes. A call appended while the program watches is
// announced with the popup when no voice server runs on this computer (the server announces its
// calls itself) and the ShowMSN filter accepts it. Every eleventh tick the phone book and the
// controller's supplementary services are looked at again; a changed phone book reads the file
// again, because the names in the rows follow it.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "calllist/core/call_list_rows.h"
#include "common/logs/growing_log_reader.h"
#include "common/settings/installation_paths.h"
#include "names/phone_book.h"
#include "platform/clock.h"

namespace desktop {
class TMyListWindow;
}

namespace calllist {

class TMain : public QWidget {
    Q_OBJECT

public:
    static constexpr int kListId = 12;
    static constexpr int kPollInterval = 1414;       // in milliseconds
    static constexpr int kSlowPollInterval = 60000;  // after a lookup on a slow network drive
    static constexpr int kSlowLookup = 700;          // a lookup that took longer, in ms
    static constexpr int kCheckTicks = 11;

    explicit TMain(settings::InstallationPaths paths, QWidget* parent = nullptr,
                   const platform::Clock& clock = platform::systemClock());
    ~TMain() override;

    // Reads phone.log again from its start, without announcement.
    void readWholeFile();
    // One tick of timer 1.
    void poll();
    // Loads the phone book again when it changed, and then the whole file; true then.
    bool checkPhoneBook();
    // Deletes phone.log after asking, and reads it again (command 3029).
    void deleteLog();

    // The caller's number of the selected call, empty for none; and its phone-book name.
    QString selectedNumber() const;
    QString selectedName() const;
    bool hasRows() const;
    // The controller offers hold and retrieve, which a call-back needs.
    bool callBackAvailable() const { return callBackAvailable_; }
    bool slowPolling() const { return slowPolling_; }

    desktop::TMyListWindow* callList() const { return callList_; }
    // The client width, in pixels, that shows every column of the list whole.
    int widthShowingEveryColumn() const;
    QTimer& pollTimer() { return pollTimer_; }
    names::PhoneBook& phoneBook() { return phoneBook_; }

    // Stores the column widths.
    bool CanClose();

    // Replaces the popup and the ring sound (tests): first line, second line, action.
    using Announcer = std::function<void(const QString&, const QString&, const QString&)>;
    void setAnnouncer(Announcer announcer) { announcer_ = std::move(announcer); }

signals:
    void statusText(const QString& text);
    void listChanged();
    void contextMenuRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Announcements { Off, On };

    void readLines(const logs::LogUpdate& update, Announcements announcements);
    // Adds the rows of a call line; false when the line is no call line.
    bool addRows(std::size_t line);
    void announce(const std::string& line);
    void readCallBackAvailability();
    bool lookUpFile();
    const CallListRow* selectedRow() const;

    settings::InstallationPaths paths_;
    const platform::Clock& clock_;
    logs::GrowingLogReader reader_;
    names::PhoneBook phoneBook_;
    CallListRows rowBuilder_;
    desktop::TMyListWindow* callList_;
    std::vector<CallListRow> rows_;  // in list order
    QTimer pollTimer_;
    int ticks_ = 0;
    bool polling_ = false;
    bool slowPolling_ = false;
    // The last reading ended at a line that is no call line; the next change of the file
    // reads it again from the start.
    bool readingStopped_ = false;
    bool callBackAvailable_ = false;
    Announcer announcer_;
};

}  // namespace calllist
