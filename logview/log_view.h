// TLogView: one notification log (sms.log, fax.log, dial.log) as a list, modal.
//
// The view re-reads its file every 5 seconds when its size changed and selects the last
// row. "Löschen" deletes the log after asking (for fax.log with the sent fax documents when
// no fax job waits). In dial.log the target's phone-book name is shown and the context
// menu orders a call-back; in sms.log a double click shows the message's details. Size and
// column widths go to win.ini under the view's id.
#pragma once

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <string>
#include <vector>

#include "logview/viewer_paths.h"

class QPushButton;

namespace desktop {
class TMyListWindow;
}
namespace names {
class PhoneBook;
}

namespace logview {

enum class LogKind { Sms, Fax, CallBack };

class TLogView : public QDialog {
    Q_OBJECT

public:
    static constexpr int kPollInterval = 5000;  // in milliseconds

    TLogView(QWidget* parent, LogKind kind, const ViewerPaths& paths, names::PhoneBook& phoneBook);

    int viewId() const;
    std::string logPath() const;
    desktop::TMyListWindow* list() const { return list_; }

    // Reads the log again.
    void read();
    // One tick of the timer: reads again when the file's size changed.
    void poll();
    // "Löschen" after asking.
    void deleteLog();
    // "&Rückruf..." of the dial.log context menu: the selected row's target.
    void callBack();
    // The details of the selected sms.log row.
    void showSmsDetails();

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width, in pixels, that shows every column of the list whole beside the buttons.
    int widthShowingEveryColumn() const;

    std::uint64_t fileSize() const;
    void openContextMenu();

    LogKind kind_;
    ViewerPaths paths_;
    names::PhoneBook& phoneBook_;
    desktop::TMyListWindow* list_;
    QPushButton* closeButton_;
    QPushButton* deleteButton_;
    QTimer pollTimer_;
    std::uint64_t size_ = 0;
    std::vector<std::size_t> rowLines_;  // list position → line of the log
};

}  // namespace logview
