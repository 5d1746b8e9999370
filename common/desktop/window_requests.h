// The single instance of a desktop program: a later start asks the running one through its
// title socket to come to the front ("raise") or to end ("close").
#pragma once

#include <QSocketNotifier>
#include <memory>

#include "platform/window_presence.h"

class QWidget;

namespace desktop {

// Answers the socket's requests for the frame while the returned notifier lives: "close"
// closes the frame; "raise" minimises and restores it, so that it catches the user's eye,
// and brings it to the front.
std::unique_ptr<QSocketNotifier> answerWindowRequests(platform::WindowTitleSocket& socket,
                                                      QWidget& frame);

}  // namespace desktop
