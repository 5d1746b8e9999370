// Raise and close requests of later starts.
#include "common/desktop/window_requests.h"

#include <QWidget>

namespace desktop {

std::unique_ptr<QSocketNotifier> answerWindowRequests(platform::WindowTitleSocket& socket,
                                                      QObject& context,
                                                      WindowRequestHandlers handlers) {
    auto notifier = std::make_unique<QSocketNotifier>(socket.descriptor(), QSocketNotifier::Read);
    QObject::connect(
        notifier.get(), &QSocketNotifier::activated, &context,
        [&socket, handlers = std::move(handlers)] {
            for (const platform::WindowRequest request : socket.takeRequests()) {
                (request == platform::WindowRequest::Close ? handlers.close : handlers.raise)();
            }
        });
    return notifier;
}

std::unique_ptr<QSocketNotifier> answerWindowRequests(platform::WindowTitleSocket& socket,
                                                      QWidget& frame) {
    return answerWindowRequests(socket, frame,
                                {[&frame] {
                                     frame.showMinimized();
                                     frame.showNormal();
                                     frame.raise();
                                     frame.activateWindow();
                                 },
                                 [&frame] { frame.close(); }});
}

}  // namespace desktop
