// Installations into a private world (installer_fixture.h): every target and file mode, the
// compressed files, the disks, the menu entries and shortcuts, the records, and the
// uninstaller taking all of it back.
#include "installer/core/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "installer/core/process_runner.h"
#include "installer_fixture.h"
#include "platform/profile_file.h"
#include "tests/support/case_name.h"

namespace {

using installer::Outcome;
using installer_testing::compressed;
using installer_testing::InstallerWorld;
using installer_testing::RecordingRunner;
using installer_testing::ScriptedUi;

namespace fs = std::filesystem;

// A settings file with the given [Dateien] lines and further sections.
std::string settingsWith(const InstallerWorld& world, const std::string& files,
                         const std::string& more = "") {
    // The settings use CRLF line ends; `more` lands inside [Anwendung] before [Verzeichnisse],
    // whose entry 1=prompts is the subdirectory that target 1 in [Dateien] installs to, and Pfad
    // proposes the world's installation directory.
    return "[Anwendung]\r\nName=Telvanta - Sprachserver\r\nText1=Telvanta\r\n"
           "Text2=ISDN-Sprachserver\r\nintern=Telvanta\r\nDisketten=1\r\nPfad=" +
           world.installationDirectory() + "\r\n" + more + "[Verzeichnisse]\r\n1=prompts\r\n" +
           "[Dateien]\r\n" + files;
}

// symlink_status does not follow links, so a link whose target is gone still counts as existing;
// the file-mode and uninstall checks thus also catch leftover links.
bool exists(const std::string& path) {
    return fs::exists(fs::symlink_status(path));
}

// One row of the file-mode table: the disk always holds data.txt with the bytes "new", and a row
// may first place "old" at `existing` to see how the mode treats a file that is already there.
struct ModeCase {
    const char* name;
    const char* entry;       // the value of "data.txt=" in [Dateien]
    const char* existing;    // a file below the root that holds "old" before, or ""
    bool answer;             // to the replace question
    const char* expectedAt;  // below the root
    const char* expected;    // its content afterwards; "" when it must not exist
    const char* untouched;   // a path that must not exist afterwards, or ""
    // Whether exactly one replace question must appear in the journal; the rows expect it only for
    // mode A with a file already present.
    bool asked;
};

// Each entry reads target,description,mode. The rows expect target 0 to mean the installation
// directory, 1 its prompts subdirectory, W and S the Windows and system directories, and B the
// system directory only when the file is already there. Modes R, N, A and D replace, keep, ask and
// delete, and an unknown letter such as X replaces.
const ModeCase kModeCases[] = {
    {"InstallationDirectory", "0,Daten,R", "", true, "home/Telvanta/data.txt", "new", "", false},
    {"Subdirectory", "1,Daten,R", "", true, "home/Telvanta/prompts/data.txt", "new",
     "home/Telvanta/data.txt", false},
    {"WindowsDirectory", "W,Daten,R", "", true, "windows/data.txt", "new", "home/Telvanta/data.txt",
     false},
    {"SystemDirectory", "S,Daten,R", "", true, "system/data.txt", "new", "home/Telvanta/data.txt",
     false},
    {"SystemWhenPresentGoesToInstallation", "B,Daten,R", "", true, "home/Telvanta/data.txt", "new",
     "system/data.txt", false},
    {"SystemWhenPresentLeavesSystemFile", "B,Daten,A", "system/data.txt", true, "system/data.txt",
     "old", "home/Telvanta/data.txt", false},
    {"KeepExisting", "0,Daten,N", "home/Telvanta/data.txt", true, "home/Telvanta/data.txt", "old",
     "", false},
    {"KeepCopiesMissing", "0,Daten,N", "", true, "home/Telvanta/data.txt", "new", "", false},
    {"AskYesReplaces", "0,Daten,A", "home/Telvanta/data.txt", true, "home/Telvanta/data.txt", "new",
     "", true},
    {"AskNoKeeps", "0,Daten,A", "home/Telvanta/data.txt", false, "home/Telvanta/data.txt", "old",
     "", true},
    {"AskCopiesMissingWithoutAsking", "0,Daten,A", "", false, "home/Telvanta/data.txt", "new", "",
     false},
    {"DeleteRemovesExisting", "0,Daten,D", "home/Telvanta/data.txt", true, "home/Telvanta/data.txt",
     "", "", false},
    {"DeleteOfMissingCopiesNothing", "W,Daten,D", "", true, "windows/data.txt", "", "", false},
    {"ReplaceExisting", "0,Daten,R", "home/Telvanta/data.txt", true, "home/Telvanta/data.txt",
     "new", "", false},
    {"ReplaceIsTheDefaultOfUnknownModes", "0,Daten,X", "home/Telvanta/data.txt", true,
     "home/Telvanta/data.txt", "new", "", false},
};

class FileModes : public testing::TestWithParam<ModeCase> {};

TEST_P(FileModes, TargetAndModeDecideWhatLiesWhere) {
    const ModeCase& row = GetParam();
    const InstallerWorld world;
    // Only one file line is written, so each row checks a single entry on its own.
    world.writeSettings(settingsWith(world, std::string("data.txt=") + row.entry + "\r\n"));
    world.writeOnDisk('1', "data.txt", "new");
    if (*row.existing != '\0') {
        world.root().write(row.existing, "old");
    }
    ScriptedUi ui;
    // The script ignores the question text and gives the row's answer to every question box.
    ui.answer = [&](const std::string&) { return row.answer; };
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    const std::string target = world.root().file(row.expectedAt);
    // An empty expectation covers the D rows: the file must be gone afterwards, or never have been
    // created.
    if (*row.expected == '\0') {
        EXPECT_FALSE(exists(target));
    } else {
        EXPECT_EQ(world.root().read(row.expectedAt), row.expected);
    }
    if (*row.untouched != '\0') {
        EXPECT_FALSE(exists(world.root().file(row.untouched)));
    }
    // Counts the replace questions by their prefix, so a second question, or one asked for a file
    // that was not there, fails the row.
    EXPECT_EQ(ui.linesStartingWith("ask Telvanta - Sprachserver: Von dieser Datei").size(),
              row.asked ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(Table, FileModes, testing::ValuesIn(kModeCases),
                         testing_support::caseName<ModeCase>);

// The settings of a whole product: menu group, start-up entry, send-to, association, driver
// and uninstaller.
std::string productSettings(const InstallerWorld& world, const std::string& moreFiles = "") {
    // The product's files go to the installation directory except korvex (Windows directory) and
    // prompt.pc_ (prompts); [GruppenDateien], [AutoStart] and [SendTo] name their entries by file
    // key, Extension=PCM with PCM=tv_play ties .pcm to the player, and Hinweis is the note shown
    // after installing.
    return settingsWith(world,
                        "tv_serv=0,Sprachserver,R\r\ntv_play=0,Player,R\r\n"
                        "korvex=W,Treiber,R\r\nkorvex.service=0,Treiber-Dienst,R\r\n"
                        "prompt.pc_=1,Ansage,R\r\n" +
                            moreFiles,
                        "GruppenName=Telvanta ISDN\r\nUninstall=TVUNINST.EXE\r\n"
                        "Extension=PCM\r\nPCM=tv_play\r\nHinweis=Bitte neu anmelden.\r\n") +
           "[GruppenDateien]\r\ntv_serv=Telvanta Sprachserver\r\ntv_play=PCM-Player\r\n"
           "[AutoStart]\r\ntv_serv=Telvanta Sprachserver\r\n"
           "[SendTo]\r\ntv_play=Telvanta Player\r\n"
           "[SYSTEM.INI]\r\n386Enh=korvex\r\n";
}

void writeProductDisk(const InstallerWorld& world) {
    world.writeSettings(productSettings(world));
    world.writeOnDisk('1', "tv_serv", "#!server\n");
    world.writeOnDisk('1', "tv_play", "#!player\n");
    world.writeOnDisk('1', "korvex", "#!driver\n");
    // The unit names its program by an /opt path; the whole-product test expects ExecStart
    // rewritten to where korvex actually lands.
    world.writeOnDisk('1', "korvex.service",
                      "[Service]\nExecStart=/opt/telvanta/korvex --group telvanta\n");
    // Compressed with 'm' as missingCharacter, so prompt.pc_ expands to prompt.pcm below prompts.
    world.writeOnDisk('1', "prompt.pc_", compressed("A-law bytes", 'm'));
    // Marks the server executable on the disk so the test can check that the installed copy keeps
    // the owner's execute bit.
    fs::permissions(world.diskDirectory('1') + "tv_serv", fs::perms(0755));
}

TEST(Installation, InstallsAWholeProductAndRecordsIt) {
    const InstallerWorld world;
    writeProductDisk(world);
    ScriptedUi ui;
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    const std::string home = world.root().file("home/");
    const std::string directory = world.installationDirectory();
    EXPECT_EQ(world.root().read("home/Telvanta/prompts/prompt.pcm"), "A-law bytes");
    EXPECT_EQ(fs::status(directory + "tv_serv").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
    // The uninstaller is the installer's own file: the fixture writes "#!installer\n" as
    // disks/disk1/tv_install, and Uninstall=TVUNINST.EXE is expected to land as windows/tvuninst.
    EXPECT_EQ(world.root().read("windows/tvuninst"), "#!installer\n");
    // The settings are copied unchanged into the installation directory; InstallerWorld::uninstall
    // later reads that copy, not the disk's.
    EXPECT_EQ(world.root().read("home/Telvanta/tv_install.ini"),
              world.root().read("disks/disk1/tv_install.ini"));

    const platform::ProfileFile winIni(home + ".config/telvanta/win.ini");
    EXPECT_EQ(winIni.readString("Quillmar", "Telvanta", ""), directory);
    const platform::ProfileFile registry(home + ".config/telvanta/registry.ini");
    const std::string section = installer::uninstallRegistrySection("Telvanta");
    EXPECT_EQ(registry.readString(section, "DisplayName", ""), "Telvanta");
    // The uninstall command joins the uninstaller path, " /d:" and the copied settings file.
    EXPECT_EQ(registry.readString(section, "UninstallString", ""),
              world.root().file("windows/tvuninst") + " /d:" + directory + "tv_install.ini");

    // Three application entries (the two group files and the .pcm opener), the group's .directory
    // and .menu files and one autostart entry; five of them end in .desktop or .directory, which
    // the validator test counts.
    EXPECT_TRUE(exists(home + ".local/share/applications/telvanta-tv_serv.desktop"));
    EXPECT_TRUE(exists(home + ".local/share/applications/telvanta-tv_play.desktop"));
    EXPECT_TRUE(exists(home + ".local/share/applications/telvanta-open-pcm.desktop"));
    EXPECT_TRUE(exists(home + ".local/share/desktop-directories/telvanta-telvanta-isdn.directory"));
    EXPECT_TRUE(exists(home + ".config/menus/applications-merged/telvanta-telvanta-isdn.menu"));
    EXPECT_TRUE(exists(home + ".config/autostart/telvanta-telvanta-sprachserver.desktop"));
    // The [SendTo] entry becomes a symbolic link named by its text and pointing at the installed
    // player.
    EXPECT_EQ(fs::read_symlink(home + ".local/share/nautilus/scripts/Telvanta Player").string(),
              directory + "tv_play");
    EXPECT_NE(world.root()
                  .read("home/.local/share/applications/telvanta-tv_serv.desktop")
                  .find("Exec=" + directory + "tv_serv\n"),
              std::string::npos);

    EXPECT_EQ(
        world.root().read("units/korvex.service"),
        "[Service]\nExecStart=" + world.root().file("windows/korvex") + " --group telvanta\n");

    const std::string package = directory + "telvanta-pcm.xml";
    // RecordingRunner answers 0 to every call, so both steps count as succeeded: first the
    // generated MIME package is installed, then the opener's desktop file becomes the type's
    // default.
    ASSERT_EQ(runner.calls.size(), 2U);
    EXPECT_EQ(runner.calls[0],
              (std::vector<std::string>{"xdg-mime", "install", "--mode", "user", package}));
    EXPECT_EQ(runner.calls[1],
              (std::vector<std::string>{"xdg-mime", "default", "telvanta-open-pcm.desktop",
                                        "application/x-telvanta-pcm"}));
    // The generated package lies in the installation directory and takes its glob from
    // Extension=PCM in lower case.
    EXPECT_NE(world.root().read("home/Telvanta/telvanta-pcm.xml").find("<glob pattern=\"*.pcm\"/>"),
              std::string::npos);

    // The success message must be the last thing shown, and the Hinweis text must appear once as a
    // message.
    EXPECT_EQ(ui.journal.back(),
              "message Telvanta - Sprachserver: 'Telvanta - Sprachserver' wurde erfolgreich "
              "installiert.");
    EXPECT_EQ(ui.linesStartingWith("message Telvanta - Sprachserver: Bitte neu anmelden.").size(),
              1U);
}

// When the product ships its own telvanta-pcm.xml, the type named in it replaces
// application/x-telvanta-pcm in both the default call and the desktop file's MimeType line.
TEST(Installation, MimePackageThatCameWithTheFilesNamesTheType) {
    const InstallerWorld world;
    writeProductDisk(world);
    world.writeSettings(productSettings(world, "telvanta-pcm.xml=0,Typ,R\r\n"));
    world.writeOnDisk(
        '1', "telvanta-pcm.xml",
        "<mime-info><mime-type type=\"audio/x-telvanta-pcm\"></mime-type></mime-info>");
    ScriptedUi ui;
    RecordingRunner runner;
    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    ASSERT_EQ(runner.calls.size(), 2U);
    EXPECT_EQ(runner.calls[1].back(), "audio/x-telvanta-pcm");
    EXPECT_NE(world.root()
                  .read("home/.local/share/applications/telvanta-open-pcm.desktop")
                  .find("MimeType=audio/x-telvanta-pcm;"),
              std::string::npos);
}

TEST(Installation, DesktopFilesPassTheValidator) {
    // Without the tool the test fails rather than skips, so the check cannot pass unnoticed.
    if (std::system("command -v desktop-file-validate >/dev/null") != 0) {
        GTEST_FAIL() << "desktop-file-validate is missing (scripts/setup.sh installs it)";
    }
    const InstallerWorld world;
    writeProductDisk(world);
    ScriptedUi ui;
    RecordingRunner runner;
    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    int validated = 0;
    for (const auto& entry : fs::recursive_directory_iterator(world.root().file("home"))) {
        const std::string path = entry.path().string();
        if (path.ends_with(".desktop") || path.ends_with(".directory")) {
            // Single quotes keep spaces in the temporary path together for the shell.
            const std::string command = "desktop-file-validate '" + path + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << path;
            ++validated;
        }
    }
    // Five files: the four .desktop entries and the group's .directory; the .menu file does not
    // match either suffix.
    EXPECT_EQ(validated, 5);
}

TEST(Uninstallation, LeavesNothingTheInstallationMade) {
    const InstallerWorld world;
    writeProductDisk(world);
    // A win.ini that exists before installing; the snapshot comparison then requires the
    // uninstaller to leave this file exactly as it was, not merely to delete what it wrote.
    world.root().write("home/.config/telvanta/win.ini", "[Telvanta]\r\nWorkDir=/srv/tv/\r\n");
    // Taken before installing, so the comparison covers everything the installation wrote anywhere
    // under the root except the disk tree.
    const auto before = world.snapshot();
    ScriptedUi ui;
    RecordingRunner runner;
    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    ScriptedUi uninstallUi;
    ASSERT_EQ(world.uninstall(uninstallUi, runner), Outcome::Completed);

    EXPECT_EQ(world.snapshot(), before);
    // The last command of the uninstaller removes the MIME package by the same path the
    // installation registered.
    EXPECT_EQ(runner.calls.back(),
              (std::vector<std::string>{"xdg-mime", "uninstall", "--mode", "user",
                                        world.installationDirectory() + "telvanta-pcm.xml"}));
    ASSERT_EQ(uninstallUi.journal.size(), 2U);
    // rfind from position 0 only matches at the start, so the first journal line must begin with
    // the removal question.
    EXPECT_EQ(uninstallUi.journal[0].rfind("ask Quillmar Deinstaller: Do you really want to "
                                           "remove Telvanta - Sprachserver?",
                                           0),
              0U);
}

// recorded.pcm is written after installing, into the prompts directory the installation created;
// the uninstaller must keep it, and so that directory, while still removing the product's own
// files.
TEST(Uninstallation, KeepsWhatTheUserAddedAndWhatExistedBefore) {
    const InstallerWorld world;
    writeProductDisk(world);
    world.root().write("system/shared.lib", "old");
    ScriptedUi ui;
    RecordingRunner runner;
    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);
    world.root().write("home/Telvanta/prompts/recorded.pcm", "a message");

    ScriptedUi uninstallUi;
    ASSERT_EQ(world.uninstall(uninstallUi, runner), Outcome::Completed);

    EXPECT_EQ(world.root().read("home/Telvanta/prompts/recorded.pcm"), "a message");
    EXPECT_FALSE(exists(world.installationDirectory() + "tv_serv"));
    EXPECT_EQ(world.root().read("system/shared.lib"), "old");
}

// The scripted answer turns down the confirmation, and the result must be Cancelled with the tree
// byte for byte as installed.
TEST(Uninstallation, NoChangesWhenTheUserSaysNo) {
    const InstallerWorld world;
    writeProductDisk(world);
    ScriptedUi ui;
    RecordingRunner runner;
    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);
    const auto installed = world.snapshot();

    ScriptedUi uninstallUi;
    uninstallUi.answer = [](const std::string&) { return false; };
    EXPECT_EQ(world.uninstall(uninstallUi, runner), Outcome::Cancelled);
    EXPECT_EQ(world.snapshot(), installed);
}

// Uses the real ProcessRunner; the fixture's XDG_DATA_HOME and XDG_CONFIG_HOME point into the
// root, so the MIME database and mimeapps.list the tools write land there and are checked
// directly.
TEST(Installation, RegistersTheMimeTypeWithTheRealXdgMime) {
    if (std::system("command -v xdg-mime >/dev/null && command -v update-mime-database "
                    ">/dev/null") != 0) {
        GTEST_FAIL() << "xdg-utils or shared-mime-info is missing (scripts/setup.sh)";
    }
    const InstallerWorld world;
    writeProductDisk(world);
    ScriptedUi ui;
    installer::ProcessRunner runner;
    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    const std::string data = world.root().file("home/.local/share/");
    EXPECT_TRUE(exists(data + "mime/packages/telvanta-pcm.xml"));
    EXPECT_NE(world.root().read("home/.local/share/mime/globs2").find("application/x-telvanta-pcm"),
              std::string::npos);
    EXPECT_NE(world.root()
                  .read("home/.config/mimeapps.list")
                  .find("application/x-telvanta-pcm=telvanta-open-pcm.desktop"),
              std::string::npos);

    ScriptedUi uninstallUi;
    ASSERT_EQ(world.uninstall(uninstallUi, runner), Outcome::Completed);
    EXPECT_FALSE(exists(data + "mime/packages/telvanta-pcm.xml"));
    EXPECT_EQ(world.root().read("home/.local/share/mime/globs2").find("x-telvanta-pcm"),
              std::string::npos);
    // A fresh world's home starts empty, so after uninstalling mimeapps.list must not remain at
    // all.
    EXPECT_FALSE(exists(world.root().file("home/.config/mimeapps.list")));
}

}  // namespace
