// One finding of the consistency check: where in the program the setting is made, which
// section it concerns, and what is wrong; and the fixed text of its message box.
#pragma once

#include <string>
#include <string_view>

namespace config {

struct Finding {
    std::string place;    // "Konfiguration->Benachrichtigungen", "Hauptfenster", …
    std::string section;  // "Eigene Rufnummer", "Profil <Tag>", …
    std::string message;

    bool operator==(const Finding&) const = default;
};

inline constexpr std::string_view kFindingTitle = "Konfigurationsfehler";

// "Dialog/Menüpunkt :       <place>\nAbschnitt :                      <section>\n\n<message>"
std::string findingText(const Finding& finding);

}  // namespace config
