// Message boxes on the screen or, without one, on standard error and the system log.
#include "message_box.h"

#include <syslog.h>

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pcmconv {
namespace {

// One function-local sink is created on first use and shared by showMessageBox and
// setMessageBoxSink; while it holds no function it tests false.
MessageBoxSink& sink() {
    static MessageBoxSink instance;
    return instance;
}

// A variable that is set but empty, such as DISPLAY="", counts as unset.
bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

// TELVANTA_HEADLESS is checked first and only the exact value "1" counts, so it overrides a
// display; an offscreen or minimal platform then counts as a display even without DISPLAY or
// WAYLAND_DISPLAY.
bool displayAvailable() {
    const char* headless = std::getenv("TELVANTA_HEADLESS");
    if (headless != nullptr && std::strcmp(headless, "1") == 0) {
        return false;
    }
    // The offscreen and minimal platforms have no display either, but can run widgets.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && (std::strncmp(platform, "offscreen", 9) == 0 ||
                                std::strncmp(platform, "minimal", 7) == 0)) {
        return true;
    }
    return environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
}

// A display alone is not enough: with a plain QCoreApplication, or none, qobject_cast yields null
// and boxes go to standard error.
bool isHeadless() {
    return !displayAvailable() ||
           qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr;
}

void showMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                    MessageIcon icon) {
    // The sink takes precedence over both outputs, so tests capture boxes with or without a
    // display; it receives no icon.
    if (sink()) {
        sink()(text, title);
        return;
    }
    if (isHeadless()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        // Error and Warning both log at LOG_WARNING; only Information logs at LOG_INFO.
        syslog(icon == MessageIcon::Information ? LOG_INFO : LOG_WARNING, "%s: %s", title.c_str(),
               text.c_str());
        return;
    }
    const QString qtText = QString::fromStdString(text);
    const QString qtTitle = QString::fromStdString(title);
    // Each QMessageBox call blocks until the box is closed, and its answer is discarded.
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

}  // namespace pcmconv
