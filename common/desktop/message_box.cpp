// Message boxes on the screen or, without one, on standard error and the system log.
#include "common/desktop/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>

#include "common/desktop/display_check.h"
#include "platform/logger.h"

namespace desktop {
namespace {

MessageBoxSink& sink() {
    static MessageBoxSink instance;
    return instance;
}

QuestionSink& questionSink() {
    static QuestionSink instance;
    return instance;
}

ErrorToneSink& errorToneSink() {
    static ErrorToneSink instance;
    return instance;
}

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Nobody sees a window: the box becomes a line on standard error and in the system log.
void writeWithoutDisplay(const std::string& text, const std::string& title, MessageIcon icon) {
    const platform::LogEntry line{icon == MessageIcon::Information || icon == MessageIcon::Question
                                      ? platform::LogLevel::Info
                                      : platform::LogLevel::Warning,
                                  title, text};
    platform::StandardErrorSink().write(line);
    platform::SystemLogSink().write(line);
}

}  // namespace

void showMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                    MessageIcon icon) {
    if (sink()) {
        sink()(text, title);
        return;
    }
    if (isHeadless()) {
        writeWithoutDisplay(text, title, icon);
        return;
    }
    QMessageBox box(qtIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, parent);
    box.exec();
}

bool askQuestion(QWidget* parent, const std::string& text, const std::string& title,
                 MessageIcon icon, QuestionButtons buttons) {
    if (questionSink()) {
        return questionSink()(text, title);
    }
    if (isHeadless()) {
        writeWithoutDisplay(text, title, icon);
        return true;
    }
    const bool okCancel = buttons == QuestionButtons::OkCancel;
    QMessageBox box(
        qtIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
        okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Yes | QMessageBox::No,
        parent);
    const QMessageBox::StandardButton yes = okCancel ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton no = okCancel ? QMessageBox::Cancel : QMessageBox::No;
    // German button texts, whatever translations Qt finds on the computer.
    box.button(yes)->setText(okCancel ? QStringLiteral("OK") : QStringLiteral("&Ja"));
    box.button(no)->setText(okCancel ? QStringLiteral("Abbrechen") : QStringLiteral("&Nein"));
    box.setDefaultButton(yes);
    return box.exec() == yes;
}

void errorTone() {
    if (errorToneSink()) {
        errorToneSink()();
        return;
    }
    QApplication::beep();
}

void setMessageBoxSink(MessageBoxSink newSink) {
    sink() = std::move(newSink);
}

void setQuestionSink(QuestionSink newSink) {
    questionSink() = std::move(newSink);
}

void setErrorToneSink(ErrorToneSink newSink) {
    errorToneSink() = std::move(newSink);
}

}  // namespace desktop
