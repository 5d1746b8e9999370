// A picture of a window for a person to look at after the tests: saved as a PNG under
// "screenshots" in the test's working directory (or TELVANTA_SCREENSHOT_DIR), never compared.
// On the offscreen platform the window is drawn as it would be on a screen; under Xvfb with
// QT_QPA_PLATFORM=xcb it is the real window.
#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace testing_support {

// The path written, or an empty string when the window could not be drawn or saved.
inline QString saveWindowScreenshot(QWidget& window, const QString& name) {
    const QString directory =
        qEnvironmentVariable("TELVANTA_SCREENSHOT_DIR", QDir::currentPath() + "/screenshots");
    QDir().mkpath(directory);
    const QString path = directory + "/" + name + ".png";
    const QPixmap picture = window.grab();
    return !picture.isNull() && picture.save(path) ? path : QString();
}

}  // namespace testing_support
