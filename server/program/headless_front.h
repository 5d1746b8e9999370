// The server without windows: message boxes and status texts go to the log (standard
// error and the system log), call reports are logged, and boxes are answered with their
// default button. The program ends when the engine asks for it.
#pragma once

#include <string>

#include "server/call_report.h"
#include "server/program_control.h"
#include "server/server_notices.h"

namespace server {

class HeadlessFront final : public ServerNotices, public CallReport, public ProgramControl {
public:
    HeadlessFront();

    void showErrorBox(std::string_view title, std::string_view text) override;
    void showStatusText(std::string_view text) override;
    void refreshChannelRow(ChannelIndex channel) override;
    // Logged when it changes.
    void showMessageCounter(std::string_view text) override;

    bool reportsCallsHere() const override { return false; }
    void bringServerWindowToFront() override {}
    void showPopup(std::string_view firstLine, std::string_view secondLine,
                   std::string_view action) override;
    // The LAN announcement needs a LAN name; the headless server has none yet.
    void announceOnLan(std::string_view) override {}

    void capiStarted() override {}
    void ticked() override {}
    void removeTrayIcon() override {}
    void endProgram(int exitCode) override;

private:
    std::string messageCounter_;
};

}  // namespace server
