// The single instance of a desktop program: a later start asks the running one through its
// title socket to come to the front ("raise") or to end ("close").
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/window_presence.h"

class QWidget;

namespace desktop {

struct WindowRequestHandlers {
    std::function<void()> raise;
    std::function<void()> close;
};

// Answers the socket's requests with the handlers while the returned notifier lives; the
// handlers run in `context`'s thread and not after it is gone.
std::unique_ptr<QSocketNotifier> answerWindowRequests(platform::WindowTitleSocket& socket,
                                                      QObject& context,
                                                      WindowRequestHandlers handlers);

// The same for a plain frame: "close" closes it; "raise" minimises and restores it, so that it
// catches the user's eye, and brings it to the front.
std::unique_ptr<QSocketNotifier> answerWindowRequests(platform::WindowTitleSocket& socket,
                                                      QWidget& frame);

}  // namespace desktop
