// Raise and close requests of later starts.
#include "common/desktop/window_requests.h"

#include <QWidget>

namespace desktop {

std::unique_ptr<QSocketNotifier> answerWindowRequests(platform::WindowTitleSocket& socket,
                                                      QWidget& frame) {
    auto notifier = std::make_unique<QSocketNotifier>(socket.descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &frame, [&socket, &frame] {
        for (const platform::WindowRequest request : socket.takeRequests()) {
            if (request == platform::WindowRequest::Close) {
                frame.close();
            } else {
                frame.showMinimized();
                frame.showNormal();
                frame.raise();
                frame.activateWindow();
            }
        }
    });
    return notifier;
}

}  // namespace desktop
