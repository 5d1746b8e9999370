// Message boxes of the desktop programs and the conversion library.
//
// With a display a modal QMessageBox shows the German text; without one (no QApplication,
// neither DISPLAY nor WAYLAND_DISPLAY, or TELVANTA_HEADLESS=1) the box is written to
// standard error and the system log and counts as answered. Tests replace the output with
// a sink of their own.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace desktop {

enum class MessageIcon { Error, Warning, Information, Question };

void showMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                    MessageIcon icon);

enum class QuestionButtons { OkCancel, YesNo };

// A box that asks: true for "OK" or "Ja", false for "Abbrechen" or "Nein" (and for closing
// the box). Without a display the question is written like a message box and answered with
// its default button, the first one (OK, Ja).
bool askQuestion(QWidget* parent, const std::string& text, const std::string& title,
                 MessageIcon icon, QuestionButtons buttons);

// Receives every message box instead of the screen while set; an empty function restores
// the normal output.
using MessageBoxSink = std::function<void(const std::string& text, const std::string& title)>;
void setMessageBoxSink(MessageBoxSink sink);

// Answers every question instead of the user while set; an empty function restores the
// normal output.
using QuestionSink = std::function<bool(const std::string& text, const std::string& title)>;
void setQuestionSink(QuestionSink sink);

// The error tone of a refused action (an action that needs a selection without one).
void errorTone();

// Hears every error tone instead of the speaker while set; an empty function restores it.
using ErrorToneSink = std::function<void()>;
void setErrorToneSink(ErrorToneSink sink);

}  // namespace desktop
