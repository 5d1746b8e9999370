// Log lines of the headless server: the front speaks under the program's own name, so its
// lines carry no component.
#include "headless_front.h"

#include <QCoreApplication>
#include <string>

#include "platform/service_manager.h"

namespace server {
namespace {

void logFrontLine(platform::LogLevel level, std::string_view text) {
    platform::log(level, {}, text);
}

}  // namespace

void HeadlessFront::showErrorBox(std::string_view title, std::string_view text) {
    logFrontLine(platform::LogLevel::Error, std::string(title) + ": " + std::string(text));
}

void HeadlessFront::showStatusText(std::string_view text) {
    // The idle pass shows a lasting state (a PIN lockout) again and again.
    if (text == statusText_) {
        return;
    }
    statusText_ = text;
    logFrontLine(platform::LogLevel::Info, text);
    platform::notifyServiceStatus(text);
}

void HeadlessFront::showFault(std::string_view text) {
    logFrontLine(platform::LogLevel::Warning, text);
    platform::notifyServiceStatus(text);
}

void HeadlessFront::refreshChannelRow(ChannelIndex) {}

void HeadlessFront::showMessageCounter(std::string_view text) {
    if (text != messageCounter_) {
        messageCounter_ = text;
        logFrontLine(platform::LogLevel::Info, text);
    }
}

void HeadlessFront::showPopup(std::string_view firstLine, std::string_view secondLine,
                              std::string_view) {
    logFrontLine(platform::LogLevel::Info,
                 std::string(firstLine) + " - " + std::string(secondLine));
}

void HeadlessFront::capiStarted() {
    platform::notifyServiceReady();
}

void HeadlessFront::ticked() {
    platform::notifyServiceAlive();
}

void HeadlessFront::endProgram(int exitCode) {
    QCoreApplication::exit(exitCode);
}

}  // namespace server
