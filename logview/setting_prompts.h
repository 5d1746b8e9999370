// The workstation settings tv_log asks for in the one-line input dialog: the voice-mail user
// numbers shown here ("VoiceMailID") and the MSNs announced here ("ShowMSN"), each with its
// help topic. "OK" writes the value to win.ini.
#pragma once

#include <string>

class QWidget;

namespace logview {

// True when a new value was stored.
bool askVoiceMailIds(QWidget* parent, const std::string& helpDirectory);
bool askShowMsn(QWidget* parent, const std::string& helpDirectory);

}  // namespace logview
