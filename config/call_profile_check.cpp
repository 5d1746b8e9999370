// A call profile of telvanta.ini: its start announcement file and its information menu.
#include "common/settings/settings_vocabulary.h"
#include "config/settings_checks.h"
#include "platform/directories.h"

namespace config {

std::optional<Finding> checkCallProfile(const platform::ProfileFile& settings,
                                        const std::string& programDirectory,
                                        std::string_view name) {
    const std::string section = settings::callProfileSection(name);
    const auto finding = [&](const char* message) {
        return Finding{"Konfiguration->Anrufprofil", "Profil <" + std::string(name) + ">", message};
    };
    // An absolute path stands as it is, anything else lies in the program directory; a
    // profile without an announcement names the program directory itself, which is no file.
    const std::string playFile = settings.readString(section, "PLAYFILE", "");
    if (!fileExists(platform::isAbsolutePath(playFile) ? playFile : programDirectory + playFile)) {
        return finding("Die PCM-Datei für die Startansage dieses Profils ist nicht vorhanden.");
    }
    const std::string menu = settings.readString(section, "Infomenue", "");
    if (!menu.empty() && !menu.starts_with('<') &&
        !fileExists(settings::menuFile(programDirectory, menu))) {
        return finding("Das zugewiesene Infomenü ist nicht vorhanden.");
    }
    return std::nullopt;
}

}  // namespace config
