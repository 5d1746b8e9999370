// Where the profile files and directories lie, with their overrides.
#include "platform/directories.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { old_.empty() ? unsetenv(name_) : setenv(name_, old_.c_str(), 1); }

private:
    const char* name_;
    std::string old_;
};

TEST(Directories, ProgramDirectoryIsOwnDirectoryOrOverride) {
    {
        const ScopedEnvironment unset("TELVANTA_PROGDIR", nullptr);
        const std::string directory = platform::programDirectory();
        EXPECT_TRUE(platform::isAbsolutePath(directory));
        EXPECT_EQ(directory.back(), '/');
        EXPECT_NE(directory.find("tests/platform"), std::string::npos);
    }
    const ScopedEnvironment set("TELVANTA_PROGDIR", "/opt/telvanta");
    EXPECT_EQ(platform::programDirectory(), "/opt/telvanta/");
}

// An installed program keeps its files in the data directory of the installed layout; a
// program anywhere else, a build tree or an unpacked package, in its own directory.
TEST(Directories, InstalledProgramsUseTheDataDirectory) {
    const platform::InstalledLayout layout{"/usr/lib/telvanta/", "/var/lib/telvanta/"};
    EXPECT_EQ(platform::programDirectoryFor("/usr/lib/telvanta/", layout), "/var/lib/telvanta/");
    EXPECT_EQ(platform::programDirectoryFor("/tmp/root/usr/lib/telvanta/", layout),
              "/tmp/root/usr/lib/telvanta/");
    EXPECT_EQ(platform::programDirectoryFor("/home/u/build/server/program/", layout),
              "/home/u/build/server/program/");
}

TEST(Directories, InstalledLayoutIsTwoAbsoluteDirectories) {
    const platform::InstalledLayout layout = platform::installedLayout();
    for (const std::string& directory : {layout.programs, layout.data}) {
        EXPECT_TRUE(platform::isAbsolutePath(directory)) << directory;
        EXPECT_EQ(directory.back(), '/') << directory;
    }
    EXPECT_NE(layout.programs, layout.data);
}

TEST(Directories, WinIniLocation) {
    const ScopedEnvironment noOverride("TELVANTA_WININI", nullptr);
    {
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", "/home/u/cfg");
        EXPECT_EQ(platform::winIniPath(), "/home/u/cfg/telvanta/win.ini");
    }
    const ScopedEnvironment noXdg("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment home("HOME", "/home/u");
    EXPECT_EQ(platform::winIniPath(), "/home/u/.config/telvanta/win.ini");
    const ScopedEnvironment override("TELVANTA_WININI", "/tmp/x/win.ini");
    EXPECT_EQ(platform::winIniPath(), "/tmp/x/win.ini");
}

TEST(Directories, SystemIniAndTemporaryDirectory) {
    {
        const ScopedEnvironment unset("TELVANTA_SYSTEMINI", nullptr);
        EXPECT_EQ(platform::systemIniPath(), "/etc/telvanta/system.ini");
    }
    const ScopedEnvironment tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(platform::temporaryDirectory(), "/var/tmp/");
}

TEST(Directories, PathHelpers) {
    EXPECT_EQ(platform::withTrailingSeparator("/a"), "/a/");
    EXPECT_EQ(platform::withTrailingSeparator("/a/"), "/a/");
    EXPECT_EQ(platform::withTrailingSeparator(""), "");
    EXPECT_EQ(platform::directoryOf("/a/b.ini"), "/a/");
    EXPECT_EQ(platform::directoryOf("b.ini"), "");
    EXPECT_TRUE(platform::isAbsolutePath("/x"));
    EXPECT_FALSE(platform::isAbsolutePath("C:\\x"));
}

}  // namespace
