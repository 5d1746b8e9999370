// Whether the program can show windows, for the choice between windows and the headless
// front and between a message box and a line on standard error.
#pragma once

namespace desktop {

// True when windows can be shown at all, judged from the environment alone (usable before
// a QApplication exists): not TELVANTA_HEADLESS=1, and DISPLAY, WAYLAND_DISPLAY or an
// offscreen or minimal QT_QPA_PLATFORM.
bool displayAvailable();

// True when message boxes and windows cannot be shown: no display, or no QApplication.
bool isHeadless();

}  // namespace desktop
