// The configuration program's help: a topic of TELVANTA.HTM in the help directory, opened
// by every "Hilfe" button and by the menu item "Inhalt".
#pragma once

#include <string_view>

class QWidget;

namespace config {

// Opens the topic ("conf", "allg", …) in the desktop's browser, or tells in a box in front
// of `parent` that there is no browser or no help file.
void showHelp(QWidget* parent, std::string_view topic);

}  // namespace config
