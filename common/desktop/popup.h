// TPopup: the small window that announces a call or a new message, and the program's one
// announcement slot.
//
// Each program shows at most one popup. An announcement while one is open replaces its
// texts and keeps it open another 20 seconds; the popup closes itself when nothing new came
// for 20 seconds, or by "Schließen", Escape or "Start", which first runs the call action.
// It has no caption; its edges form a sizing frame.
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;

namespace desktop {

enum class PopupModality { Modeless, Modal };

class TPopup : public QDialog {
    Q_OBJECT
public:
    // How long a popup stays open after the last announcement, in milliseconds.
    static constexpr int kOpenTime = 20000;

    // Becomes the program's current popup, placed horizontally centred on the screen with
    // its top edge halfway down.
    explicit TPopup(QWidget* parent);

    // Shows new texts; "Start" is enabled only with an action. Restarts the close timer.
    void refresh(const QString& firstLine, const QString& secondLine, const QString& action);

    // The timer that closes the popup; its interval is kOpenTime.
    QTimer& closeTimer() { return closeTimer_; }

    void done(int result) override;

private:
    void placeOnScreen();
    void runAction();

    QLabel* firstLine_;
    QLabel* secondLine_;
    QPushButton* closeButton_;
    QPushButton* startButton_;
    QTimer closeTimer_;
    QString action_;
};

// Shows a new popup as a child of the main window, or refreshes the open one. A modal popup
// is run to its end before this returns; a modeless one is only shown.
void showOrRefreshPopup(QWidget* mainWindow, const QString& firstLine, const QString& secondLine,
                        const QString& action, PopupModality modality = PopupModality::Modeless);

// The action a call's popup offers: with win.ini [Telvanta] "AnrufAktionAuto" "1" a
// non-empty action starts at once, and the popup then offers none; otherwise it is offered
// unchanged for "Start".
QString startAutomaticCallAction(const QString& action);

// The open popup; nullptr when none is open.
TPopup* currentPopup();

// The log viewer and the call list announce calls only while no voice server runs on this
// computer (its window "Telvanta - VoiceServer" does not exist here): the server announces
// them itself, and two popups for one call would be one too many.
bool popupsAllowedHere();

}  // namespace desktop
