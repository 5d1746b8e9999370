// Questions on the screen or, without one, on standard error and the system log.
#include "common/desktop/question_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

#include "common/desktop/display_check.h"
#include "platform/logger.h"

namespace desktop {
namespace {

QuestionSink& sink() {
    static QuestionSink instance;
    return instance;
}

}  // namespace

bool askQuestion(QWidget* parent, const std::string& text, const std::string& title,
                 QuestionButtons buttons, QuestionIcon icon) {
    if (sink()) {
        return sink()(text, title);
    }
    if (isHeadless()) {
        const platform::LogEntry line{platform::LogLevel::Info, title, text};
        platform::StandardErrorSink().write(line);
        platform::SystemLogSink().write(line);
        return true;
    }
    const QMessageBox::StandardButtons choices = buttons == QuestionButtons::YesNo
                                                     ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok | QMessageBox::Cancel;
    const QMessageBox::StandardButton first =
        buttons == QuestionButtons::YesNo ? QMessageBox::Yes : QMessageBox::Ok;
    QMessageBox box(icon == QuestionIcon::Question ? QMessageBox::Question : QMessageBox::Warning,
                    QString::fromStdString(title), QString::fromStdString(text), choices, parent);
    box.setDefaultButton(first);
    // The German answers, whatever language Qt's own translations would pick.
    if (buttons == QuestionButtons::YesNo) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    } else {
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    }
    return box.exec() == first;
}

void setQuestionSink(QuestionSink newSink) {
    sink() = std::move(newSink);
}

}  // namespace desktop
