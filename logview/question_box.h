// Yes/No questions of the log viewer, with the German texts and titles of the system.
//
// Without a display the question is written to standard error and answered "Nein", so
// that nothing is deleted that nobody confirmed. Tests set an answerer of their own.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace logview {

enum class QuestionIcon { Question, Stop };

// True for "Ja".
bool askQuestion(QWidget* parent, const QString& text, const QString& title, QuestionIcon icon);

// Answers every question instead of the screen while set; an empty function restores it.
using QuestionAnswerer = std::function<bool(const QString& text, const QString& title)>;
void setQuestionAnswerer(QuestionAnswerer answerer);

}  // namespace logview
