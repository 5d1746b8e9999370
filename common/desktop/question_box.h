// Questions to the user with two answers, as the desktop programs ask them.
//
// With a display a modal QMessageBox asks; without one (see display_check.h) the question is
// written to standard error and the system log and answered with its first button ("Ja" or
// "OK"), as an unattended box would be. Tests replace the asking with a sink of their own.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace desktop {

enum class QuestionButtons { YesNo, OkCancel };
enum class QuestionIcon { Question, Warning };

// True for "Ja" / "OK", false for "Nein" / "Abbrechen" (and for closing the box).
bool askQuestion(QWidget* parent, const std::string& text, const std::string& title,
                 QuestionButtons buttons, QuestionIcon icon = QuestionIcon::Question);

// Answers every question instead of the user while set; an empty function restores asking.
using QuestionSink = std::function<bool(const std::string& text, const std::string& title)>;
void setQuestionSink(QuestionSink sink);

}  // namespace desktop
