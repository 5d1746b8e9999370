// How the engine speaks to the person at the server: message boxes and the status bar.
//
// The window implements it; headless, everything goes to the log.
#pragma once

#include <string_view>

#include "server/front/channel_index.h"

namespace server {

class ServerNotices {
public:
    virtual ~ServerNotices() = default;

    // A message box with the error icon, e.g. title "Fehler" or "Kritischer Fehler".
    virtual void showErrorBox(std::string_view title, std::string_view text) = 0;
    virtual void showStatusText(std::string_view text) = 0;
    // A fault that keeps the server from doing its work (the line is lost, the disk is
    // full): shown in the status bar and logged as a warning (by default in the system
    // log), where it is found even when the server runs without anyone watching. A front
    // whose status texts are log lines already says it once.
    virtual void showFault(std::string_view text);
    // The answering machine's message counter ("AB:3").
    virtual void showMessageCounter(std::string_view text) = 0;
    // The channel's row in the channel list shows what changed.
    virtual void refreshChannelRow(ChannelIndex channel) = 0;
    // Listen-in took up or let go of a call by itself: the channel's row is selected, or no
    // longer selected. A front without rows ignores it.
    virtual void selectChannelRow(ChannelIndex) {}
    virtual void deselectChannelRow(ChannelIndex) {}
};

}  // namespace server
