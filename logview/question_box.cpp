// Questions on the screen, to a test, or answered "Nein" without a display.
#include "logview/question_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <cstdio>

#include "common/desktop/display_check.h"

namespace logview {
namespace {

QuestionAnswerer& answerer() {
    static QuestionAnswerer instance;
    return instance;
}

}  // namespace

bool askQuestion(QWidget* parent, const QString& text, const QString& title, QuestionIcon icon) {
    if (answerer()) {
        return answerer()(text, title);
    }
    if (desktop::isHeadless()) {
        std::fprintf(stderr, "%s: %s (Nein)\n", title.toUtf8().constData(),
                     text.toUtf8().constData());
        return false;
    }
    QMessageBox box(icon == QuestionIcon::Stop ? QMessageBox::Critical : QMessageBox::Question,
                    title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    return box.exec() == QMessageBox::Yes;
}

void setQuestionAnswerer(QuestionAnswerer newAnswerer) {
    answerer() = std::move(newAnswerer);
}

}  // namespace logview
