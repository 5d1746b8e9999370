// Disks, compressed files and languages, and what the installer does with bad input: a
// malformed settings file, a disk that cannot be read, a corrupt compressed file, a
// directory that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>

#include "installer/core/installation.h"
#include "installer_fixture.h"
#include "tests/support/case_name.h"

namespace {

using installer::Outcome;
using installer_testing::compressed;
using installer_testing::InstallerWorld;
using installer_testing::RecordingRunner;
using installer_testing::ScriptedUi;

namespace fs = std::filesystem;

constexpr const char* kFailed = "message Telvanta: 'Telvanta' konnte nicht installiert werden.";

std::string settingsWith(const InstallerWorld& world, const std::string& files,
                         const std::string& more = "") {
    return "[Anwendung]\nName=Telvanta\nintern=Telvanta\nDisketten=2\nPfad=" +
           world.installationDirectory() + "\n" + more + "[Dateien]\n" + files;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(Disks, NextDiskInItsOwnDirectoryIsTakenWithoutAsking) {
    const InstallerWorld world;
    world.writeSettings(settingsWith(world,
                                     "DISK1=\na.txt=0,Erste,R\nb.txt=0,Zweite,R\n"
                                     "DISK2=\nc.txt=0,Dritte,R\n"));
    world.writeOnDisk('1', "a.txt", "a");
    world.writeOnDisk('1', "b.txt", "b");
    world.writeOnDisk('2', "DISK2", "");
    world.writeOnDisk('2', "c.txt", "c");
    ScriptedUi ui;
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    EXPECT_EQ(world.root().read("home/Telvanta/c.txt"), "c");
    EXPECT_TRUE(ui.linesStartingWith("ask").empty());
    // The progress runs to 100 % on each disk, and the status names the disk.
    std::vector<int> percents;
    for (const installer::CopyStatus& status : ui.statuses) {
        if (status.sourceLine.empty()) {
            percents.push_back(status.percent);
        }
    }
    EXPECT_EQ(percents, (std::vector<int>{50, 100, 100}));
    EXPECT_EQ(ui.statuses.back().diskLine, "Diskette 2 von 2");
    EXPECT_EQ(ui.statuses.front().sourceLine, "Quelle: " + world.diskDirectory('1') + "a.txt");
    EXPECT_EQ(ui.statuses.front().targetLine, "Ziel: " + world.installationDirectory() + "a.txt");
}

TEST(Disks, RemovableMediumIsAskedForUntilItIsThere) {
    const InstallerWorld world;
    world.writeSettings(settingsWith(world, "a.txt=0,Erste,R\nDISK2=\nc.txt=0,Dritte,R\n", "") +
                        "[Disketten]\n2=Telvanta Programme\n");
    world.writeOnDisk('1', "a.txt", "a");
    ScriptedUi ui;
    int asked = 0;
    ui.answer = [&](const std::string&) {
        // The second time, the user has changed the disk.
        if (++asked == 2) {
            fs::remove(world.diskDirectory('1') + "DISK1");
            world.writeOnDisk('1', "DISK2", "");
            world.writeOnDisk('1', "c.txt", "c from disk 2");
        }
        return true;
    };
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    EXPECT_EQ(world.root().read("home/Telvanta/c.txt"), "c from disk 2");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ui.linesStartingWith("beep").size(), 2U);
    EXPECT_TRUE(contains(ui.journal,
                         "ask Telvanta: Bitte legen Sie die Diskette mit dem Namen\n\n"
                         "Telvanta Programme\n\nein."));
}

TEST(Disks, CancelledDiskFailsAndTheUninstallerRemovesWhatWasCopied) {
    const InstallerWorld world;
    world.writeSettings(settingsWith(world, "a.txt=0,Erste,R\nDISK2=\nc.txt=0,Dritte,R\n"));
    world.writeOnDisk('1', "a.txt", "a");
    const auto before = world.snapshot();
    ScriptedUi ui;
    ui.answer = [](const std::string&) { return false; };
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Failed);

    EXPECT_TRUE(
        contains(ui.journal, "ask Telvanta: Bitte legen Sie die Diskette mit der Nummer 2 ein."));
    EXPECT_EQ(ui.journal.back(), kFailed);
    EXPECT_EQ(world.root().read("home/Telvanta/a.txt"), "a");
    ScriptedUi uninstallUi;
    uninstallUi.answer = [](const std::string&) { return true; };
    ASSERT_EQ(world.uninstall(uninstallUi, runner), Outcome::Completed);
    EXPECT_EQ(world.snapshot(), before);
}

struct FailureCase {
    const char* name;
    const char* files;  // [Dateien]
    void (*prepare)(const InstallerWorld& world);
    const char* shown;  // a message line the failure shows
};

const FailureCase kFailureCases[] = {
    {"UnreadableSourceFile", "a.txt=0,Erste,R\nb.txt=0,Zweite,R\n",
     [](const InstallerWorld& world) {
         fs::create_directories(world.diskDirectory('1') + "b.txt");
     },
     "Die Installationsdiskette ist defekt."},
    {"MissingSourceFile", "a.txt=0,Erste,R\nb.txt=0,Zweite,R\n", [](const InstallerWorld&) {},
     "message Datei auf Installationsdiskette fehlt:: "},
    {"CorruptCompressedData", "a.txt=0,Erste,R\nb.tx_=0,Zweite,R\n",
     [](const InstallerWorld& world) {
         world.writeOnDisk('1', "b.tx_", compressed("complete data", 't').substr(0, 20));
     },
     "konnte nicht dekomprimiert werden"},
    {"CorruptCompressedHeader", "a.txt=0,Erste,R\nb.tx_=0,Zweite,R\n",
     [](const InstallerWorld& world) {
         world.writeOnDisk('1', "b.tx_", std::string("SZDD\x88\xF0\x27\x33", 8));
     },
     "konnte nicht dekomprimiert werden"},
    {"TargetCannotBeCreated", "a.txt=0,Erste,R\nb.txt=W,Zweite,R\n",
     [](const InstallerWorld& world) {
         world.writeOnDisk('1', "b.txt", "b");
         world.root().write("windows", "a file where the directory should be");
     },
     "message Fehler beim Anlegen der Zieldatei: "},
};

class CopyFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(CopyFailures, StopWithTheMessageAndLeaveNothingUnlisted) {
    const InstallerWorld world;
    world.writeSettings(settingsWith(world, GetParam().files));
    world.writeOnDisk('1', "a.txt", "a");
    GetParam().prepare(world);
    const auto before = world.snapshot();
    ScriptedUi ui;
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Failed);

    bool shown = false;
    for (const std::string& line : ui.journal) {
        shown = shown || line.find(GetParam().shown) != std::string::npos;
    }
    EXPECT_TRUE(shown) << GetParam().shown;
    EXPECT_EQ(ui.journal.back(), kFailed);
    EXPECT_FALSE(fs::exists(world.installationDirectory() + "b.txt"));
    ScriptedUi uninstallUi;
    ASSERT_EQ(world.uninstall(uninstallUi, runner), Outcome::Completed);
    EXPECT_EQ(world.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, CopyFailures, testing::ValuesIn(kFailureCases),
                         testing_support::caseName<FailureCase>);

struct SettingsCase {
    const char* name;
    const char* settings;
    const char* problem;  // part of the message
};

const SettingsCase kSettingsCases[] = {
    {"NoName", "[Anwendung]\nintern=T\n[Dateien]\na=0,A,R\n", "[Anwendung] Name:"},
    {"NoProductKey", "[Anwendung]\nName=T\n[Dateien]\na=0,A,R\n", "[Anwendung] intern:"},
    {"NoFiles", "[Anwendung]\nName=T\nintern=T\n", "[Dateien] :"},
    {"TooFewFields", "[Anwendung]\nName=T\nintern=T\n[Dateien]\na=0,A\n", "[Dateien] a:"},
    {"UnknownTarget", "[Anwendung]\nName=T\nintern=T\n[Dateien]\na=Q,A,R\n", "[Dateien] a:"},
    {"SubdirectoryNotListed", "[Anwendung]\nName=T\nintern=T\n[Dateien]\na=2,A,R\n",
     "[Dateien] a:"},
    {"PathInFileName", "[Anwendung]\nName=T\nintern=T\n[Dateien]\n../a=0,A,R\n", "[Dateien] ../a:"},
    {"DiskCountNotADigit", "[Anwendung]\nName=T\nintern=T\nDisketten=x\n[Dateien]\na=0,A,R\n",
     "[Anwendung] Disketten:"},
    {"FontHeightNotANumber", "[Anwendung]\nName=T\nintern=T\nGröße=gross\n[Dateien]\na=0,A,R\n",
     "[Anwendung] Größe:"},
    {"ExtensionWithoutProgram",
     "[Anwendung]\nName=T\nintern=T\nExtension=PCM\n[Dateien]\na=0,A,R\n", "[Anwendung] PCM:"},
    {"SubdirectoryOutside",
     "[Anwendung]\nName=T\nintern=T\n[Verzeichnisse]\n1=../x\n[Dateien]\na=0,A,R\n",
     "[Verzeichnisse] 1:"},
    {"LongDiskKey", "[Anwendung]\nName=T\nintern=T\n[Dateien]\nDISK12=\n", "[Dateien] DISK12:"},
    {"LanguageCharacterTooLong",
     "[Anwendung]\nName=T\nintern=T\n[Sprache]\nEnglish=en\n[Dateien]\na=0,A,R\n",
     "[Sprache] English:"},
};

class MalformedSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(MalformedSettings, NameTheKeyAndChangeNothing) {
    const InstallerWorld world;
    world.writeSettings(GetParam().settings);
    const auto before = world.snapshot();
    ScriptedUi ui;
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Failed);

    ASSERT_EQ(ui.journal.size(), 1U);
    EXPECT_EQ(ui.journal[0].rfind("message Fehler: " + world.place().settingsPath, 0), 0U);
    EXPECT_NE(ui.journal[0].find(GetParam().problem), std::string::npos) << ui.journal[0];
    EXPECT_NE(ui.journal[0].find("konnte nicht installiert werden."), std::string::npos);
    EXPECT_EQ(world.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedSettings, testing::ValuesIn(kSettingsCases),
                         testing_support::caseName<SettingsCase>);

TEST(Installation, MissingSettingsFileGivesMessage100) {
    const InstallerWorld world;
    ScriptedUi ui;
    RecordingRunner runner;
    ASSERT_EQ(world.install(ui, runner), Outcome::Failed);
    EXPECT_EQ(ui.journal, (std::vector<std::string>{
                              "message Fehler: SETUP.INI nicht vorhanden. Installation wird "
                              "abgebrochen!\nSETUP.INI not found. Installatuion aborted!"}));
}

TEST(Installation, UnusableDirectoryIsAskedForAgain) {
    const InstallerWorld world;
    world.writeSettings(settingsWith(world, "a.txt=0,Erste,R\n"));
    world.writeOnDisk('1', "a.txt", "a");
    world.root().write("blocked", "a file");
    ScriptedUi ui;
    ui.directories = {"relative/dir", world.root().file("blocked/inside"),
                      world.root().file("chosen")};
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    EXPECT_EQ(world.root().read("chosen/a.txt"), "a");
    EXPECT_TRUE(contains(ui.journal, "message Telvanta: Der angegebene Pfad ist ungültig!"));
    EXPECT_TRUE(contains(ui.journal,
                         "message Telvanta: Das Zielverzeichnis konnte nicht erstellt werden."));
    EXPECT_EQ(ui.linesStartingWith("directory: ").size(), 3U);
}

TEST(Installation, TildeStandsForTheHomeDirectory) {
    const InstallerWorld world;
    world.writeSettings(settingsWith(world, "a.txt=0,Erste,R\n"));
    world.writeOnDisk('1', "a.txt", "a");
    ScriptedUi ui;
    ui.directories = {"~/telvanta"};
    RecordingRunner runner;
    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);
    EXPECT_EQ(world.root().read("home/telvanta/a.txt"), "a");
}

TEST(Installation, CancelledDialogEndsWithoutChanges) {
    const InstallerWorld world;
    world.writeSettings(settingsWith(world, "a.txt=0,Erste,R\n", "") + "[Sprache]\nEnglish=$\n");
    world.writeOnDisk('1', "VERTRAG.TXT", "Lizenz");
    const auto before = world.snapshot();
    for (int step = 0; step < 3; ++step) {
        ScriptedUi ui;
        ui.language = step == 0 ? std::nullopt : std::optional(installer::Language::German);
        ui.acceptsLicence = step != 1;
        ui.directories = {std::nullopt};
        RecordingRunner runner;
        EXPECT_EQ(world.install(ui, runner), Outcome::Cancelled) << step;
        EXPECT_EQ(world.snapshot(), before) << step;
    }
}

TEST(Installation, EnglishTakesTheEnglishFilesAndTexts) {
    const InstallerWorld world;
    world.writeSettings(
        settingsWith(world, "hilfe.tx_=0,Hilfe,R\nprog.bi_=0,Programm,R,tvprog\n", "") +
        "[Sprache]\nEnglish=$\n");
    world.writeOnDisk('1', "VERTRAG.TXT", "Lizenzvertrag");
    world.writeOnDisk('1', "VERTRAG$.TXT", "License agreement");
    world.writeOnDisk('1', "hilfe.tx_", compressed("Hilfe", 't'));
    world.writeOnDisk('1', "hilfe.tx$", compressed("Help", 't'));
    world.writeOnDisk('1', "prog.bi_", compressed("program", 'n'));
    ScriptedUi ui;
    ui.language = installer::Language::English;
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    EXPECT_EQ(world.root().read("home/Telvanta/hilfe.txt"), "Help");
    EXPECT_EQ(world.root().read("home/Telvanta/tvprog"), "program");
    EXPECT_TRUE(contains(ui.journal, "licence: License agreement"));
    EXPECT_EQ(ui.journal.back(), "message Telvanta: 'Telvanta' was installed sucessfully.");
}

TEST(Installation, SecondInstallationProposesTheFirstDirectory) {
    const InstallerWorld world;
    world.writeSettings(settingsWith(world, "a.txt=0,Erste,R\n"));
    world.writeOnDisk('1', "a.txt", "a");
    RecordingRunner runner;
    ScriptedUi first;
    first.directories = {world.root().file("elsewhere")};
    ASSERT_EQ(world.install(first, runner), Outcome::Completed);

    ScriptedUi second;
    ASSERT_EQ(world.install(second, runner), Outcome::Completed);
    EXPECT_EQ(second.linesStartingWith("directory: ").front(),
              "directory: " + world.root().file("elsewhere/"));
}

TEST(Installation, RestartIsOfferedAndItsFailureShown) {
    const InstallerWorld world;
    world.writeSettings(settingsWith(world, "a.txt=0,Erste,R\n", "BootAfterSetup=1\n"));
    world.writeOnDisk('1', "a.txt", "a");
    ScriptedUi ui;
    RecordingRunner runner;

    ASSERT_EQ(world.install(ui, runner), Outcome::Completed);

    EXPECT_EQ(ui.linesStartingWith("ask Telvanta: Nach Beendigung der Installation").size(), 1U);
    EXPECT_EQ(ui.journal.back(), "message Exit Error: restart in a test");
}

}  // namespace
