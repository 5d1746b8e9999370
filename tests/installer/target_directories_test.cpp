// Where the installer puts things for a user with nothing overridden, and with overrides.
#include "installer/core/target_directories.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(TargetDirectories, UserDirectoriesByDefault) {
    setenv("HOME", "/home/anna", 1);
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "TELVANTA_WINDOWS_DIR",
                             "TELVANTA_SYSTEM_DIR", "TELVANTA_UNIT_DIR", "TELVANTA_WININI"}) {
        unsetenv(name);
    }
    const installer::TargetDirectories directories = installer::targetDirectoriesFromEnvironment();
    EXPECT_EQ(directories.windows, "/home/anna/.local/share/telvanta/");
    EXPECT_EQ(directories.system, "/home/anna/.local/share/telvanta/system/");
    EXPECT_EQ(directories.applications, "/home/anna/.local/share/applications/");
    EXPECT_EQ(directories.desktopDirectories, "/home/anna/.local/share/desktop-directories/");
    EXPECT_EQ(directories.mergedMenus, "/home/anna/.config/menus/applications-merged/");
    EXPECT_EQ(directories.autostart, "/home/anna/.config/autostart/");
    EXPECT_EQ(directories.sendTo, "/home/anna/.local/share/nautilus/scripts/");
    EXPECT_EQ(directories.units, "/etc/systemd/system/");
    EXPECT_EQ(directories.winIni, "/home/anna/.config/telvanta/win.ini");
    EXPECT_EQ(directories.mimeApps, "/home/anna/.config/mimeapps.list");
    EXPECT_EQ(directories.registry, "/home/anna/.config/telvanta/registry.ini");
}

TEST(TargetDirectories, OverridesWin) {
    setenv("HOME", "/home/anna", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("XDG_CONFIG_HOME", "/config", 1);
    setenv("TELVANTA_WINDOWS_DIR", "/opt/windows", 1);
    setenv("TELVANTA_SYSTEM_DIR", "/opt/system/", 1);
    setenv("TELVANTA_UNIT_DIR", "/run/units", 1);
    const installer::TargetDirectories directories = installer::targetDirectoriesFromEnvironment();
    EXPECT_EQ(directories.windows, "/opt/windows/");
    EXPECT_EQ(directories.system, "/opt/system/");
    EXPECT_EQ(directories.units, "/run/units/");
    EXPECT_EQ(directories.applications, "/data/applications/");
    EXPECT_EQ(directories.autostart, "/config/autostart/");
    EXPECT_EQ(directories.registry, "/config/telvanta/registry.ini");
}

}  // namespace
