// The call action prompt of the log viewer and the call list: the command line that is
// started for an incoming call (win.ini [Telvanta] "AnrufAktion", with "&NR" for the caller's
// number, "&NA" for the phone-book name and "&MSN" for the called number), then whether it
// runs at once when a call arrives ("AnrufAktionAuto" "1") or only by the popup's "Start"
// ("0").
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace desktop {

// The one-line input "Standardaktion bei Anruf" with the program's prompt, holding the
// configured command line.
class CallActionPrompt : public QDialog {
    Q_OBJECT
public:
    CallActionPrompt(QWidget* parent, const QString& prompt);

    QLineEdit* field() const { return field_; }
    QString commandLine() const;

private:
    QLabel* prompt_;
    QLineEdit* field_;
};

// Stores an entered command line and asks "Automatisches Starten" for it. An empty command
// line removes the action; there is nothing to start then, so nothing is asked and
// "AnrufAktionAuto" becomes "0". False (after saying so) when win.ini cannot be written.
bool storeCallAction(QWidget* parent, const QString& commandLine);

// The whole prompt: the input, then storeCallAction. Without a display nothing is asked and
// nothing changes. True when the settings were stored.
bool configureCallAction(QWidget* parent, const QString& prompt);

}  // namespace desktop
