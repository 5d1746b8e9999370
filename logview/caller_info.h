// CallerInfo: "Erhaltene Mitteilungen" — steps through the answering machine's messages call
// by call, playing each, with the call's number, MSN, date, time, duration and line number.
//
// The walk itself is answering_machine_walk; this window shows its result, selects the
// call in the main window's list and plays the message. The call log is read afresh at
// every step, so calls that arrive while the window is open are reached as well.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "logview/core/answering_machine_walk.h"

class QLabel;

namespace logview {

class CallerInfo : public QDialog {
    Q_OBJECT

public:
    // `selectLine` selects a call-log line in the main window's list.
    CallerInfo(QWidget* parent, std::string callLog, std::string workingDirectory,
               std::string helpDirectory, std::string marker,
               std::function<void(long line)> selectLine);

    // ">>|", "|<<" and "|<"; each plays the message it reaches.
    void next();
    void previous();
    void replay();

    long position() const { return position_; }
    // The message played last; empty when none.
    const std::string& playing() const { return playing_; }
    QString controlText(int id) const;

private:
    void show(const WalkStep& step);
    std::vector<std::string> lines();

    std::string callLog_;
    std::string workingDirectory_;
    std::string helpDirectory_;
    std::string marker_;
    std::function<void(long)> selectLine_;
    long position_ = -1;
    std::string playing_;
};

}  // namespace logview
