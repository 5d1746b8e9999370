// The help pages the names library's own dialogs open.
#pragma once

class QWidget;

namespace names_desktop {

// TELVANTA.HTM at the topic "benutzer" from the help directory the library was given, or the
// usual message when the file or a browser is missing.
void showAdministrationHelp(QWidget* parent);

}  // namespace names_desktop
