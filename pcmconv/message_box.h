// Message boxes of the conversion library and the player.
//
// With a display a modal QMessageBox shows the German text; without one (no QApplication,
// neither DISPLAY nor WAYLAND_DISPLAY, or TELVANTA_HEADLESS=1) the box is written to
// standard error and the system log and counts as answered. Tests replace the output with
// a sink of their own.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace pcmconv {

enum class MessageIcon { Error, Warning, Information };

void showMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                    MessageIcon icon);

// True when windows can be shown at all, judged from the environment alone (usable before
// a QApplication exists): not TELVANTA_HEADLESS=1, and DISPLAY, WAYLAND_DISPLAY or an
// offscreen or minimal QT_QPA_PLATFORM.
bool displayAvailable();

// True when message boxes and windows cannot be shown: no display, or no QApplication.
bool isHeadless();

// Receives every message box instead of the screen while set; an empty function restores
// the normal output.
using MessageBoxSink = std::function<void(const std::string& text, const std::string& title)>;
void setMessageBoxSink(MessageBoxSink sink);

}  // namespace pcmconv
