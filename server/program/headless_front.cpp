// Log lines of the headless server.
#include "headless_front.h"

#include <syslog.h>

#include <QCoreApplication>
#include <iostream>
#include <string>

namespace server {

HeadlessFront::HeadlessFront() {
    openlog("tv_serv", LOG_PID, LOG_DAEMON);
}

void HeadlessFront::showErrorBox(std::string_view title, std::string_view text) {
    const std::string line = std::string(title) + ": " + std::string(text);
    std::cerr << line << std::endl;
    syslog(LOG_ERR, "%s", line.c_str());
}

void HeadlessFront::showStatusText(std::string_view text) {
    std::cerr << text << std::endl;
}

void HeadlessFront::refreshChannelRow(ChannelIndex) {}

void HeadlessFront::showMessageCounter(std::string_view text) {
    if (text != messageCounter_) {
        messageCounter_ = text;
        std::cerr << text << std::endl;
    }
}

void HeadlessFront::showPopup(std::string_view firstLine, std::string_view secondLine,
                              std::string_view) {
    std::cerr << firstLine << " - " << secondLine << std::endl;
}

void HeadlessFront::endProgram(int exitCode) {
    QCoreApplication::exit(exitCode);
}

}  // namespace server
