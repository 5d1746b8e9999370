// The directories and settings file the names library works with, handed over at start.
//
// Each program initialises the library once with its program directory, working directory,
// help directory and telvanta.ini. A program that did not do so gets the installation the
// platform finds (program directory of the executable, win.ini "WorkDir"). The clock is
// replaceable so that tests run at a fixed time.
#pragma once

#include <string>
#include <string_view>

#include "common/settings/installation_paths.h"
#include "platform/clock.h"
#include "platform/profile_file.h"

namespace names {

struct NamesContext : settings::InstallationPaths {
    std::string telbookPath() const { return workingDirectory + "telbook.dat"; }
};

// Sets the directories; empty values are taken from the platform's installation.
void initializeNames(std::string_view programDirectory, std::string_view workingDirectory,
                     std::string_view helpDirectory, std::string_view settingsFile);

const NamesContext& namesContext();

// The clock behind every time the library reads; nullptr restores the system clock.
void setNamesClock(platform::Clock* clock);
platform::Clock& namesClock();

}  // namespace names
