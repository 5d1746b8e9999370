// TRename: the one-line input dialog of the desktop programs ("OK", "Abbruch", "Hilfe"),
// centred on the screen and prefilled with the current value.
//
// The programs ask for their workstation settings and new names with it. An input filter
// keeps characters out that the setting cannot hold; the length is limited as the setting's
// field is. Without a display nothing is asked and the value stays unchanged.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

namespace desktop {

struct TextPrompt {
    QString caption;
    QString prompt;
    QString value;               // the current value, shown at the start
    int maximumLength = 255;     // in characters
    QString allowedCharacters;   // a regular-expression character class, e.g. "0-9;"; empty: any
    std::function<void()> help;  // "Hilfe"; without one the button is disabled
};

class TRename : public QDialog {
    Q_OBJECT
public:
    TRename(QWidget* parent, const TextPrompt& prompt);

    QLineEdit* edit() const { return edit_; }
    QString text() const;

private:
    QLineEdit* edit_;
};

// The text entered with "OK"; nothing for "Abbruch" or without a display.
std::optional<QString> askText(QWidget* parent, const TextPrompt& prompt);

// Answers every prompt instead of the user while set (tests); an empty function restores it.
using TextAnswerer = std::function<std::optional<QString>(const TextPrompt& prompt)>;
void setTextAnswerer(TextAnswerer answerer);

}  // namespace desktop
