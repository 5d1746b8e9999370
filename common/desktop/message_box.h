// Message boxes of the desktop programs and the conversion library.
//
// With a display a modal QMessageBox shows the German text; without one (no QApplication,
// neither DISPLAY nor WAYLAND_DISPLAY, or TELVANTA_HEADLESS=1) the box is written to
// standard error and the system log and counts as answered. Tests replace the output with
// a sink of their own.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace desktop {

enum class MessageIcon { Error, Warning, Information };

void showMessageBox(QWidget* parent, const std::string& text, const std::string& title,
                    MessageIcon icon);

// Receives every message box instead of the screen while set; an empty function restores
// the normal output.
using MessageBoxSink = std::function<void(const std::string& text, const std::string& title)>;
void setMessageBoxSink(MessageBoxSink sink);

}  // namespace desktop
