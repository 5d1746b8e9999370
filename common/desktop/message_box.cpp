// Message boxes on the screen or, without one, on standard error and the system log.
#include "common/desktop/message_box.h"

#include <syslog.h>

#include <QMessageBox>
#include <QString>
#include <cstdio>

#include "common/desktop/display_check.h"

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
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        syslog(icon == MessageIcon::Information ? LOG_INFO : LOG_WARNING, "%s: %s", title.c_str(),
               text.c_str());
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
