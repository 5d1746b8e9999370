// The display check from the environment and the running application.
#include "common/desktop/display_check.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>

namespace desktop {
namespace {

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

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

bool isHeadless() {
    return !displayAvailable() ||
           qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr;
}

}  // namespace desktop
