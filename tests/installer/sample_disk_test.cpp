// The disk tree the build lays for Telvanta (target installer-disks): its settings pass the
// check, everything installs into a private home, the installed programs start from there
// and the uninstaller leaves the home as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/core/installation.h"
#include "installer/core/uninstallation.h"
#include "installer_fixture.h"
#include "platform/program_start.h"

namespace {

using installer::Outcome;
using installer_testing::InstallerWorld;
using installer_testing::RecordingRunner;
using installer_testing::ScriptedUi;

TEST(SampleDisk, InstallsRunsAndUninstallsCleanly) {
    const InstallerWorld world;
    const auto before = world.snapshot();
    installer::InstallerPlace place = world.place();
    place.installerPath = std::string(SAMPLE_DISK) + "/tv_install";
    place.settingsPath = installer::settingsPathFor(place.installerPath);
    place.sourceDirectory = std::string(SAMPLE_DISK) + "/";
    const installer::SetupStart start = installer::startSetup(place);
    ASSERT_TRUE(start.settings.has_value()) << start.errorText;
    EXPECT_FALSE(start.version.empty());

    ScriptedUi ui;
    RecordingRunner runner;
    installer::Installation installation(place, *start.settings, ui, runner);
    ASSERT_EQ(installation.run(), Outcome::Completed) << ui.journal.back();

    const std::string directory = world.root().file("home/telvanta/");
    EXPECT_EQ(installation.installationDirectory(), directory);
    EXPECT_TRUE(std::filesystem::exists(directory + "intern/TVmail.pcm"));
    EXPECT_TRUE(std::filesystem::exists(directory + "start.pcm"));
    const platform::RunResult help =
        platform::runExecutable(directory + "tvpcm", {"--help"}, std::chrono::seconds(10));
    EXPECT_EQ(help.outcome, platform::RunOutcome::Ended);
    EXPECT_EQ(help.exitCode, 0);

    ScriptedUi uninstallUi;
    installer::Uninstallation uninstallation(directory + "tv_install.ini", uninstallUi, runner);
    ASSERT_EQ(uninstallation.run(), Outcome::Completed);
    EXPECT_EQ(world.snapshot(), before);
}

}  // namespace
