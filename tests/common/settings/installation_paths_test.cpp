// Locating an installation: program, working and help directories.
#include "common/settings/installation_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/case_name.h"
#include "tests/support/temporary_directory.h"

namespace {

struct PathsCase {
    const char* name;
    const char* winIni;           // content of win.ini; nullptr for none
    const char* expectedWorkDir;  // "" means the program directory
    const char* expectedHelp;
};

const PathsCase kPathsCases[] = {
    {"no_win_ini", nullptr, "", ""},
    {"no_section", "[Other]\r\nWorkDir=/x\r\n", "", ""},
    {"trailing_separator_added", "[TELVANTA]\r\nworkdir=/var/lib/tv\r\nHELP=/usr/share/doc/tv\r\n",
     "/var/lib/tv/", "/usr/share/doc/tv/"},
    {"trailing_separator_kept", "[Telvanta]\r\nWorkDir=/var/lib/tv/\r\n", "/var/lib/tv/", ""},
    {"empty_value_means_program_directory", "[Telvanta]\r\nWorkDir=\r\n", "", ""},
};

class Installation : public testing::TestWithParam<PathsCase> {};

TEST_P(Installation, DirectoriesFromWinIni) {
    const PathsCase& c = GetParam();
    testing_support::TemporaryDirectory directory;
    if (c.winIni != nullptr) {
        directory.write("win.ini", c.winIni);
    }
    setenv("TELVANTA_WININI", directory.file("win.ini").c_str(), 1);
    setenv("TELVANTA_PROGDIR", "/opt/telvanta", 1);
    const settings::InstallationPaths paths = settings::locateInstallation();
    unsetenv("TELVANTA_WININI");
    unsetenv("TELVANTA_PROGDIR");

    const std::string programDirectory = "/opt/telvanta/";
    EXPECT_EQ(paths.programDirectory, programDirectory);
    EXPECT_EQ(paths.settingsFile, "/opt/telvanta/telvanta.ini");
    EXPECT_EQ(paths.workingDirectory, *c.expectedWorkDir ? c.expectedWorkDir : programDirectory);
    EXPECT_EQ(paths.helpDirectory, *c.expectedHelp ? c.expectedHelp : programDirectory);
}

INSTANTIATE_TEST_SUITE_P(Cases, Installation, testing::ValuesIn(kPathsCases),
                         testing_support::caseName<PathsCase>);

}  // namespace
