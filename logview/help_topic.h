// The viewer's help: "TELVANTA.HTM" in the help directory at a window's topic.
#pragma once

#include <string>

class QWidget;

namespace logview {

void openHelpTopic(QWidget* parent, const std::string& helpDirectory, const char* topic);

}  // namespace logview
