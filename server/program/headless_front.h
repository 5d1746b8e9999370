// The server without windows: message boxes, status texts, the message counter and popups
// go to the log, which for the headless server is standard error and the system log;
// boxes are answered with their default button. The program ends when the engine asks
// for it.
//
// As a systemd service it tells the service manager that it is ready once CAPI is up, sends
// a heartbeat from every tick (a hung server misses it and is restarted) and shows its
// status text there too.
#pragma once

#include <string>

#include "platform/logger.h"
#include "server/front/call_report.h"
#include "server/front/program_control.h"
#include "server/front/server_notices.h"

namespace server {

class HeadlessFront final : public ServerNotices, public CallReport, public ProgramControl {
public:
    void showErrorBox(std::string_view title, std::string_view text) override;
    // Logged when it changes.
    void showStatusText(std::string_view text) override;
    // Once, as a warning: the status text is a log line here.
    void showFault(std::string_view text) override;
    void refreshChannelRow(ChannelIndex channel) override;
    // Logged when it changes.
    void showMessageCounter(std::string_view text) override;

    bool reportsCallsHere() const override { return false; }
    void bringServerWindowToFront() override {}
    void showPopup(std::string_view firstLine, std::string_view secondLine,
                   std::string_view action) override;

    void capiStarted() override;
    void ticked() override;
    void removeTrayIcon() override {}
    void endProgram(int exitCode) override;

private:
    platform::ServiceLogSink log_{"tv_serv"};
    platform::ScopedLogSink logInstalled_{log_};
    std::string messageCounter_;
    std::string statusText_;
};

}  // namespace server
