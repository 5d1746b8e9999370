// TMain: the voice server's channel view, the client area of the server's frame.
//
//   engine ─refreshChannelRow─▶ RefreshChannelRow ─▶ row: status (coloured), MSN,
//                                                      Gegenstelle, DTMF
//   list: context request ─▶ row menu ─▶ transferSelected (3125), disconnectSelected (3127)
//   list: selection, check box "Mithören" ─▶ listen-in follows the selected channel
//   check box "Anrufe auf diesem Rechner melden" ─▶ reportsCallsHere (call announcements)
//
// The channel data belong to the engine; the view only reads them, and its commands go
// through the engine's operator console. Row i shows channel i (key = list position = channel).
#pragma once

#include <QWidget>
#include <memory>

#include "common/desktop/my_list_window.h"
#include "server/engine/operator_console.h"

class QCheckBox;
class QMenu;

namespace server {

inline constexpr int kCommandTransfer = 3125;
inline constexpr int kCommandDisconnect = 3127;

class TMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListId = 18;
    static constexpr int kPopupCheckId = 312;
    static constexpr int kListenCheckId = 120;

    TMain(OperatorConsole& console, QWidget* parent = nullptr);

    // After CAPI started: check boxes from "PopupEnable"/"HearEnable", one row per channel,
    // and the frame (window()) sized to the rows.
    void setUpChannels();
    void RefreshChannelRow(int channel);
    // Listen-in took up a call by itself: its row is selected. Letting it go deselects the
    // row when it is still the selected one.
    void selectChannelRow(int channel);
    void deselectChannelRow(int channel);
    // Check box 312: call announcements on this computer.
    bool reportsCallsHere() const;
    // Writes "PopupEnable"/"HearEnable" ("1"/"0") to telvanta.ini [Common] and lets the list
    // store its widths; always true.
    bool CanClose();
    desktop::TMyListWindow& listWindow() { return *list_; }

    // Command 3125: asks for a target number and connects the selected channel's caller
    // onward to it. The last number used is kept in win.ini [Telvanta] "LRUNumber".
    void transferSelected();
    // Command 3127: clears the selected channel's call down, without asking.
    void disconnectSelected();

    // The row menu of the selected channel, with the commands it cannot run greyed; nothing
    // without a selected row. Its actions carry the command ids as data.
    std::unique_ptr<QMenu> buildRowMenu();

protected:
    // The list fills the client below the check boxes.
    void resizeEvent(QResizeEvent* event) override;

private:
    void showRowMenu();
    void onListenClicked(bool checked);
    void followSelection();
    // The channel of the selected row, or -1.
    int selectedChannel() const;
    // The most recent digits that the DTMF column shows without shortening them.
    QString visibleDigits(const QString& digits) const;
    QSize frameSizeForRows(int rowCount) const;

    OperatorConsole& console_;
    QCheckBox* popupCheck_;
    QCheckBox* listenCheck_;
    desktop::TMyListWindow* list_;
};

}  // namespace server
