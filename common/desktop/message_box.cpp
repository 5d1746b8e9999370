// Message boxes on the screen or, without one, on standard error and the system log.
#include "common/desktop/message_box.h"

#include <QMessageBox>
#include <QString>

#include "common/desktop/display_check.h"
#include "platform/logger.h"

namespace desktop {
namespace {

MessageBoxSink& sink() {
    static MessageBoxSink instance;
    return instance;
}

}  // namespace

void showMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                    MessageIcon icon) {
    if (sink()) {
        sink()(text, title);
        return;
    }
    if (isHeadless()) {
        // Nobody sees a window: the box becomes a line on standard error and in the system log.
        const platform::LogEntry line{icon == MessageIcon::Information
                                          ? platform::LogLevel::Info
                                          : platform::LogLevel::Warning,
                                      title, text};
        platform::StandardErrorSink().write(line);
        platform::SystemLogSink().write(line);
        return;
    }
    const QString qtText = QString::fromStdString(text);
    const QString qtTitle = QString::fromStdString(title);
    switch (icon) {
        case MessageIcon::Error:
            QMessageBox::critical(parent, qtTitle, qtText);
            break;
        case MessageIcon::Warning:
            QMessageBox::warning(parent, qtTitle, qtText);
            break;
        case MessageIcon::Information:
            QMessageBox::information(parent, qtTitle, qtText);
            break;
    }
}

void setMessageBoxSink(MessageBoxSink newSink) {
    sink() = std::move(newSink);
}

}  // namespace desktop
