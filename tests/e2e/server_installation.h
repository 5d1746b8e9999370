// A private installation for a tv_serv process in a temporary directory: program/ with the
// time profile "standard" (one call profile all week) and a start announcement, work/ as the
// working directory, and a win.ini under home/ that names it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace e2e {

inline void writeServerInstallation(const testing_support::TemporaryDirectory& installation) {
    installation.write("program/standard.ini",
                       "[MODO]\r\n00:00-24:00=Standard\r\n[SA]\r\n00:00-24:00=Standard\r\n"
                       "[SO]\r\n00:00-24:00=Standard\r\n");
    installation.write("program/start.pcm", "PCMa?????" + std::string(2048, '\x55'));
    installation.write("home/.config/telvanta/win.ini",
                       "[Telvanta]\r\nWorkDir=" + installation.file("work") + "\r\n");
    installation.write("work/.keep", "");
}

// The environment of a tv_serv of the installation: headless, on the null audio device.
inline std::vector<std::string> serverEnvironment(
    const testing_support::TemporaryDirectory& installation) {
    return {"HOME=" + installation.file("home"),
            "TELVANTA_PROGDIR=" + installation.file("program"),
            "TELVANTA_WININI=" + installation.file("home/.config/telvanta/win.ini"),
            "XDG_RUNTIME_DIR=" + installation.path(),
            "TELVANTA_HEADLESS=1",
            "TELVANTA_AUDIO_DEVICE=null"};
}

}  // namespace e2e
